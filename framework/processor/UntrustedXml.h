#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tamber
{
/** Parses XML that comes from outside (plug-in states, preset files). Refuses text that could
    hang, exhaust or over-read JUCE's parser: invalid UTF-8, processing instructions other than a
    leading XML declaration, DOCTYPE and ENTITY declarations, deep nesting, unclosed elements and
    over-large input. Returns null for refused or malformed text. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes);
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
} // namespace tamber
