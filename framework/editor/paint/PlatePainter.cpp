/*
 * Renders the framework's metal plate: a chamfered metal body with drop shadows, corner bevels,
 * four screws and an inner face whose texture is built from noise, wavy stripes, flow lines,
 * rings, dots and scratches drawn from a seeded PlateRandom. Geometry is laid out in design units
 * of 0.8 component pixels and scaled by the paint scale into an image padded with a margin for the
 * shadows. RenderedPlates keeps finished images keyed by size, scale, finish and seed, rendered on
 * first draw or prepared on background workers. drawPlate keeps the current image in the
 * component's PlateCache and hands it, with the cache's PhysicalPixelCopy, to
 * snapToPhysicalPixels.
 */
#include "editor/paint/PlatePainter.h"

#include "editor/paint/DropShadowBlur.h"
#include "editor/paint/NoiseGrid.h"
#include "editor/paint/PaintScale.h"
#include "editor/platform/BackgroundRenders.h"
#include "editor/platform/ShutdownOwned.h"

#include <cmath>
#include <vector>

namespace tamber
{
namespace
{
    // E.g. a plate 240 component pixels wide is 300 design units wide.
    constexpr float designUnit = 0.8f; // component pixels per design unit
    // The body image is padded by this on every side so the drop shadows are not cut off.
    constexpr int shadowMargin = 32;   // component pixels around the plate

    juce::Path polygon (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path path;
        auto first = true;
        for (auto p : points)
        {
            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
            first = false;
        }
        path.closeSubPath();
        return path;
    }

    juce::Colour grey (int r, int g, int b, float alpha)
    {
        return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b).withAlpha (alpha);
    }

    // Writes every pixel directly: a diagonal blend through the first three glass colours,
    // brightened or darkened by a coarse and a fine noise grid and per-pixel grain. The plate a
    // seed gives depends on the order of the calls on random here and in the passes after it.
    void fillBasePixels (juce::Image& image, const GlassColours& t, PlateRandom& random, float pixelsPerUnit)
    {
        const auto w = image.getWidth();
        const auto h = image.getHeight();
        // Cell sizes of 34 and 7 design units, converted to image pixels by pixelsPerUnit.
        const auto coarse = NoiseGrid::make (w, h, 34.0f * pixelsPerUnit, random);
        const auto fine = NoiseGrid::make (w, h, 7.0f * pixelsPerUnit, random);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // Weighted 0.55 across and 0.45 down; below 0.6 it blends t[0] to t[1], above it
                // t[1] to t[2]. E.g. the centre pixel gives 0.5, which is 0.5 / 0.6 ≈ 0.83 of the
                // way to t[1].
                const auto t01 = 0.55f * (float) x / (float) w + 0.45f * (float) y / (float) h;
                const auto base = t01 < 0.6f ? t[0].interpolatedWith (t[1], t01 / 0.6f)
                                             : t[1].interpolatedWith (t[2], (t01 - 0.6f) / 0.4f);

                const auto nA = coarse.sample ((float) x / coarse.cellSize, (float) y / coarse.cellSize);
                const auto grain = random.next();
                const auto nB = fine.sample ((float) x / fine.cellSize, (float) y / fine.cellSize);
                // Each term is centred on 0.5, so the gain 1 + v brightens or darkens about the
                // base colour; blue takes only 0.9 of v.
                const auto v = 0.2f * (nA - 0.5f) + 0.07f * (nB - 0.5f) + 0.08f * (grain - 0.5f);

                // Clamping before the cast keeps a gain above 1 from wrapping past 255.
                const auto channel = [] (juce::uint8 c, float gain)
                { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c * gain); };
                pixels.setPixelColour (x, y,
                                       juce::Colour (channel (base.getRed(), 1.0f + v),
                                                     channel (base.getGreen(), 1.0f + v),
                                                     channel (base.getBlue(), 1.0f + 0.9f * v)));
            }
        }
    }

    void paintBlotches (juce::Graphics& g, const GlassColours& t, PlateRandom& random,
                        juce::Rectangle<float> face)
    {
        // Seven radial blots of t[3] at 5% alpha, each radius 60 plus up to 120 times
        // random.next().
        for (int i = 0; i < 7; ++i)
        {
            const auto x = random.next() * face.getWidth();
            const auto y = random.next() * face.getHeight();
            const auto radius = random.next() * 120.0f + 60.0f;
            g.setGradientFill (juce::ColourGradient (t[3].withAlpha (0.05f), x, y, t[3].withAlpha (0.0f),
                                                     x + radius, y, true));
            // Filling the whole face with a radial gradient leaves only the disc visible, since
            // outside the radius the gradient's transparent end colour is used.
            g.fillRect (face);
        }
    }

    void paintStripes (juce::Graphics& g, PlateRandom& random, float iw, float ih)
    {
        // Bands start half a face height above the top because each curve rises 0.22 units per
        // unit across, so bands starting above the face still cross it further right.
        auto y0 = -0.5f * ih;
        for (int n = 0; y0 < 1.5f * ih; ++n)
        {
            const auto stripe = 5.0f + 22.0f * random.next();
            const auto f1 = 0.003f + 0.003f * random.next();
            const auto f2 = 0.011f + 0.008f * random.next();
            const auto a1 = 10.0f + 16.0f * random.next();
            const auto a2 = 2.0f + 3.0f * random.next();
            const auto phase = 6.0f * random.next();
            const auto curve = [=] (float x, float base) {
                return base + 0.22f * x + a1 * std::sin (f1 * x + phase) +
                       a2 * std::sin (f2 * x + 2.0f * phase);
            };

            juce::Path band;
            // The top edge runs left to right at y0, the bottom edge back right to left at y0 +
            // stripe; both extend 10 units past each side so the band's ends never show.
            band.startNewSubPath (-10.0f, curve (-10.0f, y0));
            for (auto x = -4.0f; x <= iw + 10.0f; x += 6.0f)
                band.lineTo (x, curve (x, y0));
            for (auto x = iw + 10.0f; x >= -10.0f; x -= 6.0f)
                band.lineTo (x, curve (x, y0 + stripe));
            band.closeSubPath();

            // Every fourth band, n % 4 == 2, is a dark 28% black stripe; n % 4 == 0 gets a light
            // grey tint and the others a fainter grey.
            switch (n % 4)
            {
                case 0:
                    g.setColour (grey (170, 170, 178, 0.07f));
                    break;
                case 2:
                    g.setColour (juce::Colours::black.withAlpha (0.28f));
                    break;
                default:
                    g.setColour (grey (120, 120, 128, 0.035f));
                    break;
            }
            g.fillPath (band);

            // About 22% of bands also get a thin bright line along the same curve at a random
            // depth within the band.
            if (random.next() < 0.22f)
            {
                const auto offset = random.next() * stripe;
                juce::Path line;
                line.startNewSubPath (-10.0f, curve (-10.0f, y0 + offset));
                for (auto x = -4.0f; x <= iw + 10.0f; x += 6.0f)
                    line.lineTo (x, curve (x, y0 + offset));

                const auto alpha = 0.08f + 0.1f * random.next();
                const auto width = 0.5f + 0.8f * random.next();
                g.setColour (grey (225, 225, 232, alpha));
                g.strokePath (line, juce::PathStrokeType (width));
            }

            // The next band starts at this one's nominal bottom, though its own curve parameters
            // differ.
            y0 += stripe;
        }
    }

    struct Vortex
    {
        float x, y, turn;
    };

    // Four fixed centres as fractions of the face size, turning in alternating directions.
    std::array<Vortex, 4> vortices (float iw, float ih)
    {
        return { { { 0.24f * iw, 0.5f * ih, 1.0f },
                   { 0.62f * iw, 0.35f * ih, -1.0f },
                   { 0.88f * iw, 0.75f * ih, 1.0f },
                   { 0.45f * iw, 0.95f * ih, -1.0f } } };
    }

    void paintFlowLines (juce::Graphics& g, const GlassColours& t, PlateRandom& random, float iw, float ih)
    {
        const auto centres = vortices (iw, ih);
        for (int i = 0; i < 170; ++i)
        {
            // 170 streamlines start just left of the face, spread over 1.3 heights from 0.15
            // heights above the top.
            juce::Point<float> p (-20.0f, 1.3f * ih * (float) i / 170.0f - 0.15f * ih);
            juce::Path line;
            line.startNewSubPath (p);

            for (int step = 0; step < 260 && p.x < iw + 20.0f; ++step)
            {
                juce::Point<float> velocity (1.0f, 0.15f);
                for (const auto& v : centres)
                {
                    const auto d = p - juce::Point<float> (v.x, v.y);
                    // Each vortex adds a swirl perpendicular to the offset d, falling off as 2600
                    // / (distance² + 900); the 900 keeps it finite at the centre, e.g. 2.89 there
                    // and 1.44 at distance 30.
                    const auto q = 2600.0f / (d.x * d.x + d.y * d.y + 900.0f);
                    velocity.x -= q * d.y * v.turn / 30.0f;
                    velocity.y += q * d.x * v.turn / 30.0f;
                }
                // The velocity is normalised to a step of 3 units; a line stops after 260 steps or
                // once it passes 20 units beyond the right edge.
                p += velocity * (3.0f / velocity.getDistanceFromOrigin());
                line.lineTo (p);
            }

            // Each line is stroked twice, a wide halo at 30% of its alpha under a thin core; every
            // third line uses t[4] instead of t[3].
            const auto alpha = 0.08f + 0.1f * random.next();
            const auto& tint = i % 3 == 0 ? t[4] : t[3];
            g.setColour (tint.withAlpha (0.3f * alpha));
            g.strokePath (line, juce::PathStrokeType (1.8f));
            g.setColour (tint.withAlpha (alpha));
            g.strokePath (line, juce::PathStrokeType (0.6f));
        }
    }

    void paintVortexRings (juce::Graphics& g, const GlassColours& t, float iw, float ih)
    {
        for (const auto& v : vortices (iw, ih))
        {
            // Rings every 6 units from radius 5 fade linearly toward radius 80, e.g. r = 5 gives
            // 0.13 × (1 − 5/80) ≈ 0.12 alpha, with a 60-unit radial glow over them.
            for (auto r = 5.0f; r < 80.0f; r += 6.0f)
            {
                g.setColour (t[3].withAlpha (0.13f * (1.0f - r / 80.0f)));
                g.drawEllipse (v.x - r, v.y - r, 2.0f * r, 2.0f * r, 1.0f);
            }
            g.setGradientFill (juce::ColourGradient (t[3].withAlpha (0.16f), v.x, v.y, t[3].withAlpha (0.0f),
                                                     v.x + 60.0f, v.y, true));
            g.fillEllipse (v.x - 60.0f, v.y - 60.0f, 120.0f, 120.0f);
        }
    }

    void paintDotGrid (juce::Graphics& g, const GlassColours& t, float iw, float ih)
    {
        g.setColour (t[3].withAlpha (0.07f));
        int row = 0;
        // Rows 12 units apart with dots every 14 units; odd rows shift by 7, so the dots stagger.
        for (auto y = 6.0f; y < ih; y += 12.0f, ++row)
            for (auto x = 4.0f + 7.0f * (float) (row % 2); x < iw; x += 14.0f)
                g.fillEllipse (x - 0.55f, y - 0.55f, 1.1f, 1.1f);
    }

    void paintScratches (juce::Graphics& g, const GlassColours& t, PlateRandom& random, float iw, float ih)
    {
        for (int i = 0; i < 28; ++i)
        {
            const auto x0 = random.next() * iw;
            const auto y0 = random.next() * ih;
            // The 2.2 power skews scratches short: a draw of 0.5 gives 4 + 110 × 0.218 ≈ 28 units.
            const auto length = 4.0f + 110.0f * std::pow (random.next(), 2.2f);
            // Angles cluster around −0.5 rad for 60% of scratches and 0.9 rad for the rest, each
            // spread by ±0.6.
            const auto base = random.next() < 0.6f ? -0.5f : 0.9f;
            const auto angle = base + 1.2f * (random.next() - 0.5f);
            const auto bend = (random.next() - 0.5f) * length * 0.25f;

            const auto c = std::cos (angle), s = std::sin (angle);
            juce::Path scratch;
            scratch.startNewSubPath (x0, y0);
            // The control point sits at the midpoint, pushed sideways by bend along the
            // perpendicular to the scratch's direction.
            scratch.quadraticTo (x0 + 0.5f * length * c - bend * s, y0 + 0.5f * length * s + bend * c,
                                 x0 + length * c, y0 + length * s);

            const auto alpha = 0.02f + 0.08f * random.next();
            const auto width = 0.35f + 0.7f * random.next();
            g.setColour (t[3].withAlpha (alpha));
            g.strokePath (scratch, juce::PathStrokeType (width, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
        }
    }

    void paintFinalShading (juce::Graphics& g, const GlassColours& t, juce::Rectangle<float> face)
    {
        // A faint light band over the top 8% and a band darkening to 25% black over the bottom 8%;
        // transparent stops leave the middle untouched.
        juce::ColourGradient shading (t[3].withAlpha (0.09f), 0.0f, 0.0f,
                                      juce::Colours::black.withAlpha (0.25f), 0.0f, face.getHeight(), false);
        shading.addColour (0.08, juce::Colours::transparentBlack);
        shading.addColour (0.92, juce::Colours::transparentBlack);
        g.setGradientFill (shading);
        g.fillRect (face);
    }

    /** The face's sheen, glow, glint (the first finish only) and shade, over its texture. */
    void paintFaceShading (juce::Graphics& g, const GlassColours& t, int finish, juce::Rectangle<float> face)
    {
        const auto iw = face.getWidth(), ih = face.getHeight();
        // A diagonal sheen of t[3] from the face's top-left corner, fading out across 55% of its
        // width.
        juce::ColourGradient sheen (t[3].withAlpha (0.1f), 3.0f, 3.0f, juce::Colours::transparentBlack,
                                    3.0f + 0.55f * iw, 3.0f + ih, false);
        sheen.addColour (0.3, t[3].withAlpha (0.02f));
        g.setGradientFill (sheen);
        g.fillRect (face);

        // The glow is centred above the face, so only the lower part of its radial falloff reaches
        // it.
        const juce::Point<float> glow (3.0f + 0.2f * iw, 3.0f - 0.4f * ih);
        g.setGradientFill (juce::ColourGradient (t[3].withAlpha (0.12f), glow,
                                                 juce::Colours::transparentBlack,
                                                 glow.translated (0.5f * iw, 0.0f), true));
        g.fillRect (face);

        if (finish == 0)
        {
            // A narrow white band between 18% and 30% of the diagonal, peaking at 4.5% alpha at
            // 26%.
            juce::ColourGradient glint (juce::Colours::white.withAlpha (0.0f), 3.0f, 3.0f,
                                        juce::Colours::white.withAlpha (0.0f), 3.0f + iw, 3.0f + ih, false);
            glint.addColour (0.18, juce::Colours::white.withAlpha (0.0f));
            glint.addColour (0.26, juce::Colours::white.withAlpha (0.045f));
            glint.addColour (0.3, juce::Colours::white.withAlpha (0.0f));
            g.setGradientFill (glint);
            g.fillRect (face);
        }

        // Transparent at the top, 5% black at 60% of the height, darkening to 35% at the bottom.
        juce::ColourGradient shade (juce::Colours::transparentBlack, 0.0f, 3.0f,
                                    juce::Colours::black.withAlpha (0.35f), 0.0f, 3.0f + ih, false);
        shade.addColour (0.6, juce::Colours::black.withAlpha (0.05f));
        g.setGradientFill (shade);
        g.fillRect (face);
    }

    /** The light's spot on the face: white fading out over an ellipse around it. */
    void paintLightSpot (juce::Graphics& g, juce::Point<float> light)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // light is in component pixels; dividing by designUnit puts it in the design units of the
        // current transform.
        const juce::Point<float> spot (light.x / designUnit, light.y / designUnit);
        // Squashing vertically by 0.6 about the spot turns the 250-unit circle into an ellipse 500
        // wide and 300 tall; the saved state undoes the transform.
        g.addTransform (juce::AffineTransform::scale (1.0f, 0.6f, spot.x, spot.y));
        juce::ColourGradient glowSpot (juce::Colours::white.withAlpha (0.17f), spot,
                                       juce::Colours::white.withAlpha (0.0f), spot.translated (250.0f, 0.0f),
                                       true);
        glowSpot.addColour (0.35, juce::Colours::white.withAlpha (0.085f));
        glowSpot.addColour (0.7, juce::Colours::white.withAlpha (0.015f));
        g.setGradientFill (glowSpot);
        g.fillEllipse (spot.x - 250.0f, spot.y - 250.0f, 500.0f, 500.0f);
    }

    /** The inner face's size in design units of a plate of w x h component pixels. */
    juce::Point<float> innerSize (int w, int h)
    {
        // The face is inset 3 units on every side; e.g. w = 240 gives 300 − 6 = 294.
        return { juce::jmax ((float) w / designUnit - 6.0f, 0.0f),
                 juce::jmax ((float) h / designUnit - 6.0f, 0.0f) };
    }

    void paintInnerFace (juce::Graphics& g, const juce::AffineTransform& designToImage, const GlassColours& t,
                         int finish, const juce::Image& texture, float s, float iw, float ih, float chamfer,
                         juce::Point<float> light)
    {
        const juce::Rectangle<float> face (3.0f, 3.0f, iw, ih);
        const juce::Graphics::ScopedSaveState saved (g);
        // Clipping with a chamfer one less than the body's keeps every face layer inside its cut
        // corners.
        g.reduceClipRegion (chamferedRect (face, chamfer - 1.0f));

        // Texture, stretched over the face and once more unscaled at whole image pixels.
        const auto k = designUnit * s;
        // Returning here still restores the clip, through the saved state's destructor.
        if (face.isEmpty())
            return;

        // The stretched draw covers any sliver the rounded texture size leaves; the second draw
        // then places the texture one texture pixel per image pixel, unscaled.
        g.drawImage (texture, face);
        // 43 design units are the 40 of the image offset plus the 3 of the face inset, in image
        // pixels rounded to whole ones; e.g. s = 2 gives k = 1.6 and 68.8, rounded to 69.
        const auto origin = (float) juce::roundToInt (43.0f * k);
        g.drawImageTransformed (
            texture,
            juce::AffineTransform::translation (origin, origin).followedBy (designToImage.inverted()));

        paintFaceShading (g, t, finish, face);
        paintLightSpot (g, light);

        // A dark outline half a unit inside the face edge, then a t[3] highlight along the top
        // between the chamfers.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (chamferedRect ({ 3.5f, 3.5f, iw - 1.0f, ih - 1.0f }, chamfer - 1.0f),
                      juce::PathStrokeType (1.0f));

        g.setColour (t[3].withAlpha (0.22f));
        g.drawLine (chamfer + 3.0f, 4.5f, iw + 3.0f - chamfer, 4.5f, 1.0f);
    }
} // namespace

// Eight points clockwise from the top edge, each corner cut back by c along both sides.
juce::Path chamferedRect (juce::Rectangle<float> r, float c)
{
    return polygon ({ { r.getX() + c, r.getY() },
                      { r.getRight() - c, r.getY() },
                      { r.getRight(), r.getY() + c },
                      { r.getRight(), r.getBottom() - c },
                      { r.getRight() - c, r.getBottom() },
                      { r.getX() + c, r.getBottom() },
                      { r.getX(), r.getBottom() - c },
                      { r.getX(), r.getY() + c } });
}

void paintScrew (juce::Graphics& g, juce::Point<float> centre, int index, const GlassColours& t)
{
    // Shadow offset down and right, a head lit from the top-left by a radial gradient, a t[3] rim,
    // and a dark hexagonal socket.
    const auto x = centre.x, y = centre.y;

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (x + 0.8f - 5.4f, y + 1.4f - 5.4f, 10.8f, 10.8f);

    juce::ColourGradient head (t[9], x - 1.8f, y - 2.0f, t[11], x + 3.2f, y + 3.0f, true);
    head.addColour (0.45, t[10]);
    g.setGradientFill (head);
    g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);

    g.setColour (t[3].withAlpha (0.25f));
    g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 0.7f);

    juce::Path socket;
    for (int k = 0; k < 6; ++k)
    {
        // The socket is turned by 0.6 rad per index, plus 0.2, so the four screws on a plate
        // differ.
        const auto a = (float) k * juce::MathConstants<float>::pi / 3.0f + 0.6f * (float) index + 0.2f;
        const juce::Point<float> corner (x + 2.2f * std::cos (a), y + 2.2f * std::sin (a));
        if (k == 0)
            socket.startNewSubPath (corner);
        else
            socket.lineTo (corner);
    }
    socket.closeSubPath();
    g.setColour (juce::Colour (0xff050407));
    g.fillPath (socket);
}

void paintPlateTexture (juce::Image& image, float iw, float ih, float k, int finish, PlateRandom& random)
{
    const auto& t = glassColours (finish);
    // The base pixels are written before the Graphics is created, so their BitmapData is released
    // before any drawing into the image.
    fillBasePixels (image, t, random, k);

    juce::Graphics g (image);
    // The later passes draw in design units, scaled by k into image pixels.
    g.addTransform (juce::AffineTransform::scale (k));
    const juce::Rectangle<float> face (0.0f, 0.0f, iw, ih);

    paintBlotches (g, t, random, face);
    paintStripes (g, random, iw, ih);
    paintFlowLines (g, t, random, iw, ih);
    paintVortexRings (g, t, iw, ih);
    paintDotGrid (g, t, iw, ih);
    paintScratches (g, t, random, iw, ih);
    if (! face.isEmpty())
        paintFinalShading (g, t, face);
}

// Sized in image pixels, at least 1 each way so an empty face still gives a valid image; RGB and
// left uncleared, since fillBasePixels writes every pixel.
juce::Image paintPlateFaceTexture (int w, int h, float s, int finish, int seed)
{
    const auto inner = innerSize (w, h);
    const auto k = designUnit * s;
    juce::Image texture (juce::Image::RGB, juce::jmax (1, juce::roundToInt (k * inner.x)),
                         juce::jmax (1, juce::roundToInt (k * inner.y)), false);
    PlateRandom random (seed);
    paintPlateTexture (texture, inner.x, inner.y, k, finish, random);
    return texture;
}

juce::Image paintPlateBody (int w, int h, float s, int finish, int seed, juce::Point<float> light, float c,
                            const PreparedImage* texture)
{
    const auto wd = (float) w / designUnit;
    const auto hd = (float) h / designUnit;
    const auto& t = glassColours (finish);

    // Padded by the shadow margin on each side and scaled; e.g. w = 240 at s = 2 gives (240 + 64)
    // × 2 = 608 pixels.
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt ((float) (w + 2 * shadowMargin) * s)),
                       juce::jmax (1, juce::roundToInt ((float) (h + 2 * shadowMargin) * s)), true);
    juce::Graphics g (image);
    // 40 design units are 32 component pixels, the shadow margin, before scaling into image
    // pixels.
    const auto designToImage = juce::AffineTransform::translation (40.0f, 40.0f).scaled (designUnit * s);
    g.addTransform (designToImage);

    const auto body = chamferedRect ({ 0.0f, 0.0f, wd, hd }, c);
    // A wide soft halo around the whole body, then a darker shadow from an inset shape pushed 14
    // units down, under the metal.
    drawDropShadow (g, juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 30, {}), body);
    drawDropShadow (g, juce::DropShadow (juce::Colours::black.withAlpha (0.95f), 22, { 0, 14 }),
                    chamferedRect ({ 4.0f, 8.0f, wd - 8.0f, hd - 8.0f }, c));

    juce::ColourGradient metal (t[5], 0.0f, 0.0f, t[8], 0.35f * wd, 1.4f * hd, false);
    metal.addColour (0.22, t[6]);
    metal.addColour (0.7, t[7]);
    g.setGradientFill (metal);
    g.fillPath (body);

    // Corner bevels are lit from the top-left: brightest at top-left, fainter top-right, dark
    // bottom-left and darkest bottom-right.
    const auto bevel = 2.5f;
    g.setColour (t[3].withAlpha (0.55f));
    g.fillPath (polygon ({ { 0.0f, c }, { c, 0.0f }, { c + bevel, bevel }, { bevel, c + bevel } }));
    g.setColour (t[3].withAlpha (0.22f));
    g.fillPath (
        polygon ({ { wd - c, 0.0f }, { wd, c }, { wd - bevel, c + bevel }, { wd - c - bevel, bevel } }));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (
        polygon ({ { 0.0f, hd - c }, { c, hd }, { c + bevel, hd - bevel }, { bevel, hd - c - bevel } }));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (polygon (
        { { wd, hd - c }, { wd - c, hd }, { wd - c - bevel, hd - bevel }, { wd - bevel, hd - c - bevel } }));

    const auto inner = innerSize (w, h);
    // A prepared texture is used when given; otherwise one is rendered here from the same size,
    // scale, finish and seed.
    paintInnerFace (g, designToImage, t, finish,
                    texture != nullptr ? texture->get() : paintPlateFaceTexture (w, h, s, finish, seed), s,
                    inner.x, inner.y, c, light);

    // Screws sit 14 units in from each corner, each with its own index.
    paintScrew (g, { 14.0f, 14.0f }, 0, t);
    paintScrew (g, { wd - 14.0f, 14.0f }, 1, t);
    paintScrew (g, { 14.0f, hd - 14.0f }, 2, t);
    paintScrew (g, { wd - 14.0f, hd - 14.0f }, 3, t);
    return image;
}

namespace
{
    /** Plate images rendered in this process, so that an editor opened again, or another instance's,
        draws its plates without rendering them; a plate prepared ahead is rendered on a worker thread.
        Emptied as a whole when a new one would make more than a few. Message thread only. */
    class RenderedPlates
    {
    public:
        // A match returns the stored image; otherwise the plate is rendered now, on this thread,
        // and stored.
        juce::Image get (int w, int h, float s, int finish, int seed)
        {
            if (const auto* plate = find (w, h, s, finish, seed))
                return plate->image.get();
            return add (w, h, s, finish, seed, PreparedImage::of (render (w, h, s, finish, seed, nullptr)))
                .get();
        }

        void prepare (int w, int h, float s, int finish, int seed)
        {
            if (find (w, h, s, finish, seed) != nullptr)
                return;

            // The face's texture on a worker of its own, while the body's shadows are rendered.
            const auto texture =
                BackgroundRenders::start ([=] { return paintPlateFaceTexture (w, h, s, finish, seed); });
            add (w, h, s, finish, seed,
                 BackgroundRenders::start ([=] { return render (w, h, s, finish, seed, &texture); }));
        }

    private:
        struct Plate
        {
            int w, h;
            float s;
            int finish, seed;
            PreparedImage image;
        };

        static juce::Image render (int w, int h, float s, int finish, int seed, const PreparedImage* texture)
        {
            // The light sits 30% across and 6.4 pixels down; plates at least 120 pixels wide get
            // an 18-unit chamfer, narrower ones 12.
            return paintPlateBody (w, h, s, finish, seed, { 0.3f * (float) w, 6.4f },
                                   w >= 120 ? 18.0f : 12.0f, texture);
        }

        const Plate* find (int w, int h, float s, int finish, int seed) const
        {
            for (const auto& p : plates)
                if (p.w == w && p.h == h && p.s == s && p.finish == finish && p.seed == seed)
                    return &p;
            return nullptr;
        }

        const PreparedImage& add (int w, int h, float s, int finish, int seed, PreparedImage image)
        {
            constexpr size_t maximumPlates = 8;
            // When full, all stored plates are dropped at once, not only the oldest.
            if (plates.size() >= maximumPlates)
                plates.clear();
            plates.push_back ({ w, h, s, finish, seed, std::move (image) });
            return plates.back().image;
        }

        std::vector<Plate> plates;
    };
} // namespace

void preparePlate (const juce::Component& component, juce::Rectangle<int> b, int finish, int seed)
{
    // Only before the first paint and for non-empty bounds; later draws render on demand through
    // drawPlate.
    if (isAwaitingFirstPaint (component) && ! b.isEmpty())
        ShutdownOwned<RenderedPlates>::get().prepare (
            b.getWidth(), b.getHeight(), expectedPaintScale (component, 2.0f, 4.0f), finish, seed);
}

void drawPlate (PlateCache& cache, juce::Graphics& g, const juce::Component& component,
                juce::Rectangle<int> b, int finish, int seed)
{
    const auto s = stablePaintScale (g, component, 2.0f, 4.0f);

    // A scale change of at most 0.01 keeps the cached image, which stays at its old scale, so
    // small jitter causes no new render.
    const auto reusable = cache.image.isValid() && cache.width == b.getWidth() &&
                          cache.height == b.getHeight() && cache.finish == finish && cache.seed == seed &&
                          std::abs (s - cache.scale) <= 0.01f;
    if (! reusable)
    {
        cache.width = b.getWidth();
        cache.height = b.getHeight();
        cache.scale = s;
        cache.finish = finish;
        cache.seed = seed;
        cache.image = ShutdownOwned<RenderedPlates>::get().get (b.getWidth(), b.getHeight(), s, finish, seed);
    }

    // The image starts one shadow margin above and left of the plate's bounds, matching the margin
    // it was rendered with.
    snapToPhysicalPixels (g, component, cache.image,
                          { (float) (b.getX() - shadowMargin), (float) (b.getY() - shadowMargin) },
                          cache.scale, cache.copy);
}
} // namespace tamber
