/*
 * Finds a label font by size, weight and current skin in a linear list, making and appending it on
 * first request.
 */
#include "editor/screen/LabelFonts.h"

#include "editor/paint/Fonts.h"
#include "editor/paint/Skins.h"

namespace ostrel
{
const juce::Font& LabelFonts::get (float size, int weight) const
{
    const auto skin = tamber::currentPalette().skin;
    for (const auto& f : fonts)
        if (f.size == size && f.weight == weight && f.skin == skin)
            return f.font;
    fonts.push_back ({ size, weight, skin, tamber::labelFont (size, weight) });
    return fonts.back().font;
}
} // namespace ostrel
