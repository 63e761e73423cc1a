/*
 * Turns the parameter tree into the saved form and back. Saving copies the tree, rewrites the
 * autoRelease value from the live release parameter, appends the A/B slot and stamps both
 * versions. Loading parses the block and checks its root; the caller migrates from savedVersion.
 * completeSavedTree then drops unusable values, fills in defaults, applies autoRelease, strips the
 * version properties and detaches the A/B slot for the caller.
 */
#include "processor/PluginState.h"

#include "processor/AutoRelease.h"
#include "processor/ProductInfo.h"
#include "processor/StateIds.h"
#include "processor/UntrustedXml.h"

#include <cmath>

namespace tamber::PluginState
{
namespace
{
    // States older than this were never written; a lower stored version is read as this one, so
    // that a damaged number cannot run the migration hook billions of times.
    constexpr int oldestVersion = -16;

    /** The "release" parameter of a product that also has "autoRelease"; null for other products. */
    juce::RangedAudioParameter* autoReleasedParameter (const juce::AudioProcessorValueTreeState& apvts)
    {
        // Products without an autoRelease parameter skip the release handling entirely.
        if (apvts.getParameter (AutoRelease::autoReleaseId) == nullptr)
            return nullptr;

        // Null also when the release parameter is missing or is not a ranged parameter.
        return dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (AutoRelease::releaseId));
    }

    void dropUnusableValues (juce::ValueTree& tree)
    {
        // Walks backwards so that removing child i leaves the indices still to visit unchanged.
        for (auto i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);
            if (! child.hasType (StateIds::param))
                continue;

            const auto* value = child.getPropertyPointer (StateIds::value);
            // A child with no value, or one whose number is NaN or infinite, is removed whole;
            // addMissingDefaults then gives that parameter its default.
            if (value == nullptr || ! std::isfinite ((double) *value))
                tree.removeChild (i, nullptr);
        }
    }

    void addMissingDefaults (juce::ValueTree& tree, const juce::AudioProcessor& processor)
    {
        for (auto* p : processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            // Parameters that are not ranged are skipped, and a parameter that already has a child
            // keeps its saved value.
            if (parameter == nullptr ||
                tree.getChildWithProperty (StateIds::id, parameter->paramID).isValid())
                continue;

            juce::ValueTree child (StateIds::param);
            child.setProperty (StateIds::id, parameter->paramID, nullptr);
            // The tree holds plain values, so the normalised default is converted back to the
            // range's units.
            child.setProperty (StateIds::value, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                               nullptr);
            tree.appendChild (child, nullptr);
        }
    }

    /** A saved "autoRelease" that is on brings "release" to its minimum. */
    void applyAutoRelease (juce::ValueTree& tree, const juce::RangedAudioParameter& release)
    {
        const auto autoRelease = tree.getChildWithProperty (StateIds::id, AutoRelease::autoReleaseId);
        auto releaseChild = tree.getChildWithProperty (StateIds::id, AutoRelease::releaseId);

        // Both children must be present; release's saved plain value is normalised before the
        // check.
        if (autoRelease.isValid() && releaseChild.isValid() &&
            AutoRelease::movesReleaseToMinimum (
                (double) autoRelease[StateIds::value],
                release.convertTo0to1 ((float) releaseChild[StateIds::value])))
            releaseChild.setProperty (StateIds::value, release.convertFrom0to1 (0.0f), nullptr);
    }
} // namespace

juce::ValueTree createSavedTree (juce::AudioProcessorValueTreeState& apvts, const ABCompare& abCompare)
{
    auto state = apvts.copyState();

    if (const auto* release = autoReleasedParameter (apvts))
    {
        auto child = state.getChildWithProperty (StateIds::id, AutoRelease::autoReleaseId);
        // The copied value is overwritten with AutoRelease::storedFor of release's current
        // normalised value.
        if (child.isValid())
            child.setProperty (StateIds::value, AutoRelease::storedFor (release->getValue()), nullptr);
    }

    // Appended after the copy, so the slot is the tree's last child.
    state.appendChild (abCompare.createStateTree(), nullptr);
    state.setProperty (StateIds::stateVersion, currentVersion, nullptr);
    state.setProperty (StateIds::savedBy, productInfo().version, nullptr);
    return state;
}

juce::ValueTree readSavedTree (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromStateBlock (data, sizeInBytes);
    // A block that holds no XML, or XML with any other root tag, gives an invalid tree.
    if (xml == nullptr || ! xml->hasTagName (StateIds::stateType.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

int savedVersion (const juce::ValueTree& tree)
{
    // A missing property reads as 0. A stored -1e9 is limited to -16, 5e7 to 1e6, and NaN or
    // infinity gives 0.
    const auto stored = (double) tree.getProperty (StateIds::stateVersion, 0);
    return std::isfinite (stored) ? (int) juce::jlimit ((double) oldestVersion, 1.0e6, stored) : 0;
}

juce::ValueTree completeSavedTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& apvts)
{
    dropUnusableValues (tree);
    addMissingDefaults (tree, apvts.processor);

    if (const auto* release = autoReleasedParameter (apvts))
        applyAutoRelease (tree, *release);

    tree.removeProperty (StateIds::stateVersion, nullptr);
    tree.removeProperty (StateIds::savedBy, nullptr);

    // The first slot record is the one read; none may stay in the live tree, where the next save
    // would write it before its own.
    const auto ab = tree.getChildWithName (StateIds::abCompare);
    // Looks up the first remaining slot again after each removal until none is left; ab still
    // refers to the first one after it is detached.
    for (auto child = ab; child.isValid(); child = tree.getChildWithName (StateIds::abCompare))
        tree.removeChild (child, nullptr);
    return ab;
}
} // namespace tamber::PluginState
