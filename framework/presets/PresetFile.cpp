#include "presets/PresetFile.h"

#include "presets/UntrustedTextFile.h"
#include "processor/ProductInfo.h"
#include "processor/StateIds.h"
#include "processor/UntrustedXml.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamber
{
namespace
{
    // A preset of a few hundred parameters takes some tens of kilobytes.
    constexpr size_t maxPresetFileBytes = 1024 * 1024;

    const juce::Identifier pluginId { "plugin" };
    const juce::Identifier formatVersionId { "formatVersion" };
    constexpr int formatVersion = 1;

    juce::Result failure (const juce::File& file, const juce::String& reason)
    {
        return juce::Result::fail (file.getFullPathName() + " " + reason + ".");
    }

    /** Why an existing file must not be replaced, or nothing. The rename that replaces it needs
        only the folder's permission: a file the user may not write is refused as cp refuses to
        overwrite it, the system answering for this user (root included), not the mode bits alone. */
    std::optional<juce::String> whyNotReplaceable (const juce::File& file)
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        if (::faccessat (AT_FDCWD, file.getFullPathName().toRawUTF8(), W_OK, AT_EACCESS) != 0 &&
            errno != ENOENT)
            return "cannot be replaced: " + juce::String (std::strerror (errno));
#else
        if (file.exists() && ! file.hasWriteAccess())
            return juce::String ("cannot be replaced: it is read-only");
#endif
        return std::nullopt;
    }

    /** The replaced file's permissions for its replacement, so that saving over a file changes no
        more than its content. */
    void takePermissions (const juce::File& from, const juce::File& to)
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        struct stat existing;

        if (::stat (from.getFullPathName().toRawUTF8(), &existing) == 0)
            ::chmod (to.getFullPathName().toRawUTF8(), existing.st_mode & 07777);
#else
        juce::ignoreUnused (from, to);
#endif
    }
} // namespace

std::optional<juce::String> readPresetText (const juce::File& file, juce::String* whyNot)
{
    return readUntrustedTextFile (file, maxPresetFileBytes, whyNot);
}

juce::ValueTree parsePresetText (const juce::String& text, juce::String* whyNot)
{
    const auto xml = parseUntrustedXml (text);

    if (xml == nullptr || ! xml->hasTagName (StateIds::snapshot.toString()))
    {
        if (whyNot != nullptr)
            *whyNot = "is not a preset file";

        return {};
    }

    return juce::ValueTree::fromXml (*xml);
}

juce::ValueTree readPresetFile (const juce::File& file, juce::String* whyNot)
{
    const auto text = readPresetText (file, whyNot);
    return text.has_value() ? parsePresetText (*text, whyNot) : juce::ValueTree();
}

juce::Result readPresetFile (const juce::File& file, juce::ValueTree& snapshot)
{
    juce::String whyNot;
    snapshot = readPresetFile (file, &whyNot);
    return snapshot.isValid() ? juce::Result::ok() : failure (file, whyNot);
}

juce::Result writePresetFile (const juce::File& file, const juce::ValueTree& snapshot,
                              const juce::String& pluginName)
{
    if (const auto reason = whyNotReplaceable (file))
        return failure (file, *reason);

    juce::ValueTree preset (StateIds::snapshot);
    preset.setProperty (pluginId, pluginName, nullptr);
    preset.setProperty (formatVersionId, formatVersion, nullptr);
    preset.setProperty (StateIds::savedBy, productInfo().version, nullptr);

    for (const auto& child : snapshot)
        preset.appendChild (child.createCopy(), nullptr);

    const auto xml = preset.createXml();

    if (xml == nullptr)
        return failure (file, "could not be written");

    const juce::TemporaryFile temporary (file);
    const auto written = [&]
    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        xml->writeTo (out);
        out.flush();
        return out.getStatus().wasOk();
    }();

    if (! written)
        return failure (file, "could not be written");

    takePermissions (file, temporary.getFile());

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure (file, "could not be written");

    return juce::Result::ok();
}
} // namespace tamber
