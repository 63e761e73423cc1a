#include "processor/UntrustedXml.h"

#include <cstring>
#include <string_view>

namespace tamber
{
namespace
{
    constexpr size_t maxBytes = 16 * 1024 * 1024;
    constexpr int maxDepth = 64;

    bool isStructureAcceptable (std::string_view text)
    {
        size_t p = 0;
        const auto startsAt = [&] (size_t at, std::string_view literal)
        { return text.substr (at, literal.size()) == literal; };
        const auto skipPast = [&] (size_t from, std::string_view terminator)
        {
            const auto found = text.find (terminator, from);
            return found == std::string_view::npos ? found : found + terminator.size();
        };

        while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n'))
            ++p;

        if (startsAt (p, "<?xml") && (p = skipPast (p, "?>")) == std::string_view::npos)
            return false;

        int depth = 0;

        while ((p = text.find ('<', p)) != std::string_view::npos)
        {
            if (startsAt (p, "<!--") || startsAt (p, "<![CDATA["))
            {
                if ((p = skipPast (p, startsAt (p, "<!--") ? "-->" : "]]>")) == std::string_view::npos)
                    return false;
                continue;
            }

            if (startsAt (p, "<!") || startsAt (p, "<?"))
                return false;

            const auto closing = startsAt (p, "</");
            char quote = 0;
            auto q = p + 1;

            for (; q < text.size(); ++q)
            {
                const auto c = text[q];

                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '<')
                    return false;
                else if (c == '>')
                    break;
            }

            if (q >= text.size())
                return false;

            if (closing)
                --depth;
            else if (text[q - 1] != '/' && ++depth > maxDepth)
                return false;

            if (depth < 0)
                return false;

            p = q + 1;
        }

        // Text that ends inside an element can make the parser read past its end ("&#x41").
        return depth == 0;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > maxBytes)
        return {};

    const auto* text = static_cast<const char*> (utf8);
    numBytes = strnlen (text, numBytes);

    if (numBytes == 0 || !juce::CharPointer_UTF8::isValidString (text, (int)numBytes) ||
        !isStructureAcceptable ({ text, numBytes }))
        return {};

    juce::XmlDocument document (juce::String::fromUTF8 (text, (int)numBytes));
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return parseUntrustedXml (utf8, std::strlen (utf8));
}
} // namespace tamber
