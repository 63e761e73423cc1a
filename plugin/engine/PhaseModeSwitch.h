#pragma once

namespace ostrel
{
/** The switch into and out of the linear-phase engine, sample by sample: the output fades out
    over 10 ms, the engine is switched, silence is held while a newly entered engine fills, and the
    output fades in over 10 ms. A request withdrawn during the fade-out fades back in without a
    switch. getGain() is the factor on the output. */
class PhaseModeSwitch
{
public:
    void prepare (double sampleRate, bool linear) noexcept
    {
        fadeStep = 1.0f / (0.01f * (float) sampleRate);
        linearActive = linear;
        reset();
    }

    /** In effect at once: no fade, no hold. */
    void reset() noexcept
    {
        fade = 1.0f;
        hold = 0;
    }

    /** True when the next advance (wantLinear) will ask for the switch. */
    bool switchesNext (bool wantLinear) const noexcept
    {
        return wantLinear != linearActive && fade - fadeStep <= 0.0f;
    }

    /** One sample; true when the fade-out has ended and the caller must switch to wantLinear now
        (and then call switched). */
    bool advance (bool wantLinear) noexcept
    {
        if (wantLinear != linearActive)
        {
            fade -= fadeStep;

            if (fade > 0.0f)
                return false;

            fade = 0.0f;
            return true;
        }

        if (hold > 0)
            --hold;
        else if (fade < 1.0f)
            fade = fade + fadeStep < 1.0f ? fade + fadeStep : 1.0f;

        return false;
    }

    /** The engine is switched; the output stays silent for holdSamples. */
    void switched (bool linear, int holdSamples) noexcept
    {
        linearActive = linear;
        hold = holdSamples;
    }

    bool isLinearActive() const noexcept { return linearActive; }
    float getGain() const noexcept { return fade; }

private:
    float fadeStep = 1.0f / 441.0f;
    bool linearActive = false;
    float fade = 1.0f;
    int hold = 0;
};
} // namespace ostrel
