#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tamber
{
/** Parses XML that comes from outside (plug-in states, preset files). Refuses, before JUCE's
    parser sees it, text that could hang or exhaust that parser or read past its buffer: invalid
    UTF-8, a processing instruction other than a leading XML declaration, a document type or
    entity declaration, nesting deeper than maxDepth and more than maxBytes of text. A leading
    UTF-8 byte-order mark is not part of the text. Returns null for refused or malformed text. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes);
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Reads JUCE's processor-state block ("VC2!", length, UTF-8 XML) with parseUntrustedXml; a
    length past the end of the data is refused, not truncated. */
std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes);

namespace UntrustedXmlLimits
{
    constexpr size_t maxBytes = 16 * 1024 * 1024;
    constexpr int maxDepth = 64;
} // namespace UntrustedXmlLimits
} // namespace tamber
