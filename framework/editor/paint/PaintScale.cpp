/*
 * Scale helpers for images rendered ahead at physical-pixel resolution: stablePaintScale freezes
 * the scale on the nearest LiveResizeScale ancestor during a live resize, expectedPaintScale
 * predicts it before painting, and snapToPhysicalPixels draws at a transform that lands image
 * pixels on device pixels.
 */
#include "editor/paint/PaintScale.h"

#include "editor/paint/LiveResizeScale.h"

#include <cmath>

namespace tamber
{
float stablePaintScale (juce::Graphics& g, const juce::Component& component, float minimum, float maximum)
{
    const auto s = juce::jlimit (minimum, maximum, g.getInternalContext().getPhysicalPixelScaleFactor());

    auto* editor = component.findParentComponentOfClass<LiveResizeScale>();
    if (editor == nullptr)
        return s;

    // Records the current scale unless a resize is live and a scale is already recorded, so the
    // first paint records a scale even mid-resize.
    if (! (editor->liveResize && editor->paintScale > 0.0f))
        editor->paintScale = s;
    // Clamped again because the recorded scale may have been stored by a caller with other bounds.
    return juce::jlimit (minimum, maximum, editor->paintScale);
}

float expectedPaintScale (const juce::Component& component, float minimum, float maximum)
{
    const auto* peer = component.getPeer();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // The peer's platform scale comes first, then the primary display's, then 1 when neither
    // exists.
    const auto displayScale = peer != nullptr      ? (float) peer->getPlatformScaleFactor()
                              : display != nullptr ? (float) display->scale
                                                   : 1.0f;
    return juce::jlimit (minimum, maximum,
                         juce::Component::getApproximateScaleFactorForComponent (&component) * displayScale);
}

bool isAwaitingFirstPaint (const juce::Component& component)
{
    return ! component.isShowing() && ! component.getLocalBounds().isEmpty();
}

namespace
{
    // Rounds the image's top-left, taken in top-level coordinates, to a multiple of 1 / scale: at
    // scale 2, 10.3 becomes round (20.6) / 2 = 10.5; the origin is then subtracted again, and the
    // 1 / scale factor maps image pixels to component units.
    juce::AffineTransform snapTransform (const juce::Component& component, juce::Point<float> position,
                                         float scale)
    {
        const auto* top = component.getTopLevelComponent();
        const auto origin =
            top != nullptr ? top->getLocalPoint (&component, juce::Point<float>()) : juce::Point<float>();

        const auto snap = [scale] (float v) { return std::round (v * scale) / scale; };
        return juce::AffineTransform::scale (1.0f / scale)
            .translated (snap (origin.x + position.x) - origin.x, snap (origin.y + position.y) - origin.y);
    }
} // namespace

void snapToPhysicalPixels (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                           juce::Point<float> position, float scale)
{
    // False draws the image's own colours, not the current brush through its alpha.
    g.drawImageTransformed (image, snapTransform (component, position, scale), false);
}

void snapToPhysicalPixels (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                           juce::Point<float> position, float scale, PhysicalPixelCopy& copy)
{
    copy.draw (g, image, snapTransform (component, position, scale));
}
} // namespace tamber
