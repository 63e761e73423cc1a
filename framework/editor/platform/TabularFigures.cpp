/*
 * Wraps a typeface so that the digits 0 to 9 advance by one shared width, the widest digit's, and
 * each digit is drawn centred in that cell, while other characters keep the source's advances. The
 * constructor measures each digit once through the source typeface. getGlyphPositions asks the
 * source for glyphs and offsets and then rebuilds the offsets, and getStringWidth takes the last
 * of them. Metrics, outlines and edge tables come straight from the source, so only positions
 * change.
 */
#include "editor/platform/TabularFigures.h"

#include <array>
#include <vector>

namespace tamber
{
namespace
{
    // Only ASCII digits are matched; digits of other scripts keep their own widths.
    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    class TabularTypeface final : public juce::Typeface
    {
    public:
        explicit TabularTypeface (juce::Typeface::Ptr source)
            : juce::Typeface (source->getName(), source->getStyle())
            , inner (std::move (source))
        {
            // For example, a width of 0.5 for '1' and 0.6 for the other digits gives a cell of
            // 0.6, so '1' sits 0.05 in from its cell's left edge.
            for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
            {
                digitWidths[(size_t) (digit - '0')] =
                    inner->getStringWidth (juce::String::charToString (digit));
                cellWidth = juce::jmax (cellWidth, digitWidths[(size_t) (digit - '0')]);
            }
        }

        float getAscent() const override { return inner->getAscent(); }
        float getDescent() const override { return inner->getDescent(); }
        float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor(); }
        bool isHinted() const override { return inner->isHinted(); }

        float getStringWidth (const juce::String& text) override
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            getGlyphPositions (text, glyphs, offsets);
            return offsets.isEmpty() ? 0.0f : offsets.getLast();
        }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                juce::Array<float>& xOffsets) override
        {
            juce::Array<float> innerOffsets;
            // glyphs may already hold the caller's entries, so only the glyphs added by this call
            // are counted.
            const auto firstGlyph = glyphs.size();
            inner->getGlyphPositions (text, glyphs, innerOffsets);

            const auto count = glyphs.size() - firstGlyph;
            std::vector<juce::juce_wchar> characters;
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                characters.push_back (p.getAndAdvance());

            // Re-spacing needs one glyph per character; anything else keeps the typeface's own spacing.
            if ((size_t) count != characters.size() || innerOffsets.size() != count + 1)
            {
                xOffsets.addArray (innerOffsets);
                return;
            }

            // Offsets are rebuilt from 0, one entry per glyph. A non-digit keeps the source's
            // advance, which is the difference between its two offsets.
            auto x = 0.0f;
            for (int i = 0; i < count; ++i)
            {
                const auto c = characters[(size_t) i];
                if (isDigit (c))
                {
                    xOffsets.add (x + 0.5f * (cellWidth - digitWidths[(size_t) (c - '0')]));
                    x += cellWidth;
                }
                else
                {
                    xOffsets.add (x);
                    x += innerOffsets.getUnchecked (i + 1) - innerOffsets.getUnchecked (i);
                }
            }
            // The closing entry is the total width, which getStringWidth returns.
            xOffsets.add (x);
        }

        bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
        {
            return inner->getOutlineForGlyph (glyphNumber, path);
        }

        juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                               float fontHeight) override
        {
            return inner->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
        }

    private:
        juce::Typeface::Ptr inner;
        std::array<float, 10> digitWidths {};
        float cellWidth = 0.0f;
    };
} // namespace

juce::Typeface::Ptr withTabularFigures (juce::Typeface::Ptr typeface)
{
    // A null typeface is returned unchanged, without a wrapper.
    if (typeface == nullptr)
        return typeface;
    return new TabularTypeface (std::move (typeface));
}
} // namespace tamber
