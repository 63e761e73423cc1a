/*
 * Declares the overrides JUCE calls while painting its stock widgets and while sizing popup menus,
 * menu items and tooltips. The definitions look up the skin anew on every call, while the colour
 * IDs are taken once in the constructor. Popup item drawing and item sizing must stay in step:
 * both rely on the same ticked-item font.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber
{
/** JUCE's stock elements (menus, alerts, text editors, text buttons, tooltips, the corner resizer) in the
    framework's style. Colours come from the panel palette at the moment of painting, fonts from the
    framework's font functions.
*/
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Takes its colour IDs from the panel palette in force. */
    LookAndFeel();

    // Only the default sans-serif name is remapped to framework typefaces; any other named
    // typeface goes to the stock lookup.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // The background colour JUCE passes is ignored; the fill comes from the palette.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                   juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    // Separators get a fixed size. Items get a width measured in the ticked-item font and a fixed
    // height, ignoring the standard height argument.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver,
                            bool isMouseDragging) override;

    // Places the tip beside the given point, on the side facing the parent area's centre, then
    // keeps it inside that area.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
};
} // namespace tamber
