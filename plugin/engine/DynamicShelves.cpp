#include "engine/DynamicShelves.h"

namespace ostrel
{
void DynamicShelves::prepare (double sampleRate, bool slope24)
{
    ShelfFilter::prepareChain (shelves12, sampleRate);
    ShelfFilter::prepareChain (shelves24, sampleRate);
    ratios12 = ratios24 = { -1.0f, -1.0f, -1.0f };

    slopeMorph.reset (sampleRate, 0.02);
    slopeMorph.setCurrentAndTargetValue (slope24 ? 1.0f : 0.0f);
}

void DynamicShelves::clear() noexcept
{
    for (auto& s : shelves12)
        s.clearState();
    for (auto& s : shelves24)
        s.clearState();
}

void DynamicShelves::retune (const Frequencies& f) noexcept
{
    for (size_t j = 0; j < f.size(); ++j)
    {
        shelves12[j].setCutoff (f[j]);
        shelves24[j].setCutoff (f[j]);
        shelves24[j + 3].setCutoff (f[j]);
    }
}

bool DynamicShelves::startBlock (bool slope24, bool freshStart) noexcept
{
    const auto target = slope24 ? 1.0f : 0.0f;

    if (freshStart)
        slopeMorph.setCurrentAndTargetValue (target);
    else if (slope24 && slopeMorph.getCurrentValue() <= 0.0f && ! slopeMorph.isSmoothing())
        for (auto& s : shelves24)
            s.clearState();

    slopeMorph.setTargetValue (target);
    return slope24 || slopeMorph.isSmoothing() || slopeMorph.getCurrentValue() > 0.0f;
}
} // namespace ostrel
