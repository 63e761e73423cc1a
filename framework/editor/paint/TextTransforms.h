#pragma once

#include <juce_core/juce_core.h>

namespace tamber
{
/** Caption case: every word (split at blanks only, which are kept) in lower case, except acronyms of at
    most four capitals (their letters, ignoring other characters: "SC", "A/B") and the unit symbols
    "dB", "Hz", "kHz", "dBTP", "LUFS", "LU".
*/
juce::String captionCase (const juce::String& text);

/** The text with every hyphen-minus replaced by the minus sign U+2212. */
juce::String withTypographicMinus (const juce::String& text);
} // namespace tamber
