// Eight-float vectors stay inside this file's inline functions, never crossing a call boundary, where
// their calling convention would differ between SSE and AVX code (which GCC warns of).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "engine/CrossoverBank.h"

#include "engine/Lanes.h"

#include <iterator>

namespace ostrel
{
namespace
{
    using R = SvfSection::Response;

    struct Section
    {
        R response;
        int crossover; // 0, 1 or 2; -1 for an unused lane pair
    };

    // Level by level, section by section: the graph of the class comment.
    constexpr Section layout[6][4] = {
        { { R::lowPass, 0 }, { R::highPass, 0 }, { R::lowPass, -1 }, { R::lowPass, -1 } },
        { { R::lowPass, 0 }, { R::highPass, 0 }, { R::lowPass, -1 }, { R::lowPass, -1 } },
        { { R::allPass, 1 }, { R::lowPass, 1 }, { R::highPass, 1 }, { R::lowPass, -1 } },
        { { R::allPass, 2 }, { R::lowPass, 1 }, { R::highPass, 1 }, { R::lowPass, -1 } },
        { { R::allPass, 2 }, { R::lowPass, 2 }, { R::highPass, 2 }, { R::lowPass, -1 } },
        { { R::lowPass, 2 }, { R::highPass, 2 }, { R::lowPass, -1 }, { R::lowPass, -1 } },
    };

    /** One level's lanes from `first` on, four or eight at a time. */
    template <typename Vector, typename Level>
    __attribute__ ((always_inline)) inline void runLevel (Level& level, int first, const Vector& x,
                                                          Vector& y) noexcept
    {
        auto ic1 = loadLanes<Vector> (level.ic1 + first);
        auto ic2 = loadLanes<Vector> (level.ic2 + first);
        Vector bp, lp;
        svf::tick (x, ic1, ic2, loadLanes<Vector> (level.a1 + first), loadLanes<Vector> (level.a2 + first),
                   loadLanes<Vector> (level.a3 + first), bp, lp);
        storeLanes (level.ic1 + first, ic1);
        storeLanes (level.ic2 + first, ic2);
        y = loadLanes<Vector> (level.m0 + first) * x + loadLanes<Vector> (level.m1 + first) * bp +
            loadLanes<Vector> (level.m2 + first) * lp;
    }

    const bool hasAvx = __builtin_cpu_supports ("avx");
} // namespace

CrossoverBank::CrossoverBank (bool eightLanes) noexcept
    : useEightLanes (eightLanes && hasAvx)
{
    // Pass-through coefficients, each lane with its response's output mix.
    for (int l = 0; l < numLevels; ++l)
        for (int lane = 0; lane < lanes; ++lane)
        {
            auto& level = levels[l];
            const auto mix = SvfSection::mixFor (layout[l][lane / 2].response);
            level.a1[lane] = 1.0f, level.a2[lane] = 0.0f, level.a3[lane] = 0.0f;
            level.m0[lane] = mix.m0, level.m1[lane] = mix.m1, level.m2[lane] = mix.m2;
            level.ic1[lane] = level.ic2[lane] = 0.0f;
        }
}

void CrossoverBank::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void CrossoverBank::reset() noexcept
{
    for (auto& level : levels)
    {
        std::fill (std::begin (level.ic1), std::end (level.ic1), 0.0f);
        std::fill (std::begin (level.ic2), std::end (level.ic2), 0.0f);
    }
}

void CrossoverBank::setFrequencies (float f1, float f2, float f3) noexcept
{
    // Sections tuned alike share one tangent.
    const svf::Coefficients tuned[3] = {
        svf::Coefficients::forCorner (svf::prewarp (f1, sampleRate), svf::butterworthDamping),
        svf::Coefficients::forCorner (svf::prewarp (f2, sampleRate), svf::butterworthDamping),
        svf::Coefficients::forCorner (svf::prewarp (f3, sampleRate), svf::butterworthDamping),
    };

    for (int l = 0; l < numLevels; ++l)
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto crossover = layout[l][lane / 2].crossover;

            if (crossover >= 0)
            {
                const auto& c = tuned[crossover];
                levels[l].a1[lane] = c.a1, levels[l].a2[lane] = c.a2, levels[l].a3[lane] = c.a3;
            }
        }
}

float CrossoverBank::runLane (int l, int lane, float x) noexcept
{
    auto& level = levels[l];
    float bp, lp;
    svf::tick (x, level.ic1[lane], level.ic2[lane], level.a1[lane], level.a2[lane], level.a3[lane], bp, lp);
    return level.m0[lane] * x + level.m1[lane] * bp + level.m2[lane] * lp;
}

void CrossoverBank::splitSample (int channel, float x, float out[numBands]) noexcept
{
    const auto c = channel;
    const auto low1 = runLane (1, c, runLane (0, c, x));
    const auto h1 = runLane (1, 2 + c, runLane (0, 2 + c, x));
    out[0] = runLane (3, c, runLane (2, c, low1));
    const auto lowMid = runLane (3, 2 + c, runLane (2, 2 + c, h1));
    const auto h2 = runLane (3, 4 + c, runLane (2, 4 + c, h1));
    out[1] = runLane (4, c, lowMid);
    out[2] = runLane (5, c, runLane (4, 2 + c, h2));
    out[3] = runLane (5, 2 + c, runLane (4, 4 + c, h2));
}

void CrossoverBank::splitStereoSample (float left, float right, float outLeft[numBands],
                                       float outRight[numBands]) noexcept
{
    if (useEightLanes)
        splitStereoEightLanes (left, right, outLeft, outRight);
    else
        splitStereoFourLanes (left, right, outLeft, outRight);
}

// Each level's input lanes are taken from the outputs of the level before; the outputs are Low
// (level 3, section 0), Low Mid (level 4, section 0), High Mid and High (level 5, sections 0 and 1).
__attribute__ ((target ("avx"))) void CrossoverBank::splitStereoEightLanes (float left, float right,
                                                                            float outLeft[numBands],
                                                                            float outRight[numBands]) noexcept
{
    const Float8 x { left, right, left, right, 0.0f, 0.0f, 0.0f, 0.0f };
    Float8 y0, y1, y2, y3, y4, y5;
    runLevel (levels[0], 0, x, y0);
    runLevel (levels[1], 0, y0, y1);
    runLevel (levels[2], 0, __builtin_shuffle (y1, Int8 { 0, 1, 2, 3, 2, 3, 6, 7 }), y2);
    runLevel (levels[3], 0, y2, y3);
    runLevel (levels[4], 0, __builtin_shuffle (y3, Int8 { 2, 3, 4, 5, 4, 5, 6, 7 }), y4);
    runLevel (levels[5], 0, __builtin_shuffle (y4, Int8 { 2, 3, 4, 5, 6, 7, 6, 7 }), y5);

    // One store per channel, so that the caller's reads of all four bands forward from it.
    storeLanes (outLeft, Float4 { y3[0], y4[0], y5[0], y5[2] });
    storeLanes (outRight, Float4 { y3[1], y4[1], y5[1], y5[3] });
}

void CrossoverBank::splitStereoFourLanes (float left, float right, float outLeft[numBands],
                                          float outRight[numBands]) noexcept
{
    // Levels of three sections take two steps, the second for section 2.
    const Float4 x { left, right, left, right };
    Float4 y0, y1, y2, y2s2, y3, y3s2, y4, y4s2, y5;
    runLevel (levels[0], 0, x, y0);
    runLevel (levels[1], 0, y0, y1);
    runLevel (levels[2], 0, y1, y2);
    runLevel (levels[2], 4, __builtin_shuffle (y1, Int4 { 2, 3, 2, 3 }), y2s2);
    runLevel (levels[3], 0, y2, y3);
    runLevel (levels[3], 4, y2s2, y3s2);
    runLevel (levels[4], 0, __builtin_shuffle (y3, y3s2, Int4 { 2, 3, 4, 5 }), y4);
    runLevel (levels[4], 4, __builtin_shuffle (y3s2, Int4 { 0, 1, 0, 1 }), y4s2);
    runLevel (levels[5], 0, __builtin_shuffle (y4, y4s2, Int4 { 2, 3, 4, 5 }), y5);

    // One store per channel, so that the caller's reads of all four bands forward from it.
    storeLanes (outLeft, Float4 { y3[0], y4[0], y5[0], y5[2] });
    storeLanes (outRight, Float4 { y3[1], y4[1], y5[1], y5[3] });
}
} // namespace ostrel
