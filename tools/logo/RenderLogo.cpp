// Renders the maker's logo, a metal "Q" ring with a tail, to a PNG file.
//
//   tamber-logo <output.png> [size]
//
// The committed image resources/images/quillane-q.png was made with the default size.

#include <juce_graphics/juce_graphics.h>

namespace
{
// The ring is centred at 0.46 of the size. At size 160 the centre is 73.6, the outer radius 64 and
// the inner radius 40, so the ring spans 9.6 to 137.6. The even-odd fill makes the inner ellipse a
// hole.
juce::Path ringOutline (float size)
{
    const auto centre = size * 0.46f;
    const auto outer = size * 0.40f;
    const auto inner = size * 0.25f;

    juce::Path ring;
    ring.addEllipse (centre - outer, centre - outer, 2.0f * outer, 2.0f * outer);
    ring.addEllipse (centre - inner, centre - inner, 2.0f * inner, 2.0f * inner);
    ring.setUsingNonZeroWinding (false);
    return ring;
}

// A four-sided tail runs from inside the ring's lower right to near the bottom-right corner. Its
// largest coordinate, 0.96 of the size, keeps it inside the image.
juce::Path tailOutline (float size)
{
    juce::Path tail;
    tail.startNewSubPath (size * 0.55f, size * 0.60f);
    tail.lineTo (size * 0.67f, size * 0.50f);
    tail.lineTo (size * 0.96f, size * 0.86f);
    tail.lineTo (size * 0.86f, size * 0.96f);
    tail.closeSubPath();
    return tail;
}

juce::Image renderLogo (int size)
{
    // The image is cleared to transparent, so only the shapes are opaque.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto s = (float) size;
    const auto ring = ringOutline (s);
    const auto tail = tailOutline (s);

    // The shadow is drawn before the fills so that it lies beneath them. It has no offset, and its
    // radius is 5 % of the size, which is 8 px at 160.
    const juce::DropShadow shadow (juce::Colour (0xff1b1834).withAlpha (0.9f), juce::roundToInt (s * 0.05f),
                                   {});
    shadow.drawForPath (g, ring);
    shadow.drawForPath (g, tail);

    juce::ColourGradient metal (juce::Colour (0xfff7f7f9), 0.0f, 0.0f, juce::Colour (0xff8d84b3), s, s,
                                false);
    metal.addColour (0.3, juce::Colour (0xffdcdde2));
    metal.addColour (0.5, juce::Colour (0xfff4f4f6));
    metal.addColour (0.7, juce::Colour (0xffb9b2d8));
    g.setGradientFill (metal);
    g.fillPath (ring);
    g.fillPath (tail);

    // The sheen lies on the ring only, fading from the upper left towards the centre.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.5f), s * 0.2f, s * 0.1f,
                                juce::Colours::white.withAlpha (0.0f), s * 0.5f, s * 0.5f, false);
    g.setGradientFill (sheen);
    g.fillPath (ring);

    // The outline comes last so it sits on top of the fills, at 0.8 % of the size, which is about
    // 1.3 px at 160.
    g.setColour (juce::Colour (0xff1b1834).withAlpha (0.6f));
    g.strokePath (ring, juce::PathStrokeType (s * 0.008f));
    g.strokePath (tail, juce::PathStrokeType (s * 0.008f));
    return image;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: tamber-logo <output.png> [size]\n");
        return 2;
    }

    // The size is clamped to 16–2048. A non-number reads as 0 and so becomes 16; without the
    // argument the size is 160.
    const auto size = argc > 2 ? juce::jlimit (16, 2048, juce::String (argv[2]).getIntValue()) : 160;
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The old file is deleted first, because JUCE's FileOutputStream appends to a file that
    // already exists.
    output.deleteFile();

    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    // Exit code 2 means wrong arguments; exit code 1 means the PNG could not be written.
    if (! stream.openedOk() || ! png.writeImageToStream (renderLogo (size), stream))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
