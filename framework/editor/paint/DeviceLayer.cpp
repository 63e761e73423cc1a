#include "editor/paint/DeviceLayer.h"

#include "editor/paint/ClipRectanglePainting.h"
#include "editor/platform/DevicePixelImages.h"

namespace tamber
{
void DeviceLayer::reset()
{
    image = {};
    paintedKey = {};
}

juce::Image DeviceLayer::paintCanvas (const RendererState& state, juce::Rectangle<int> area,
                                      juce::Rectangle<int> pixels, juce::Image::PixelFormat format,
                                      const std::function<void (juce::Graphics&)>& paintLayer)
{
    // The canvas starts on even device pixels at least one pixel before the area: the layer is then
    // painted as in place but for a shift by an even number of pixels, under which JUCE's
    // round-half-to-even rounding of device coordinates (glyph baselines) gives the same pixels; and
    // the area never touches the canvas's edges, along which JUCE's edge tables lose a little
    // coverage.
    const auto even = [] (int v) { return v - (((v % 2) + 2) % 2); };
    const juce::Point<int> canvasOrigin (even (pixels.getX() - 1), even (pixels.getY() - 1));
    const auto inCanvas = pixels - canvasOrigin;

    const juce::Image canvas (format, inCanvas.getRight() + 1, inCanvas.getBottom() + 1, true);
    {
        juce::Graphics lg (canvas);
        lg.addTransform (state.toDevice.translated ((float) -canvasOrigin.x, (float) -canvasOrigin.y));
        lg.reduceClipRegion (area);
        lg.setImageResamplingQuality (state.quality);
        paintLayer (lg);
    }
    return canvas.getClippedImage (inCanvas);
}

void DeviceLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& key, bool opaque,
                        const std::function<void (juce::Graphics&)>& paintLayer)
{
    if (! g.clipRegionIntersects (area))
        return;

    const auto state = softwareRendererState (g);
    if (! state || state->toDevice.isSingularity())
    {
        reset();
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        paintLayer (g);
        return;
    }

    const auto landed = area.toFloat().transformedBy (state->toDevice);
    const auto pixels = landed.getSmallestIntegerContainer();
    const auto placed = state->toDevice.translated ((float) -pixels.getX(), (float) -pixels.getY());

    // An opaque layer that covers whole pixels keeps no alpha channel where its target has none, and is
    // copied rather than blended.
    const auto whole =
        state->toDevice.mat01 == 0.0f && state->toDevice.mat10 == 0.0f && landed == pixels.toFloat();
    const auto copied = opaque && whole;
    const auto format =
        copied && state->target.getFormat() != juce::Image::ARGB ? juce::Image::RGB : juce::Image::ARGB;

    // Reused where it lands as it did before, or an even number of pixels away (see below).
    const auto evenShift =
        (pixels.getX() - devicePixels.getX()) % 2 == 0 && (pixels.getY() - devicePixels.getY()) % 2 == 0;
    if (! (image.isValid() && key == paintedKey && placed == placement && evenShift &&
           image.getFormat() == format))
    {
        image = paintCanvas (*state, area, pixels, format, paintLayer);
        paintedKey = key;
        placement = placed;
        ++paintCount;
    }
    devicePixels = pixels;

    // Opaque black brush: the blit carries the layer as it is.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setColour (juce::Colours::black);
    if (! (copied && copyOpaqueAtDevicePixel (g, *state, image, devicePixels.getPosition())))
        blitAtDevicePixel (g, *state, image, devicePixels.getPosition());
}
} // namespace tamber
