#include "engine/CrossoverBank.h"

#include <initializer_list>

namespace ostrel
{
template <typename Fn>
void CrossoverBank::forEachSection (Fn&& fn)
{
    for (auto* pair : { lowPass1, highPass1, lowPass2, highPass2, lowPass3, highPass3 })
    {
        fn (pair[0]);
        fn (pair[1]);
    }

    fn (allPass2Low);
    fn (allPass3Low);
    fn (allPass3LowMid);
}

void CrossoverBank::setSampleRate (double sampleRate) noexcept
{
    forEachSection ([sampleRate] (SvfSection& s) { s.setSampleRate (sampleRate); });
}

void CrossoverBank::reset() noexcept
{
    forEachSection ([] (SvfSection& s) { s.reset(); });
}

void CrossoverBank::setFrequencies (float f1, float f2, float f3) noexcept
{
    using R = SvfSection::Response;

    // All sections share the bank's rate, so each crossover needs one tangent.
    const auto rate = allPass2Low.getSampleRate();
    const auto g1 = SvfSection::prewarp (f1, rate);
    const auto g2 = SvfSection::prewarp (f2, rate);
    const auto g3 = SvfSection::prewarp (f3, rate);

    for (int i = 0; i < 2; ++i)
    {
        lowPass1[i].setPrewarpedFrequency (R::lowPass, g1);
        highPass1[i].setPrewarpedFrequency (R::highPass, g1);
        lowPass2[i].setPrewarpedFrequency (R::lowPass, g2);
        highPass2[i].setPrewarpedFrequency (R::highPass, g2);
        lowPass3[i].setPrewarpedFrequency (R::lowPass, g3);
        highPass3[i].setPrewarpedFrequency (R::highPass, g3);
    }

    allPass2Low.setPrewarpedFrequency (R::allPass, g2);
    allPass3Low.setPrewarpedFrequency (R::allPass, g3);
    allPass3LowMid.setPrewarpedFrequency (R::allPass, g3);
}
} // namespace ostrel
