#pragma once

#include <juce_core/juce_core.h>

namespace tamber::render
{
/** The first number in a value text, as in "-30 dB", "1,5 kHz" or "2e3": where it stands and what
    it reads as (a decimal comma as a point; too large a number reads as infinite). */
struct NumberInText
{
    int start = -1, length = 0;
    double value = 0.0;

    static NumberInText find (const juce::String& text);

    bool found() const noexcept { return start >= 0; }

    /** The text with this number written as `newNumber`. */
    juce::String replacedIn (const juce::String& text, const juce::String& newNumber) const;

    /** The text without this number. */
    juce::String removedFrom (const juce::String& text) const;
};
} // namespace tamber::render
