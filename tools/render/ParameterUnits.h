#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace tamber::render
{
/** The units a hosted number parameter's own texts use, and those a typed value may end with:
    each unit of its texts and the others of the same kind that the plug-in's conversion reads
    (dB; Hz, kHz and its prefix "k"; ms, s; %). A ratio, whose texts read "N : 1", is typed "N",
    "N:1" or "N : 1", and "inf" or "∞" only where its texts reach "∞ : 1". */
class ParameterUnits
{
public:
    explicit ParameterUnits (const juce::AudioProcessorParameter&);

    struct Unit
    {
        juce::String text;  // as the plug-in writes it: "kHz"
        double scale = 1.0; // in the parameter's plain unit: 1000 for kHz when the values are in Hz
    };

    /** The unit that `typed` (what follows the number, trimmed) names for this parameter: an
        empty text when nothing follows; nullopt when it is no unit of this parameter. */
    std::optional<Unit> find (const juce::String& typed) const;

    /** A unit of the plug-in's texts (of this parameter or another) that `typed` names. */
    static std::optional<Unit> anyKnown (const juce::String& typed);

    /** The scale of a unit as the parameter's texts write it, 1 when unknown. */
    double scaleOf (const juce::String& unitText) const;

    bool isRatio() const noexcept { return ratio; }
    bool reachesInfinity() const noexcept { return infinity; }

    /** What a typed value looks like: "a number, optionally followed by dB". */
    juce::String describe() const;

private:
    std::vector<Unit> units;
    std::vector<std::pair<juce::String, Unit>> spellings;
    bool ratio = false, infinity = false;
};
} // namespace tamber::render
