#include "processor/UntrustedXml.h"

#include <cstring>
#include <optional>

namespace tamber
{
namespace
{
    bool startsWith (const char* p, const char* end, const char* literal) noexcept
    {
        const auto n = std::strlen (literal);
        return (size_t) (end - p) >= n && std::memcmp (p, literal, n) == 0;
    }

    /** When p opens a section with `open`: the position after its `close`, or null when it is not
        closed. Otherwise nothing. */
    std::optional<const char*> skipSection (const char* p, const char* end, const char* open,
                                            const char* close) noexcept
    {
        if (! startsWith (p, end, open))
            return std::nullopt;

        for (p += std::strlen (open); p < end; ++p)
            if (startsWith (p, end, close))
                return p + std::strlen (close);

        return nullptr;
    }

    /** After white space and one XML declaration: where the markup begins, or null when the
        declaration is not closed or holds a "<". */
    const char* skipProlog (const char* p, const char* end) noexcept
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        if (! startsWith (p, end, "<?xml"))
            return p;

        const auto* close = p + 5;
        while (close + 1 < end && ! (close[0] == '?' && close[1] == '>'))
        {
            if (close[0] == '<')
                return nullptr;
            ++close;
        }
        return close + 1 < end ? close + 2 : nullptr;
    }

    /** The ">" that ends the tag opened at p, skipping quoted attribute values; null when the tag
        is not closed or a "<" comes first. */
    const char* findTagEnd (const char* p, const char* end) noexcept
    {
        char quote = 0;

        for (auto* q = p + 1; q < end; ++q)
        {
            if (quote != 0)
            {
                if (*q == quote)
                    quote = 0;
                else if (*q == '<')
                    return nullptr;
            }
            else if (*q == '"' || *q == '\'')
                quote = *q;
            else if (*q == '<')
                return nullptr;
            else if (*q == '>')
                return q;
        }

        return nullptr;
    }

    /** Scans the markup as bytes: tags and their quoted attribute values, comments and CDATA, so
        that the depth count cannot be fooled by a ">" or "/>" inside a value. */
    bool isStructureAcceptable (const char* text, size_t size) noexcept
    {
        const auto* const end = text + size;
        const auto* p = skipProlog (text, end);
        if (p == nullptr)
            return false;

        int depth = 0;

        while (p < end)
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith (p, end, "<?") || startsWith (p, end, "<!DOCTYPE") ||
                startsWith (p, end, "<!ENTITY"))
                return false;

            if (const auto skipped = skipSection (p, end, "<!--", "-->"))
            {
                if (*skipped == nullptr)
                    return false;
                p = *skipped;
                continue;
            }

            if (const auto skipped = skipSection (p, end, "<![CDATA[", "]]>"))
            {
                if (*skipped == nullptr)
                    return false;
                p = *skipped;
                continue;
            }

            if (startsWith (p, end, "<!"))
                return false;

            const auto* q = findTagEnd (p, end);
            if (q == nullptr)
                return false;

            if (startsWith (p, end, "</"))
                --depth;
            else if (q[-1] != '/' && ++depth > UntrustedXmlLimits::maxDepth)
                return false;

            if (depth < 0)
                return false;

            p = q + 1;
        }

        // Unclosed elements never make a document, and JUCE's parser reads past the end of
        // some of them (a character reference at the very end).
        return depth == 0;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > UntrustedXmlLimits::maxBytes)
        return {};

    const auto* text = static_cast<const char*> (utf8);

    // A terminating zero may end the text early; nothing after it is read.
    numBytes = strnlen (text, numBytes);

    // JUCE's parser refuses text that starts with a byte-order mark, as Windows editors save it.
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        numBytes -= 3;
    }

    if (numBytes == 0 || ! juce::CharPointer_UTF8::isValidString (text, (int) numBytes) ||
        ! isStructureAcceptable (text, numBytes))
        return {};

    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) numBytes));
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    return parseUntrustedXml (utf8, std::strlen (utf8));
}

std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length == 0 || length > (size_t) sizeInBytes - 8)
        return {};

    return parseUntrustedXml (juce::addBytesToPointer (data, 8), length);
}
} // namespace tamber
