/*
 * Builds a juce::Font on the typeface, then sets its height, extra kerning and horizontal scale in
 * turn.
 */
#include "editor/platform/MakeFont.h"

namespace tamber
{
juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float extraKerning, float horizontalScale)
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (extraKerning);
    font.setHorizontalScale (horizontalScale);
    return font;
}
} // namespace tamber
