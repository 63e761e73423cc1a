/*
 * Paints the three knob dial skins: a metal vesk dial drawn from a centre, a radius and a 0..1
 * value, plus instrument and studio dials that read their geometry, hover and drag from a Knob
 * through DialFrame. The dials share one mapping: a 270-degree sweep, clockwise from 12 o'clock
 * with y pointing down, which along() turns into a screen-space unit vector. The vesk dial is
 * built in layers (ticks, body with shadow and wall, groove clipped to the face, then rim and
 * pointer), and each layer covers the ones before it, so their order matters. Non-finite values
 * and angles are replaced by 0 before any trigonometry or path code sees them.
 */
#include "widgets/KnobDials.h"

#include "editor/paint/Icons.h"
#include "editor/paint/Shadows.h"
#include "editor/paint/Skins.h"
#include "widgets/Knob.h"

#include <cmath>

namespace tamber
{
namespace
{
    // Multiplying a degree count by this gives radians, e.g. 135 * degrees ≈ 2.356.
    constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

    // NaN or infinity becomes 0, so a broken animation value still gives a drawable angle instead
    // of feeding NaN into sin, cos and the path code.
    float finiteOrZero (float v) { return std::isfinite (v) ? v : 0.0f; }

    /** The unit vector from the centre toward the angle (clockwise from 12 o'clock). */
    juce::Point<float> along (float angle) { return { std::sin (angle), -std::cos (angle) }; }

    // The square's top-left corner is (x, y). A negative diameter is clamped to 0, so fillEllipse
    // gets an empty rectangle rather than an inverted one.
    juce::Rectangle<float> circle (float x, float y, float d)
    {
        return { x, y, juce::jmax (d, 0.0f), juce::jmax (d, 0.0f) };
    }

    // Unlike circle(), this centres the square on c and leaves the diameter unclamped.
    juce::Rectangle<float> circleAround (juce::Point<float> c, float diameter)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre (c);
    }

    // The final true makes the gradient radial: the colour runs from `from` at centre to `to` at
    // the distance of `edge` from centre.
    juce::ColourGradient radial (juce::Colour from, juce::Point<float> centre, juce::Colour to,
                                 juce::Point<float> edge)
    {
        return { from, centre, to, edge, true };
    }

    // Round caps make each stroke end in a semicircle, so a stroke reaches width/2 past its end
    // points.
    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // An open two-point path, so strokePath can give the pointer the rounded stroke type that
    // drawLine does not take.
    juce::Path line (juce::Point<float> from, juce::Point<float> to)
    {
        juce::Path path;
        path.startNewSubPath (from);
        path.lineTo (to);
        return path;
    }

    /** The ink of the instrument dial: the accent on light panels, derived from primary when unset. */
    juce::Colour lightInk (const Accent& accent)
    {
        // A non-transparent onLight colour wins. Otherwise primary is taken with 15% less
        // saturation and 18% less brightness.
        if (! accent.onLight.isTransparent())
            return accent.onLight;
        return accent.primary.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.82f);
    }

    // u is the pointer's unit direction and n is perpendicular to it. The groove band is 0.72 r
    // wide across n and 4 r long along u, so it crosses the whole face both ways before the clip
    // trims it to the disc.
    void paintVeskGroove (juce::Graphics& g, juce::Point<float> c, float r, juce::Point<float> u,
                          juce::Point<float> n)
    {
        const auto x0 = c.x - r, y0 = c.y - r, diameter = 2.0f * r;
        const juce::Rectangle<float> square (x0, y0, diameter, diameter);

        juce::Path band;
        // The corners lie at ±0.36 r along n and ±2 r along u from the centre.
        band.startNewSubPath (c + n * (0.36f * r) + u * (2.0f * r));
        band.lineTo (c - n * (0.36f * r) + u * (2.0f * r));
        band.lineTo (c - n * (0.36f * r) - u * (2.0f * r));
        band.lineTo (c + n * (0.36f * r) - u * (2.0f * r));
        band.closeSubPath();

        // Restores the clip region and fill when the function returns, so the two clip reductions
        // below do not leak into the pointer layer painted after this.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path cap;
        cap.addEllipse (square);
        g.reduceClipRegion (cap);

        // One pass per side of the groove: a fill from the band edge at 0.36 r that fades out by
        // 0.5 r, shading the face just outside each edge.
        for (const auto s : { 1.0f, -1.0f })
        {
            g.setGradientFill ({ juce::Colour (0xff363640).withAlpha (0.28f), c + n * (0.36f * r * s),
                                 juce::Colour (0xff2c2c36).withAlpha (0.0f), c + n * (0.5f * r * s), false });
            g.fillRect (square);
        }

        g.setColour (juce::Colour (0xff24242c).withAlpha (0.45f));
        // An offset copy of the band acts as its drop shadow. It is drawn while the clip is still
        // the whole disc, so it shows on the face beside the groove.
        g.fillPath (band, juce::AffineTransform::translation (1.2f, 2.0f));

        // From here on, painting stays inside both the band and the disc. The groove floor gets
        // its own radial face, then a diagonal sheen and a highlight.
        g.reduceClipRegion (band);
        auto face = radial (juce::Colours::white, { c.x - 0.4f * r, c.y - 0.45f * r },
                            juce::Colour (0xffc6c6cc), { c.x + 0.8f * r, c.y + 0.8f * r });
        face.addColour (0.45, juce::Colour (0xfff1f1f4));
        g.setGradientFill (face);
        g.fillRect (square);

        // Runs diagonally from the square's top-left to its bottom-right. It is transparent at
        // both ends, with faint bands at 35% and 80%.
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), c.x - r, c.y - r,
                                    juce::Colours::white.withAlpha (0.0f), c.x + r, c.y + r, false);
        sheen.addColour (0.35, juce::Colour (0xffd9d9df).withAlpha (0.3f));
        sheen.addColour (0.55, juce::Colours::white.withAlpha (0.0f));
        sheen.addColour (0.8, juce::Colour (0xffd2d4da).withAlpha (0.26f));
        g.setGradientFill (sheen);
        g.fillRect (square);

        // The highlight sits up and left of centre and fades to nothing within 0.55 r.
        const juce::Point<float> highlight (c.x - 0.3f * r, c.y - 0.4f * r);
        g.setGradientFill (radial (juce::Colours::white.withAlpha (0.95f), highlight,
                                   juce::Colours::white.withAlpha (0.0f),
                                   highlight.translated (0.55f * r, 0.0f)));
        g.fillRect (square);
    }

    /** The eleven dots around the vesk dial, on its wall's level. */
    void paintVeskTicks (juce::Graphics& g, juce::Point<float> c, float r, float depth)
    {
        // k = 0..10 gives eleven dots 27 degrees apart, from -135 to +135. k = 0, 5 and 10 are the
        // larger, brighter dots at both ends and at the top.
        for (int k = 0; k <= 10; ++k)
        {
            // E.g. k = 5 gives 0 degrees (straight up) and k = 10 gives +135.
            const auto a = (27.0f * (float) k - 135.0f) * degrees;
            const auto major = k % 5 == 0;
            const auto dot = major ? 1.8f : 1.1f;
            g.setColour (juce::Colour (0xffeeeef2).withAlpha (major ? 0.85f : 0.38f));
            // Dots sit at 1.37 r, outside the face, lowered by half the wall depth so they ring
            // the wall rather than the raised face.
            g.fillEllipse (circleAround (
                { c.x + 1.37f * r * std::sin (a), c.y + depth / 2.0f - 1.37f * r * std::cos (a) },
                2.0f * dot));
        }
    }

    /** The vesk dial's cast shadow, its wall of the given depth below the face, and the face. */
    void paintVeskBody (juce::Graphics& g, juce::Point<float> c, float r, float depth)
    {
        // Draw order is shadow, contact discs, wall, wall shading, then the face. The face covers
        // the top of the wall so only the part below it shows as the side.
        const auto diameter = 2.0f * r;
        const auto x0 = c.x - r, y0 = c.y - r;

        // The cast shadow is a slightly wide ellipse shifted right and down by depth. The integer
        // argument scales as 0.4 r rounded but never goes below 2.
        juce::Path shadow;
        shadow.addEllipse (juce::Rectangle<float> (2.1f * r, 1.9f * r)
                               .withCentre ({ c.x + 0.22f * r, c.y + 0.42f * r + depth }));
        drawShadowCached (g, shadow, juce::Colours::black.withAlpha (0.7f),
                          juce::jmax (2, juce::roundToInt (0.4f * r)), {}, "knob");

        // Three dark discs of shrinking size and rising opacity, under the wall, soften where the
        // knob meets the panel.
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillEllipse (circle (x0 - 1.4f, y0 + depth - 0.6f, diameter + 3.6f));
        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillEllipse (circle (x0 - 0.6f, y0 + depth - 0.1f, diameter + 2.0f));
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (circle (x0, y0 + depth + 0.3f, diameter + 0.6f));

        // A horizontal gradient, light on the left to dark on the right. The lowered ellipse plus
        // the rectangle from c.y to c.y + depth together form the cylinder's side.
        juce::ColourGradient wall (juce::Colour (0xffd8d8dc), c.x - r, 0.0f, juce::Colour (0xff3e3e44),
                                   c.x + r, 0.0f, false);
        wall.addColour (0.3, juce::Colour (0xffa4a4aa));
        wall.addColour (0.75, juce::Colour (0xff5e5e64));
        g.setGradientFill (wall);
        g.fillEllipse (circle (x0, y0 + depth, diameter));
        g.fillRect (juce::Rectangle<float> (c.x - r, c.y, diameter, depth));

        // Darkens the lower wall ellipse from transparent at the centre line to 45% at the bottom.
        g.setGradientFill ({ juce::Colours::transparentBlack, 0.0f, c.y,
                             juce::Colour (0xff0a0a0e).withAlpha (0.45f), 0.0f, c.y + depth + r, false });
        g.fillEllipse (circle (x0, y0 + depth, diameter));

        auto face = radial (juce::Colour (0xfffbfbfc), { c.x - 0.35f * r, c.y - 0.4f * r },
                            juce::Colour (0xffc2c2c8), { c.x + 0.7f * r, c.y + 0.7f * r });
        face.addColour (0.6, juce::Colour (0xffe4e4e8));
        g.setGradientFill (face);
        g.fillEllipse (circle (x0, y0, diameter));
    }

    /** The vesk dial's groove edges, its rim (darker with hover) and the painted pointer along u. */
    void paintVeskPointer (juce::Graphics& g, juce::Point<float> c, float r, juce::Point<float> u,
                           juce::Point<float> n, float hover)
    {
        // Half-length of the chord where each groove edge, 0.36 r off centre, meets the rim:
        // sqrt(r² − 0.1296 r²) ≈ 0.933 r. The jmax keeps sqrt's argument non-negative.
        const auto edge = std::sqrt (juce::jmax (r * r - (0.36f * r) * (0.36f * r), 0.0f));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        for (const auto side : { 1.0f, -1.0f })
        {
            const auto m = c + n * (0.36f * r * side);
            g.drawLine ({ m + u * edge, m - u * edge }, 1.0f);
        }

        // Rim opacity goes from 0.45 to 0.6 as hover goes from 0 to 1.
        g.setColour (juce::Colour (0xff282830).withAlpha (0.45f + 0.15f * hover));
        // Inset by half a pixel so the 1-px stroke lies inside the face edge.
        g.drawEllipse (circle (c.x - r + 0.5f, c.y - r + 0.5f, 2.0f * r - 1.0f), 1.0f);

        // The pointer is 0.11 r wide but at least 2.4 px, so dials with r below about 21.8 all get
        // the minimum.
        const auto w = juce::jmax (2.4f, 0.11f * r);
        // Runs from 0.14 r out from the centre to 2.6 px inside the rim. The round caps extend it
        // by a further w/2.
        const auto pointer = line (c + u * (0.14f * r), c + u * (r - 2.6f));
        // A wider, faint stroke underneath outlines the dark pointer.
        g.setColour (juce::Colour (0xff14141a).withAlpha (0.25f));
        g.strokePath (pointer, roundStroke (w + 1.4f));
        g.setColour (juce::Colour (0xff0c0c0e));
        g.strokePath (pointer, roundStroke (w));

        // c2 offsets a thin highlight line to one side of the pointer, by half its width plus 0.9
        // px along −n.
        const auto c2 = c - n * (w / 2.0f + 0.9f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawLine ({ c2 + u * (0.16f * r), c2 + u * (r - 3.6f) }, 0.7f);
    }

    /** What the instrument and studio dials read of their knob. */
    struct DialFrame
    {
        // radius is half the dial area's width, so a non-square dial area is sized by its width
        // alone.
        explicit DialFrame (const Knob& knob)
            : palette (currentPalette())
            , radius (knob.getDialArea().getWidth() / 2.0f)
            , centre (knob.getDialArea().getCentre())
            , hover (knob.hoverAnim.current)
            , drag (knob.dragAnim.current)
        {
        }

        // Holds a reference to the palette returned by currentPalette(), so a frame is valid only
        // while that palette object lives.
        const Palette& palette;
        const float radius;
        const juce::Point<float> centre;
        const float hover, drag;
    };

    /** The instrument dial's eleven dots, lit in the on colour over the range from the knob's origin to
        its value. */
    void paintInstrumentTicks (juce::Graphics& g, const DialFrame& f, const Knob& knob, juce::Colour on)
    {
        const auto& p = f.palette;
        const auto R = f.radius;
        const auto v = finiteOrZero (knob.valueAnim.current);
        // The lit range spans from origin to the value in whichever order: unipolar knobs light
        // from 0, bipolar ones from the centre, 0.5. E.g. bipolar at v = 0.3 lights t from 0.3 to
        // 0.5, which is dots k = 3, 4 and 5.
        const auto origin = knob.style == Knob::Style::bipolar ? 0.5f : 0.0f;
        const auto litFrom = juce::jmin (v, origin), litTo = juce::jmax (v, origin);

        for (int k = 0; k <= 10; ++k)
        {
            const auto t = 0.1f * (float) k;
            // How far dot t lies outside the lit range; 0 when inside.
            const auto outside = t < litFrom ? litFrom - t : (t > litTo ? t - litTo : 0.0f);
            // Dots fade out over 0.05 past the range: a dot 0.025 outside is half lit, one 0.05 or
            // more outside is fully off. Dots are 0.1 apart, so at most one dot on each end is
            // partly lit.
            const auto lit = juce::jlimit (0.0f, 1.0f, 1.0f - outside / 0.05f);
            const auto major = k % 5 == 0;
            // Major dots are 0.068 R with a 3.4-px minimum; minor dots are 0.05 R with a 2.6-px
            // minimum.
            const auto z = major ? juce::jmax (3.4f, 0.068f * R) : juce::jmax (2.6f, 0.05f * R);
            // Unlit dots move toward textSecondary as hover or drag rises, a mix of 0.18 at rest
            // up to 0.40.
            const auto off = p.textQuaternary.interpolatedWith (p.textSecondary,
                                                                0.18f + 0.22f * juce::jmax (f.hover, f.drag));
            g.setColour (off.interpolatedWith (on, lit));
            // Each dot's centre is placed so its outer edge sits 0.5 px inside the dial radius.
            g.fillEllipse (
                circleAround (f.centre + along ((t * 270.0f - 135.0f) * degrees) * (R - z / 2.0f - 0.5f), z));
        }
    }
} // namespace

void paintVeskDial (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool ticks,
                    float hover)
{
    // s is physical pixels per logical unit, floored at 0.5.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    // Centre and radius are snapped to whole physical pixels. E.g. s = 2 and centre.x = 10.3 give
    // 20.6 → 21 → 10.5. The radius keeps at least one physical pixel.
    const juce::Point<float> c (std::round (centre.x * s) / s, std::round (centre.y * s) / s);
    const auto r = juce::jmax (std::round (radius * s), 1.0f) / s;

    // The value is clamped to 0..1, then mapped: 0 → -135 degrees, 0.5 → 0, 1 → +135.
    const auto theta = (juce::jlimit (0.0f, 1.0f, finiteOrZero (value)) * 270.0f - 135.0f) * degrees;
    // Wall depth is 0.16 r, at least 3 px.
    const auto depth = juce::jmax (3.0f, 0.16f * r);
    const auto u = along (theta);
    // n is perpendicular to u = (sin, −cos): it is u turned a quarter turn clockwise on screen.
    const juce::Point<float> n (std::cos (theta), std::sin (theta));

    // Painted first, so the body and its shadow cover the dots where they overlap.
    if (ticks)
        paintVeskTicks (g, c, r, depth);

    paintVeskBody (g, c, r, depth);
    paintVeskGroove (g, c, r, u, n);
    paintVeskPointer (g, c, r, u, n, hover);
}

void paintInstrumentDial (juce::Graphics& g, const Knob& knob, float angle)
{
    const DialFrame f (knob);
    const auto& p = f.palette;
    const auto R = f.radius;
    const auto c = f.centre;
    const auto h = f.hover;
    const auto q = f.drag;
    const auto u = along (finiteOrZero (angle));
    // Size picks colours and proportions below; medium is the case where both flags are false.
    const auto large = knob.size == Knob::Size::large, small = knob.size == Knob::Size::small;

    // A per-knob accent override wins over the palette accent.
    const auto ink = lightInk (knob.accentOverride.value_or (p.accent));
    // Large knobs light their dots in a darker ink; the other sizes use the text colour.
    paintInstrumentTicks (g, f, knob, large ? ink.darker (0.2f) : p.text);

    // Cap radius a is 0.7 R for small knobs and 0.75 R otherwise, leaving the outer ring for the
    // dots.
    const auto a = small ? 0.7f * R : 0.75f * R;
    const auto body = circleAround (c, 2.0f * a);
    // Large caps take the accent ink, small ones surface4 and medium ones a light text tone. Each
    // moves slightly toward white, or toward textSecondary for medium, on hover.
    const auto base = large ? ink.interpolatedWith (juce::Colours::white, 0.08f * h)
                            : (small ? p.surface4.interpolatedWith (juce::Colours::white, 0.08f * h)
                                     : p.text.brighter (0.03f).interpolatedWith (p.textSecondary, 0.08f * h));
    // Shadow offset grows with hover and shrinks with drag. It is 0.06 a, at least 1.5, scaled by
    // 1 + 0.3 h − 0.45 q. E.g. a = 30 gives 1.8 at rest, 2.34 hovered, 1.53 hovered and dragged.
    const auto lift = (1.0f + 0.3f * h - 0.45f * q) * juce::jmax (1.5f, 0.06f * a);

    // A wide faint shadow at 1.8× the lift, then a tighter, darker one under the cap.
    g.setColour (juce::Colours::black.withAlpha (0.07f));
    g.fillEllipse (circle (c.x - a - 1.5f, c.y - a - 1.5f + 1.8f * lift, 2.0f * a + 3.0f));
    g.setColour (juce::Colours::black.withAlpha (small ? 0.24f : 0.17f));
    g.fillEllipse (circle (c.x - a, c.y - a + lift, 2.0f * a));

    // A vertical fill, lighter at the top of the cap and darker at the bottom.
    g.setGradientFill (
        { base.interpolatedWith (juce::Colours::white, large ? 0.12f : (small ? 0.35f : 0.07f)), c.x, c.y - a,
          base.darker (small ? 0.05f : 0.08f), c.x, c.y + a, false });
    g.fillEllipse (body);

    // The upper rim catches light that fades out by the centre line; the next stroke darkens the
    // lower rim in the same way.
    g.setGradientFill ({ juce::Colours::white.withAlpha (large ? 0.35f : (small ? 0.9f : 0.16f)), c.x,
                         c.y - a, juce::Colours::white.withAlpha (0.0f), c.x, c.y, false });
    g.drawEllipse (circle (c.x - a + 0.75f, c.y - a + 0.75f, 2.0f * a - 1.5f), 1.0f);

    g.setGradientFill ({ juce::Colours::black.withAlpha (0.0f), c.x, c.y,
                         juce::Colours::black.withAlpha (small ? 0.28f : 0.22f), c.x, c.y + a, false });
    g.drawEllipse (circle (c.x - a + 0.5f, c.y - a + 0.5f, 2.0f * a - 1.0f), 1.0f);

    // A faint inner ring at 0.85 a, dark on small caps and light on the others.
    g.setColour ((small ? juce::Colours::black : juce::Colours::white).withAlpha (large ? 0.16f : 0.08f));
    g.drawEllipse (circleAround (c, 1.7f * a), 1.0f);

    const auto pw = juce::jmax (2.5f, 0.095f * a);
    g.setColour (knob.size == Knob::Size::medium ? p.surface4 : p.text);
    // Runs from 0.3 a to 0.85 pw inside the cap edge. With the round cap adding pw/2, the tip
    // stays 0.35 pw inside.
    g.strokePath (line (c + u * (0.3f * a), c + u * (a - 0.85f * pw)), roundStroke (pw));

    // The focus ring sits 4.5 px outside the cap.
    if (knob.hasKeyboardFocus (false))
    {
        g.setColour (p.text);
        g.drawEllipse (circleAround (c, 2.0f * a + 9.0f), 2.0f);
    }
}

void paintStudioDial (juce::Graphics& g, const Knob& knob, float angle)
{
    const DialFrame f (knob);
    const auto& p = f.palette;
    const auto R = f.radius;
    const auto c = f.centre;
    const auto h = f.hover;
    const auto q = f.drag;
    const auto theta = finiteOrZero (angle);
    const auto u = along (theta);
    const auto accent = knob.accentOverride.value_or (p.accent);
    // k is the arc radius, cap the inner cap's radius and t the arc thickness, 0.095 R with a
    // 2.5-px minimum.
    const auto k = 0.86f * R, cap = 0.64f * R, t = juce::jmax (2.5f, 0.095f * R);
    // The arc starts at the top for bipolar knobs and at the -135-degree minimum otherwise.
    const auto origin = knob.style == Knob::Style::bipolar ? 0.0f : -135.0f * degrees;

    // A soft shadow under the whole dial, offset slightly down.
    g.setGradientFill (radial (juce::Colours::black.withAlpha (0.55f), { c.x, c.y + 0.12f * R },
                               juce::Colours::transparentBlack, { c.x, c.y + 1.05f * R }));
    g.fillEllipse (circleAround ({ c.x, c.y + 0.1f * R }, 2.2f * R));

    g.setColour (juce::Colours::white.withAlpha (0.06f + 0.03f * h));
    // A faint full-sweep track, brightened a little by hover.
    g.strokePath (makeArcPath (c, k, -135.0f * degrees, 135.0f * degrees), roundStroke (t));

    // The value arc is skipped when the angle is within 0.001 rad of its origin, so no zero-length
    // arc is stroked.
    if (std::abs (theta - origin) > 0.001f)
    {
        // The arc runs from the smaller to the larger angle, so values on either side of a bipolar
        // origin both draw forward.
        const auto arc = makeArcPath (c, k, juce::jmin (theta, origin), juce::jmax (theta, origin));
        // Runs diagonally from secondary at bottom-left to primary at top-right.
        const juce::ColourGradient fill (accent.secondary, c.x - R, c.y + R, accent.primary, c.x + R, c.y - R,
                                         false);
        const auto glow = 0.1f + 0.1f * h + 0.15f * q;
        g.setGradientFill (fill);
        // Three glow passes with widths 3.7 t, 2.8 t and 1.9 t, at opacities glow/3, glow/2 and
        // glow. E.g. at rest glow = 0.1, giving about 0.033, 0.05 and 0.1.
        for (const auto layer : { 3.0f, 2.0f, 1.0f })
        {
            g.setOpacity (glow / layer);
            g.strokePath (arc, roundStroke ((1.0f + 0.9f * layer) * t));
        }
        // Opacity goes back to 1 for the solid arc on top of the glow.
        g.setOpacity (1.0f);
        g.strokePath (arc, roundStroke (t));
    }

    // The cap is drawn after the arc and covers the dial's centre.
    g.setGradientFill (
        { p.surface6.brighter (0.05f + 0.1f * h), c.x, c.y - cap, p.surface1, c.x, c.y + cap, false });
    g.fillEllipse (circleAround (c, 2.0f * cap));
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.16f), c.x, c.y - cap,
                         juce::Colours::white.withAlpha (0.0f), c.x, c.y, false });
    g.drawEllipse (circle (c.x - cap + 0.5f, c.y - cap + 0.5f, 2.0f * cap - 1.0f), 1.0f);

    g.setColour (p.text.withAlpha (0.92f));
    // A short pointer line on the cap, from 0.38 to 0.82 of its radius.
    g.drawLine ({ c + u * (0.38f * cap), c + u * (0.82f * cap) }, juce::jmax (2.0f, 0.07f * R));

    // A dot at the value's end of the arc: a translucent accent halo, stronger while dragging,
    // with a white core half its size.
    const auto end = c + u * k;
    g.setColour (accent.primary.withAlpha (0.25f + 0.25f * q));
    g.fillEllipse (circleAround (end, 2.48f * t));
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.fillEllipse (circleAround (end, 1.24f * t));

    // The focus ring sits 4 px outside the cap.
    if (knob.hasKeyboardFocus (false))
    {
        g.setColour (accent.primary.withAlpha (0.8f));
        g.drawEllipse (circleAround (c, 2.0f * cap + 8.0f), 1.5f);
    }
}
} // namespace tamber
