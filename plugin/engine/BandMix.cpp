#include "engine/BandMix.h"

namespace ostrel
{
namespace
{
    template <typename Smoother>
    void setTarget (Smoother& smoother, float value, bool snap) noexcept
    {
        if (snap)
            smoother.setCurrentAndTargetValue (value);
        else
            smoother.setTargetValue (value);
    }
} // namespace

void BandMix::prepare (double fs) noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        makeupGain[k].reset (fs, 0.05);
        soloGain[k].reset (fs, 0.02);
    }

    dynamicWeight.reset (fs, 0.02);
    mixSmoothed.reset (fs, 0.05);
    outputGain.reset (fs, 0.05);
}

void BandMix::setTargets (const Targets& t, bool snap) noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        setTarget (soloGain[k], t.solo[k], snap);
        setTarget (makeupGain[k], t.makeup[k], snap);
    }

    setTarget (dynamicWeight, t.dynamicWeight, snap);
    setTarget (mixSmoothed, t.mix, snap);
    setTarget (outputGain, t.output, snap);
}
} // namespace ostrel
