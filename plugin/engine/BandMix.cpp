/*
 * Turns per-band and global mix targets into per-sample frames of smoothed values. prepare sets
 * each smoother's ramp length for the rate, setTargets either ramps toward new targets or jumps to
 * them, and next writes one Frame per sample. Each smoother feeds only its own field, so band
 * order inside next does not change any value.
 */
#include "engine/BandMix.h"

namespace ostrel
{
namespace
{
    template <typename Smoother>
    void setTarget (Smoother& smoother, float value, bool snap) noexcept
    {
        // With snap, current and target both jump, so the next frames carry the new value with no
        // ramp.
        if (snap)
            smoother.setCurrentAndTargetValue (value);
        else
            smoother.setTargetValue (value);
    }
} // namespace

namespace
{
    template <typename Smoother>
    void fill (Smoother& smoother, BandMix::Frame* frames, int numFrames,
               float BandMix::Frame::*value) noexcept
    {
        // A smoother at rest writes its target into every frame and skips the per-sample
        // getNextValue calls.
        if (! smoother.isSmoothing())
        {
            const auto v = smoother.getTargetValue();
            for (int i = 0; i < numFrames; ++i)
                frames[i].*value = v;
            return;
        }

        for (int i = 0; i < numFrames; ++i)
            frames[i].*value = smoother.getNextValue();
    }

    // Same as above, but it writes one band's slot of a per-band array member.
    template <typename Smoother>
    void fill (Smoother& smoother, BandMix::Frame* frames, int numFrames, float (BandMix::Frame::*values)[4],
               int band) noexcept
    {
        if (! smoother.isSmoothing())
        {
            const auto v = smoother.getTargetValue();
            for (int i = 0; i < numFrames; ++i)
                (frames[i].*values)[band] = v;
            return;
        }

        for (int i = 0; i < numFrames; ++i)
            (frames[i].*values)[band] = smoother.getNextValue();
    }
} // namespace

void BandMix::next (Frame* frames, int numFrames) noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        fill (makeupGain[k], frames, numFrames, &Frame::makeup, k);
        fill (soloGain[k], frames, numFrames, &Frame::solo, k);
    }

    fill (dynamicWeight, frames, numFrames, &Frame::dynamicWeight);
    fill (mixSmoothed, frames, numFrames, &Frame::mix);
    fill (outputGain, frames, numFrames, &Frame::output);
}

void BandMix::prepare (double fs) noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        // With ramp lengths in seconds, the make-up gains take 0.05 s (2400 samples at 48 kHz) and
        // solo takes 0.02 s (960 samples).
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
