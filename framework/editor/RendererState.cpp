#include "editor/RendererState.h"

#include <cmath>

namespace tamber
{
namespace
{
    /** JUCE keeps the renderer's state in a protected member; a pointer to that member, formed in this
        never-constructed subclass, reads it from any software renderer.
    */
    struct SoftwareRendererAccess : juce::LowLevelGraphicsSoftwareRenderer
    {
        static const juce::RenderingHelpers::SoftwareRendererSavedState*
        state (juce::LowLevelGraphicsContext& c)
        {
            auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&c);
            if (renderer == nullptr)
                return nullptr;
            constexpr auto states = &SoftwareRendererAccess::stack;
            return (renderer->*states).operator->();
        }
    };

    bool isWhole (float v) { return std::floor (v) == v; }
} // namespace

std::optional<RendererState> softwareRendererState (juce::Graphics& g)
{
    const auto* state = SoftwareRendererAccess::state (g.getInternalContext());
    if (state == nullptr)
        return std::nullopt;
    return RendererState { state->transform.getTransform(), state->interpolationQuality };
}

bool mapsOntoWholePixels (const juce::AffineTransform& t)
{
    return t.mat01 == 0.0f && t.mat10 == 0.0f && isWhole (t.mat00) && isWhole (t.mat11) &&
           isWhole (t.mat02) && isWhole (t.mat12);
}
} // namespace tamber
