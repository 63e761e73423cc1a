#include "editor/PhysicalPixelCopy.h"

#include <cmath>

namespace tamber
{
namespace
{
    /** What the software renderer's current state holds. JUCE keeps it in a protected member; a pointer to
        that member, formed in this never-constructed subclass, reads it from any software renderer.
    */
    struct SoftwareRendererState : juce::LowLevelGraphicsSoftwareRenderer
    {
        using State = juce::RenderingHelpers::SoftwareRendererSavedState;

        static const State* of (juce::LowLevelGraphicsContext& context)
        {
            auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);
            if (renderer == nullptr)
                return nullptr;
            constexpr auto states = &SoftwareRendererState::stack;
            return (renderer->*states).operator->();
        }
    };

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

    bool isWhole (float v) { return std::floor (v) == v; }
} // namespace

void PhysicalPixelCopy::reset()
{
    source = {};
    copy = {};
}

void PhysicalPixelCopy::draw (juce::Graphics& g, const juce::Image& image,
                              const juce::AffineTransform& transform)
{
    const auto* state = SoftwareRendererState::of (g.getInternalContext());
    const auto toDevice = state != nullptr ? state->transform.getTransform() : juce::AffineTransform();
    const auto device = transform.followedBy (toDevice);

    if (state == nullptr || ! image.isValid() || state->fillType.colour.getAlpha() != 255 ||
        toDevice.isSingularity() || device.isSingularity() ||
        blitsAsItIs (device, state->interpolationQuality))
    {
        reset();
        g.drawImageTransformed (image, transform, false);
        return;
    }

    // The copy holds the image as it lands within its whole pixels; it is blitted at those.
    const auto wholeX = std::floor (device.getTranslationX()), wholeY = std::floor (device.getTranslationY());
    const auto placed = device.translated (-wholeX, -wholeY);
    const auto resampling = (int) state->interpolationQuality;

    if (! (image == source && placed == placement && resampling == quality && copy.isValid()))
    {
        const auto landed = image.getBounds().toFloat().transformedBy (placed);
        const auto area = landed.getSmallestIntegerContainer();

        // An opaque image that covers whole pixels keeps its format; anything with partly covered pixels
        // at its edges needs the alpha channel to carry them.
        const auto covers = placed.mat01 == 0.0f && placed.mat10 == 0.0f && isWhole (landed.getX()) &&
                            isWhole (landed.getY()) && isWhole (landed.getRight()) &&
                            isWhole (landed.getBottom());
        const auto format =
            image.getFormat() == juce::Image::RGB && covers ? juce::Image::RGB : juce::Image::ARGB;

        // Rendered with a pixel to spare on every side: JUCE's edge tables lose a little coverage along
        // the edges of the image they draw into, which a drawing inside a larger image never meets.
        const juce::Image canvas (format, area.getWidth() + 2, area.getHeight() + 2, true);
        {
            juce::Graphics cg (canvas);
            cg.setImageResamplingQuality (state->interpolationQuality);
            cg.drawImageTransformed (
                image, placed.translated ((float) (1 - area.getX()), (float) (1 - area.getY())), false);
        }
        copy = canvas.getClippedImage (area.withPosition (1, 1));
        source = image;
        placement = placed;
        origin = area.getPosition();
        quality = resampling;
        ++copiesMade;
    }

    // Low quality makes JUCE round the (nearly whole) translation to whole pixels and blit.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (
        copy,
        juce::AffineTransform::translation (wholeX + (float) origin.x, wholeY + (float) origin.y)
            .followedBy (toDevice.inverted()),
        false);
}
} // namespace tamber
