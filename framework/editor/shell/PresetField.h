#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamber
{
/** The header's preset name field: the current preset's name with the edited mark, drawn centred
    over a chevron; a click on it opens the preset browser. It is a button-like field: nothing can
    be typed into it. */
class PresetField : public juce::Component
{
public:
    PresetField();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    /** The name as drawn: cut with "..." to leave room for the mark on both sides. */
    juce::String fittedName() const;

    /** The name, or its longest start that fits the room with "..." after it (one character
        at least), trailing blanks dropped before the "...". Measures the whole name once and
        then a logarithmic number of starts, so a long name costs no more than a few short ones. */
    static juce::String cutToFit (const juce::String& name, float room,
                                  const std::function<float (const juce::String&)>& widthOf);

    std::function<void()> onClick;
    juce::String name;
    bool edited = false;
    bool hover = false;

private:
    juce::Rectangle<float> textArea() const;
};
} // namespace tamber
