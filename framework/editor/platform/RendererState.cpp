/*
 * Reads JUCE 7.0's software-renderer internals to expose the current saved state: its transform,
 * resampling quality, target image and rectangle-list clip. Every accessor goes through
 * SoftwareRendererAccess::state. That returns null when the context is not a
 * LowLevelGraphicsSoftwareRenderer, and callers turn the null into nullopt or null.
 */
#include "editor/platform/RendererState.h"

// JUCE 7.0's internals, read here: LowLevelGraphicsSoftwareRenderer's protected `stack` and the clip
// class ClipRegions<SoftwareRendererSavedState>::RectangleListRegion (juce_RenderingHelpers.h).
static_assert (
    JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0,
    "After a JUCE upgrade, check that LowLevelGraphicsSoftwareRenderer still keeps its states in "
    "the protected member `stack` and its rectangle-list clip as ClipRegions<...>::RectangleListRegion "
    "(juce_RenderingHelpers.h), adapt RendererState.cpp, and run the RendererState tests");

namespace tamber
{
namespace
{
    using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;

    /** JUCE keeps the renderer's state in a protected member; a pointer to that member, formed in this
        never-constructed subclass, reads it from any software renderer.
    */
    struct SoftwareRendererAccess : juce::LowLevelGraphicsSoftwareRenderer
    {
        static const SavedState* state (juce::Graphics& g)
        {
            // Any other low-level context fails the cast and yields null, which every caller
            // treats as painting the plain way.
            auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
            if (renderer == nullptr)
                return nullptr;
            // A pointer to the protected member, formed inside the subclass, may be applied to a
            // base-class renderer, whereas naming renderer->stack directly would not compile here.
            constexpr auto states = &SoftwareRendererAccess::stack;
            // The stack's operator-> yields the state currently in effect, the one painting now.
            return (renderer->*states).operator->();
        }
    };
} // namespace

std::optional<RendererState> softwareRendererState (juce::Graphics& g)
{
    const auto* state = SoftwareRendererAccess::state (g);
    if (state == nullptr)
        return std::nullopt;
    // Copies the transform, quality and image, so the result stays valid after the renderer's
    // state changes.
    return RendererState { state->transform.getTransform(), state->interpolationQuality, state->image };
}

std::optional<juce::RectangleList<int>> deviceClipRectangles (juce::Graphics& g)
{
    // Copies the list so it survives later clip changes, unlike deviceClipRectangleList's pointer.
    if (const auto* list = deviceClipRectangleList (g))
        return *list;
    return std::nullopt;
}

const juce::RectangleList<int>* deviceClipRectangleList (juce::Graphics& g)
{
    using Regions = juce::RenderingHelpers::ClipRegions<SavedState>;
    const auto* state = SoftwareRendererAccess::state (g);
    // A renderer without a clip region yields null as well.
    if (state == nullptr || state->clip == nullptr)
        return nullptr;
    // Only a rectangle-list clip qualifies. Any other clip region fails the cast, so callers fall
    // back to ordinary painting.
    if (const auto* list = dynamic_cast<const Regions::RectangleListRegion*> (state->clip.get()))
        return &list->clip;
    return nullptr;
}

const SavedState* softwareRendererSavedState (juce::Graphics& g) { return SoftwareRendererAccess::state (g); }
} // namespace tamber
