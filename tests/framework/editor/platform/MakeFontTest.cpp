/*
 * Checks that makeFont builds a font on the given typeface with the given height, extra kerning
 * factor and horizontal scale, and that a copy changed in height and kerning still uses that same
 * typeface object.
 */
#include "editor/platform/MakeFont.h"
#include "editor/paint/Fonts.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    TEST (MakeFont, KeepsTheTypefaceAndItsSettings)
    {
        const auto face = geistTypeface (3);
        const auto font = makeFont (face, 17.5f, 0.04f, 0.9f);
        EXPECT_EQ (font.getTypefacePtr().get(), face.get());
        EXPECT_FLOAT_EQ (font.getHeight(), 17.5f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 0.9f);

        auto changed = font;
        changed.setHeight (9.0f);
        changed.setExtraKerningFactor (0.0f);
        EXPECT_EQ (changed.getTypefacePtr().get(), face.get()) << "size changes keep the embedded typeface";
    }
} // namespace
} // namespace tamber
