#include "presets/PresetFile.h"

#include "presets/UntrustedTextFile.h"
#include "processor/ProductInfo.h"
#include "processor/StateIds.h"
#include "processor/UntrustedXml.h"

namespace tamber
{
namespace
{
    // A preset of a few hundred parameters takes some tens of kilobytes.
    constexpr size_t maxPresetFileBytes = 1024 * 1024;

    const juce::Identifier pluginId { "plugin" };
    const juce::Identifier formatVersionId { "formatVersion" };
    constexpr int formatVersion = 1;
} // namespace

juce::ValueTree readPresetFile (const juce::File& file)
{
    const auto text = readUntrustedTextFile (file, maxPresetFileBytes);

    if (! text.has_value())
        return {};

    const auto xml = parseUntrustedXml (*text);

    if (xml == nullptr || ! xml->hasTagName (StateIds::snapshot.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

bool writePresetFile (const juce::File& file, const juce::ValueTree& snapshot, const juce::String& pluginName)
{
    juce::ValueTree preset (StateIds::snapshot);
    preset.setProperty (pluginId, pluginName, nullptr);
    preset.setProperty (formatVersionId, formatVersion, nullptr);
    preset.setProperty (StateIds::savedBy, productInfo().version, nullptr);

    for (const auto& child : snapshot)
        preset.appendChild (child.createCopy(), nullptr);

    const auto xml = preset.createXml();
    return xml != nullptr && xml->writeTo (file);
}
} // namespace tamber
