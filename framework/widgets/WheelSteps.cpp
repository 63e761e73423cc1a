/*
 * Turns wheel deltas into whole notches and notches into parameter moves. takeNotches keeps a
 * signed remainder across events. stepNormalised then applies a WheelStep for each notch in the
 * parameter's own units and maps the result back to 0..1. linear, list and time build the step
 * functions, and defaultFor chooses among them from the parameter's type or the text it shows at
 * mid-range.
 */
#include "widgets/WheelSteps.h"

#include <algorithm>
#include <cmath>

namespace tamber::wheel
{
namespace
{
    float gridStep (float x, float s, int direction)
    {
        // The 0.001 slack makes a value a hair below a multiple count as on it. For x 1.0, s 0.5
        // and direction up, floor(2.001) + 1 = 3, which gives 1.5.
        return direction > 0 ? (std::floor (x / s + 0.001f) + 1.0f) * s
                             : (std::ceil (x / s - 0.001f) - 1.0f) * s;
    }

    float timeStepFor (float y)
    {
        static constexpr std::pair<float, float> bands[] = {
            { 0.1f, 0.01f },    { 1.0f, 0.1f },      { 5.0f, 0.5f },     { 20.0f, 1.0f },
            { 50.0f, 2.0f },    { 100.0f, 5.0f },    { 200.0f, 10.0f },  { 500.0f, 20.0f },
            { 1000.0f, 50.0f }, { 2000.0f, 100.0f }, { 5000.0f, 200.0f }
        };
        // The bands ascend, so the first bound above y gives the step; 5000 ms and above take 500.
        for (const auto& [below, step] : bands)
            if (y < below)
                return step;
        return 500.0f;
    }

    WheelStep timeInSecondsShownAsMs()
    {
        // Applies the millisecond bands to a value held in seconds, so 0.25 s steps as 250 ms does
        // and converts back.
        return [step = time()] (float x, int direction, bool fine)
        { return step (x * 1000.0f, direction, fine) / 1000.0f; };
    }

    WheelStep timeStepsFor (juce::RangedAudioParameter& parameter, const juce::String& text)
    {
        const auto middle = parameter.convertFrom0to1 (0.5f);
        const auto k = text.endsWith (" ms") ? 1.0f : 1000.0f;
        const auto q = text.retainCharacters ("0123456789.").getFloatValue();
        // Reads the mid-range text in ms and compares it with the mid-range value. "250 ms" for a
        // middle of 0.25 gives 1000, within 50, so the parameter holds seconds; for a middle of
        // 250 it gives 1, and time() is used.
        if (middle > 0.0f && std::abs (k * q / middle - 1000.0f) < 50.0f)
            return timeInSecondsShownAsMs();
        return time();
    }
} // namespace

int takeNotches (float delta, float& remainder)
{
    if (! std::isfinite (delta))
        return 0;

    // Reversing the wheel starts counting afresh instead of first cancelling the carried fraction.
    if ((remainder > 0.0f && delta < 0.0f) || (remainder < 0.0f && delta > 0.0f))
        remainder = 0.0f;

    const auto n = delta / notch + remainder;
    if (std::abs (n) > (float) maxNotches)
    {
        remainder = 0.0f;
        return n > 0.0f ? maxNotches : -maxNotches;
    }

    // Truncating toward zero keeps the fraction's sign with the direction: n -2.7 gives -2 notches
    // and a remainder of -0.7.
    const auto whole = std::trunc (n);
    remainder = n - whole;
    return (int) whole;
}

float stepNormalised (const juce::RangedAudioParameter& parameter, const WheelStep& step, float fallbackStep,
                      float from, int notches, bool fine)
{
    constexpr int maxAttempts = 64;
    const auto direction = notches > 0 ? 1 : -1;
    const auto& range = parameter.getNormalisableRange();
    auto f = from;

    for (int n = 0; n < std::abs (notches); ++n)
    {
        auto g = f;
        if (step)
        {
            auto x = parameter.convertFrom0to1 (f);
            // Steps again from each landed value until the normalised value moves. A step that
            // returns its input, as at a range end, ends the retries.
            for (int attempt = 0; attempt < maxAttempts && std::abs (g - f) < 0.000001f; ++attempt)
            {
                const auto y = juce::jlimit (range.start, range.end, step (x, direction, fine));
                if (y == x)
                    break;
                g = parameter.convertTo0to1 (y);
                x = y;
            }
        }
        else
        {
            g = f + (float) direction * fallbackStep * (fine ? 0.125f : 1.0f);
        }
        f = juce::jlimit (0.0f, 1.0f, g);
    }
    return f;
}

WheelStep linear (float step)
{
    return [step] (float x, int direction, bool fine)
    { return gridStep (x, fine ? step * 0.2f : step, direction); };
}

WheelStep list (std::vector<float> values)
{
    jassert (! values.empty() && std::is_sorted (values.begin(), values.end()));
    return [values = std::move (values)] (float x, int direction, bool) -> float
    {
        if (values.empty())
            return x;

        // The tolerance is relative to the value's size, with 0.001 at least: at 1000 it is 1.
        const auto e = std::max (std::abs (x), 1.0f) * 0.001f;
        if (direction > 0)
        {
            const auto next =
                std::find_if (values.begin(), values.end(), [&] (float v) { return v > x + e; });
            return next != values.end() ? *next : values.back();
        }
        const auto previous =
            std::find_if (values.rbegin(), values.rend(), [&] (float v) { return v < x - e; });
        return previous != values.rend() ? *previous : values.front();
    };
}

WheelStep time()
{
    return [] (float x, int direction, bool fine)
    {
        // The nudge chooses the band by direction at a boundary. At 1.0, going up uses step 0.5
        // and gives 1.5; going down uses step 0.1 and gives 0.9.
        const auto y = direction > 0 ? x * 1.0001f : x * 0.9999f;
        const auto s = timeStepFor (y);
        return gridStep (x, fine ? s * 0.2f : s, direction);
    };
}

WheelStep defaultFor (juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr ||
        dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr ||
        dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return linear (1.0f);

    const auto text = parameter.getText (0.5f, 32).trim();
    const auto& range = parameter.getNormalisableRange();
    const auto span = range.end - range.start;

    if (text.endsWith (" dB"))
        return linear (span < 12.0f ? 0.5f : 1.0f);
    if (text.endsWith (" ms") || text.endsWith (" s"))
        return timeStepsFor (parameter, text);
    if (text.endsWith (": 1"))
        return list (defaultRatioValues (range.end));
    if (text.endsWith ("%"))
        return linear (span < 50.0f ? 1.0f : 5.0f);
    return {};
}

std::vector<float> defaultRatioValues (float maximum)
{
    std::vector<float> values { 1.0f, 2.0f, 3.0f, 4.0f };
    for (auto v = 6.0f; v <= 24.0f; v += 2.0f)
        values.push_back (v);

    values.erase (
        std::remove_if (values.begin(), values.end(), [&] (float v) { return v > maximum + 0.001f; }),
        values.end());
    // A maximum of 10 gives 1, 2, 3, 4, 6, 8, 10; a maximum of 5 keeps 1 to 4 and appends 5.
    if (values.empty() || values.back() < maximum - 0.001f)
        values.push_back (maximum);
    return values;
}
} // namespace tamber::wheel
