/*
 * Maps the skin to and from the "skin" key of the UI settings, where only "dark" means the studio
 * skin, and lets a forced skin take precedence over the stored one.
 */
#include "editor/shell/SkinChoice.h"

#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"

namespace tamber
{
namespace
{
    const juce::String skinKey { "skin" };
}

Skin readStoredSkin()
{
    return uiSettings().getValue (skinKey, "instrument") == "dark" ? Skin::studio : Skin::instrument;
}

Skin skinToApply()
{
    if (const auto forced = forcedSkin())
        return *forced;
    return readStoredSkin();
}

void storeSkinChoice (Skin skin)
{
    auto& settings = uiSettings();
    settings.setValue (skinKey, skin == Skin::studio ? "dark" : "instrument");
    settings.saveIfNeeded();
}
} // namespace tamber
