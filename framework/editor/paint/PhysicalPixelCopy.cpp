#include "editor/paint/PhysicalPixelCopy.h"

#include "editor/paint/ClipRectanglePainting.h"

#include <cmath>

namespace tamber
{
namespace
{
    /** JUCE's test for a blit: a translation (within 0.002) by whole pixels, or by less than 1/8 px more
        unless the quality is low, which rounds to the nearest pixel.
    */
    bool blitsAsItIs (const juce::AffineTransform& t, juce::Graphics::ResamplingQuality quality)
    {
        const auto near = [] (float a, float b) { return std::abs (a - b) <= 0.002f; };
        if (! (near (t.mat00, 1.0f) && near (t.mat01, 0.0f) && near (t.mat10, 0.0f) && near (t.mat11, 1.0f)))
            return false;
        const auto tx = (int) (t.getTranslationX() * 256.0f), ty = (int) (t.getTranslationY() * 256.0f);
        return quality == juce::Graphics::lowResamplingQuality || ((tx | ty) & 224) == 0;
    }
} // namespace

PhysicalPixelCopy::PhysicalPixelCopy (int maximum)
    : maximumPlacements ((size_t) juce::jmax (1, maximum))
{
}

void PhysicalPixelCopy::reset()
{
    source = {};
    lastCopy = {};
    placements.clear();
    oldest = 0;
}

const PhysicalPixelCopy::Placement& PhysicalPixelCopy::placementFor (const juce::Image& image,
                                                                     const juce::AffineTransform& placed,
                                                                     juce::Graphics::ResamplingQuality q)
{
    if (! (image == source && (int) q == quality))
    {
        reset();
        source = image;
        quality = (int) q;
    }

    for (const auto& p : placements)
        if (p.toDevice == placed)
            return p;

    const auto landed = image.getBounds().toFloat().transformedBy (placed);
    const auto area = landed.getSmallestIntegerContainer();

    // An opaque image that covers whole pixels keeps its format; one with partly covered pixels at its
    // edges needs the alpha channel to carry them.
    const auto covers = placed.mat01 == 0.0f && placed.mat10 == 0.0f && liesOnWholeUnits (landed);
    const auto format =
        image.getFormat() == juce::Image::RGB && covers ? juce::Image::RGB : juce::Image::ARGB;

    // Rendered with a pixel to spare on every side: JUCE's edge tables lose a little coverage along the
    // edges of the image they draw into, which a drawing inside a larger image never meets.
    const juce::Image canvas (format, area.getWidth() + 2, area.getHeight() + 2, true);
    {
        juce::Graphics cg (canvas);
        cg.setImageResamplingQuality (q);
        cg.drawImageTransformed (
            image, placed.translated ((float) (1 - area.getX()), (float) (1 - area.getY())), false);
    }

    Placement made { placed, area.getPosition(), canvas.getClippedImage (area.withPosition (1, 1)) };
    ++copiesMade;
    if (placements.size() < maximumPlacements)
    {
        placements.push_back (std::move (made));
        return placements.back();
    }
    auto& replaced = placements[oldest];
    oldest = (oldest + 1) % placements.size();
    replaced = std::move (made);
    return replaced;
}

void PhysicalPixelCopy::draw (juce::Graphics& g, const juce::Image& image,
                              const juce::AffineTransform& transform)
{
    // What lies outside the clip is never drawn, so it makes no copy either.
    if (! image.isValid() ||
        ! g.clipRegionIntersects (
            image.getBounds().toFloat().transformedBy (transform).getSmallestIntegerContainer()))
        return;

    const auto state = softwareRendererState (g);
    const auto device = transform.followedBy (state ? state->toDevice : juce::AffineTransform());

    if (! state || state->toDevice.isSingularity() || device.isSingularity())
    {
        reset();
        g.drawImageTransformed (image, transform, false);
        return;
    }

    if (blitsAsItIs (device, state->quality))
    {
        // At the pixel JUCE's blit rounds to, a clip rectangle at a time.
        reset();
        const auto rounded = [] (float v) { return ((int) (v * 256.0f) + 128) >> 8; };
        blitAtDevicePixel (g, *state, image,
                           { rounded (device.getTranslationX()), rounded (device.getTranslationY()) });
        return;
    }

    // The copy holds the image as it lands within its whole pixels; it is blitted at those.
    const auto wholeX = std::floor (device.getTranslationX()), wholeY = std::floor (device.getTranslationY());
    const auto& placement = placementFor (image, device.translated (-wholeX, -wholeY), state->quality);
    lastCopy = placement.copy;

    // At the brush's opacity, as the transformed image would be.
    blitAtDevicePixel (g, *state, lastCopy,
                       { (int) wholeX + placement.origin.x, (int) wholeY + placement.origin.y });
}
} // namespace tamber
