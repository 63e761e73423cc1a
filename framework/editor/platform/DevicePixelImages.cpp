/*
 * Writes images straight into the software renderer's target bitmap instead of going through
 * JUCE's per-pixel image fill. Each function first checks the renderer's saved state, its
 * rectangle-list clip and the brush. It then clips the image to the target, then to each clip
 * rectangle, and offsets source coordinates by the device position. The copy variant moves rows
 * with memcpy; the blend variant hands each row to blendRun. Both return false before touching any
 * pixel when a check fails.
 */
#include "editor/platform/DevicePixelImages.h"

#include "editor/platform/PixelRuns.h"

#include <cstring>

namespace tamber
{
bool copyOpaqueAtDevicePixel (juce::Graphics& g, const RendererState& state, const juce::Image& image,
                              juce::Point<int> devicePosition)
{
    const auto* renderer = softwareRendererSavedState (g);
    // A brush alpha below 0xff would make JUCE fade the image, which a plain copy cannot
    // reproduce. SingleChannel images are excluded even when the target's format matches.
    if (renderer == nullptr || ! state.target.isValid() || image.getFormat() != state.target.getFormat() ||
        image.getFormat() == juce::Image::SingleChannel || renderer->fillType.colour.getAlpha() != 0xff)
        return false;
    const auto* rectangles = deviceClipRectangleList (g);
    if (rectangles == nullptr)
        return false;

    // Example: a 100x50 image at device (-10, 5) on a 200x200 target gives area (0, 5, 90, 50).
    // Its rows are read from source x = 0 - (-10) = 10.
    const auto area = (image.getBounds() + devicePosition).getIntersection (state.target.getBounds());
    juce::Image::BitmapData to (state.target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    for (const auto& r : *rectangles)
    {
        const auto part = r.getIntersection (area);
        if (part.isEmpty())
            continue;
        // Same format on both sides, so the target's pixel stride also gives the source row's byte
        // count.
        const auto bytes = (size_t) (part.getWidth() * to.pixelStride);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (part.getX(), y),
                         from.getPixelPointer (part.getX() - devicePosition.x, y - devicePosition.y), bytes);
    }
    return true;
}

bool blendAtDevicePixel (juce::Graphics& g, const RendererState& state, const juce::Image& image,
                         juce::Point<int> devicePosition)
{
    const auto* renderer = softwareRendererSavedState (g);
    const auto* rectangles = deviceClipRectangleList (g);
    if (renderer == nullptr || rectangles == nullptr || renderer->fillType.colour.getAlpha() != 0xff ||
        ! state.target.isValid() || state.target.getFormat() != juce::Image::ARGB ||
        image.getFormat() != juce::Image::ARGB)
        return false;

    const auto area = (image.getBounds() + devicePosition).getIntersection (state.target.getBounds());
    juce::Image::BitmapData to (state.target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    // blendRun works on packed PixelARGB arrays, so both bitmaps must use four bytes a pixel.
    // Failing here still leaves the target untouched.
    if (to.pixelStride != 4 || from.pixelStride != 4)
        return false;
    for (const auto& r : *rectangles)
        if (const auto part = r.getIntersection (area); ! part.isEmpty())
            for (int y = part.getY(); y < part.getBottom(); ++y)
                blendRun (reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (part.getX(), y)),
                          reinterpret_cast<const juce::PixelARGB*> (
                              from.getPixelPointer (part.getX() - devicePosition.x, y - devicePosition.y)),
                          part.getWidth());
    return true;
}
} // namespace tamber
