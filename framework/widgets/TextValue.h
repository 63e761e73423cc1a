#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber::vesk
{
/** A read-only text value for an accessibility handler. */
class TextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (std::function<juce::String()> getText);

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override;
    void setValueAsString (const juce::String&) override {}

    /** The text; empty = no text. */
    std::function<juce::String()> getText;
};
} // namespace tamber::vesk
