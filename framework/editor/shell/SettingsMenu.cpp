/*
 * Builds the header's settings popup menu from the processor's saved scale and the current skin.
 * Every item's action captures a SafePointer to the header and checks it when clicked, so a choice
 * made after the header is deleted does nothing. sizeMenu and skinMenu build the two submenus, and
 * createSettingsMenu adds them, the product's own items and the preset reset in that order.
 */
#include "editor/shell/SettingsMenu.h"

#include "editor/paint/Skins.h"
#include "editor/shell/HeaderBar.h"
#include "editor/shell/ProductBrand.h"
#include "processor/ProductInfo.h"
#include "processor/TamberProcessor.h"

#include <cmath>

namespace tamber
{
namespace
{
    constexpr float scaleChoices[] { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
    // A saved scale within this distance of a choice ticks that choice: 1.26 ticks 125 %, while
    // 1.1 ticks none.
    constexpr float scaleTickTolerance = 0.02f;

    using SafeHeader = juce::Component::SafePointer<HeaderBar>;

    juce::PopupMenu sizeMenu (SafeHeader header, float savedScale)
    {
        juce::PopupMenu sizes;
        for (const auto scale : scaleChoices)
        {
            // The caption rounds the percentage to a whole number, so 0.75 gives "75%".
            sizes.addItem (juce::String (juce::roundToInt (100.0f * scale)) + "%", true,
                           std::abs (savedScale - scale) <= scaleTickTolerance,
                           [header, scale]
                           {
                               if (header != nullptr && header->onScaleChosen)
                                   header->onScaleChosen (scale);
                           });
        }
        return sizes;
    }

    juce::PopupMenu skinMenu (SafeHeader header)
    {
        // A factory of actions, so each item binds its own skin while all of them share the same
        // header check.
        const auto choose = [header] (Skin skin)
        {
            return [header, skin]
            {
                if (header != nullptr && header->onSkinChosen)
                    header->onSkinChosen (skin);
            };
        };

        // With only two items, any current skin other than the instrument skin ticks "Studio
        // (dark)".
        const auto instrument = isCurrentSkin (Skin::instrument);
        juce::PopupMenu skins;
        skins.addItem ("Instrument (light)", true, instrument, choose (Skin::instrument));
        skins.addItem ("Studio (dark)", true, ! instrument, choose (Skin::studio));
        return skins;
    }
} // namespace

juce::PopupMenu createSettingsMenu (HeaderBar& header, const juce::String& title, TamberProcessor& processor)
{
    const SafeHeader safe (&header);
    juce::PopupMenu menu;
    menu.addSectionHeader (productKind (title) + "  v" + productInfo().version);
    menu.addSubMenu ("Interface size", sizeMenu (safe, processor.getUiScale()));

    if (! forcedSkin().has_value())
        menu.addSubMenu ("Skin", skinMenu (safe));

    if (header.extendSettingsMenu)
        header.extendSettingsMenu (menu);

    // The processor outlives its editor and so the header.
    menu.addItem ("Load Default preset",
                  [safe, &presets = processor.presetManager]
                  {
                      // The header check ties this action to the editor's lifetime, while the
                      // preset manager itself is reached by reference.
                      if (safe != nullptr)
                          presets.loadDefault();
                  });
    return menu;
}
} // namespace tamber
