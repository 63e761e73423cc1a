/*
 * Read-only accessibility text that calls its callback on each read; with no callback the text is
 * empty.
 */
#include "widgets/TextValue.h"

namespace tamber::vesk
{
TextValue::TextValue (std::function<juce::String()> getTextToUse)
    : getText (std::move (getTextToUse))
{
}

juce::String TextValue::getCurrentValueAsString() const { return getText ? getText() : juce::String(); }
} // namespace tamber::vesk
