/*
 * Builds float parameters whose range and text conversions depend on the unit. Each builder picks
 * a range (linear, stepped decibels, or logarithmic) and a pair of format and parse functions,
 * then build wraps them into attributes. Frequency, ratio and time use logRange, so equal knob
 * travel gives equal factors.
 */
#include "processor/ParameterBuilders.h"

#include "processor/UnitText.h"

#include <cmath>

namespace tamber::params
{
namespace
{
    // Written so that NaN falls to the minimum.
    float clampToRange (float v, float min, float max) noexcept { return v >= min ? std::min (v, max) : min; }

    // The display function ignores JUCE's maximum-length argument; each parameter gets ID version
    // 1.
    std::unique_ptr<juce::AudioParameterFloat> build (const juce::String& id, const juce::String& name,
                                                      juce::NormalisableRange<float> range,
                                                      float defaultValue,
                                                      std::function<juce::String (float)> toText,
                                                      std::function<float (const juce::String&)> fromText)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                              .withValueFromStringFunction (std::move (fromText));

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                            std::move (range), defaultValue, attributes);
    }
} // namespace

juce::NormalisableRange<float> logRange (float min, float max)
{
    // The three lambdas convert from 0..1, convert to 0..1 and snap. For example, with min 20 and
    // max 20000, t = 0.5 gives 20 * 1000^0.5, about 632.5; 632.5 maps back to 0.5.
    return { min, max,
             [] (float start, float end, float t)
             {
                 // A NaN fails this test and gives start; a negative t gives start as well.
                 if (! (t >= 0.0f)) // NaN
                     return start;
                 return start * std::pow (end / start, t);
             },
             [] (float start, float end, float v)
             { return std::log (clampToRange (v, start, end) / start) / std::log (end / start); },
             [] (float start, float end, float v) { return clampToRange (v, start, end); } };
}

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name,
                                                     float min, float max, float defaultValue, float step)
{
    // A linear range with a step interval; the text always goes through formatDecibels with its
    // flag set.
    return build (
        id, name, { min, max, step }, defaultValue, [] (float v) { return formatDecibels (v, true); },
        parseNumber);
}

std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name,
                                                      float min, float max, float defaultValue)
{
    return build (id, name, logRange (min, max), defaultValue, formatFrequency, parseFrequency);
}

std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name,
                                                    float min, float max, float defaultValue)
{
    // A linear range without a step.
    return build (id, name, { min, max }, defaultValue, formatPercent, parseNumber);
}

std::unique_ptr<juce::AudioParameterFloat> ratio (const juce::String& id, const juce::String& name, float min,
                                                  float max, float defaultValue)
{
    return build (id, name, logRange (min, max), defaultValue, formatRatio, parseRatio);
}

std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id, const juce::String& name,
                                                   float min, float max, float defaultValue)
{
    return build (id, name, logRange (min, max), defaultValue, formatTimeMs, parseTimeMs);
}
} // namespace tamber::params
