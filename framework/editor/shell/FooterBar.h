#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace tamber
{
/** The editor's bottom strip: controls added by the shell at its right end, and the help text of
    the control under the mouse (the component property "tamberHelp" of it or its nearest ancestor
    that has one) or, with none, a standing hint about the knobs. It follows the mouse traffic of
    the component it watches, at any depth. */
class FooterBar : public juce::Component
{
public:
    explicit FooterBar (juce::Component& watched);
    ~FooterBar() override;

    /** Adds a control (not owned) left of those added before it, with its width. */
    void addItem (juce::Component* item, int width);

    /** The text the footer shows and how: in the text area, on one line or on up to two lines
        in the smaller font; an empty area when the text is not drawn. */
    struct HelpLine
    {
        juce::String text;
        juce::Colour colour;
        juce::Font font;
        juce::Rectangle<int> area;
        int lines = 1;
    };
    HelpLine helpLine() const;

    const juce::String& getHelpText() const noexcept { return helpText; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Component* watched;
    std::vector<std::pair<juce::Component*, int>> items;
    juce::String helpText;

    JUCE_DECLARE_NON_COPYABLE (FooterBar)
};
} // namespace tamber
