/*
 * Builds the colour sets the painters read. makeDefaultPalette sets every listed field, the
 * default accent and skin 1; makeBlackPalette starts from it and overrides surfaces, lines, text,
 * status colours, background and bright, leaving accent and skin as the default sets them.
 * strongAccent and menuHighlightColour give one result under instrument skins and another
 * otherwise.
 */
#include "editor/paint/Palette.h"

namespace tamber
{
juce::Colour Palette::strongAccent() const
{
    // Outside instrument skins the primary accent is used as is.
    if (! isInstrumentSkin())
        return accent.primary;
    // An accent with a non-transparent onLight colour supplies its own strong form.
    if (! accent.onLight.isTransparent())
        return accent.onLight;
    // Otherwise the primary is derived: saturation times 0.85 and brightness times 0.82.
    return accent.primary.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.82f);
}

juce::ColourGradient Palette::accentGradient (juce::Point<float> start, juce::Point<float> end,
                                              float alphaScale) const
{
    // A linear gradient from primary to secondary with both ends' alpha scaled alike, so
    // alphaScale 0.5 halves each end's opacity.
    return { accent.primary.withMultipliedAlpha (alphaScale), start,
             accent.secondary.withMultipliedAlpha (alphaScale), end, false };
}

Palette makeDefaultPalette()
{
    Palette p;
    p.surface0 = juce::Colour (0xff07090d);
    p.surface1 = juce::Colour (0xff0d1117);
    p.surface2 = juce::Colour (0xff131821);
    p.surface3 = juce::Colour (0xff11161e);
    p.surface4 = juce::Colour (0xff1a212c);
    p.surface5 = juce::Colour (0xff222a36);
    p.surface6 = juce::Colour (0xff2b3442);
    p.line = juce::Colour (0x14ffffff);
    p.lineStrong = juce::Colour (0x26ffffff);
    p.lineFaint = juce::Colour (0x0dffffff);
    p.lineMedium = juce::Colour (0x1affffff);
    p.text = juce::Colour (0xffe9edf3);
    p.textSecondary = juce::Colour (0xff8e98a8);
    p.textTertiary = juce::Colour (0xff566070);
    p.textQuaternary = juce::Colour (0xff3c4452);
    p.red = juce::Colour (0xffff4d5e);
    p.amber = juce::Colour (0xffffb547);
    p.green = juce::Colour (0xff3ddc97);
    p.editorBackground = juce::Colour (0xff07090d);
    p.bright = juce::Colour (0xffffffff);
    p.isDark = true;
    p.accent = defaultAccent();
    p.skin = 1;
    return p;
}

Palette makeBlackPalette()
{
    auto p = makeDefaultPalette();
    p.surface0 = juce::Colour (0xff050506);
    p.surface1 = juce::Colour (0xff0a0a0c);
    p.surface2 = juce::Colour (0xff101013);
    p.surface3 = juce::Colour (0xff0d0d10);
    p.surface4 = juce::Colour (0xff15151a);
    p.surface5 = juce::Colour (0xff17171c);
    p.surface6 = juce::Colour (0xff222229);
    p.line = juce::Colour (0x18edeaf2);
    p.lineStrong = juce::Colour (0x2cedeaf2);
    p.lineFaint = juce::Colour (0x10edeaf2);
    p.lineMedium = juce::Colour (0x22edeaf2);
    p.text = juce::Colour (0xffedeaf2);
    p.textSecondary = juce::Colour (0xffaaa7b5);
    p.textTertiary = juce::Colour (0xff8a8796);
    p.textQuaternary = juce::Colour (0xff3a3942);
    p.red = juce::Colour (0xffff6b7a);
    p.amber = juce::Colour (0xffffc46b);
    p.green = juce::Colour (0xff8db8ff);
    p.editorBackground = juce::Colour (0xff000000);
    p.bright = juce::Colour (0xfff2effa);
    p.isDark = true;
    return p;
}

juce::Colour menuHighlightColour (const Palette& palette)
{
    if (! palette.isInstrumentSkin())
        return palette.accent.primary.withAlpha (0.16f);
    // Under instrument skins the strong accent at 0.2 alpha is overlaid with the text colour at
    // 0.04 alpha.
    return palette.strongAccent().withAlpha (0.2f).overlaidWith (palette.text.withAlpha (0.04f));
}
} // namespace tamber
