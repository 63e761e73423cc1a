#include "editor/paint/DropShadowBlur.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <vector>

namespace tamber
{
namespace
{
    // (a + b + c + 1) / 3 for sums up to 766, as a multiply and a shift: 43691 / 2^17 exceeds a third by
    // less than the largest sum's distance to the next multiple of three needs.
    constexpr juce::uint32 thirdMultiplier = 43691;

    juce::uint8 third (juce::uint32 sum) noexcept { return (juce::uint8) ((sum * thirdMultiplier) >> 17); }

#if defined(__SSE2__)
    /** third (a + b + c + 1) for sixteen bytes of each. */
    __m128i averageOfThree (__m128i a, __m128i b, __m128i c) noexcept
    {
        const auto zero = _mm_setzero_si128();
        const auto one = _mm_set1_epi16 (1);
        const auto multiplier = _mm_set1_epi16 ((short) thirdMultiplier);
        const auto half = [&] (__m128i x, __m128i y, __m128i z)
        {
            const auto sum = _mm_add_epi16 (_mm_add_epi16 (x, y), _mm_add_epi16 (z, one));
            return _mm_srli_epi16 (_mm_mulhi_epu16 (sum, multiplier), 1);
        };
        const auto low =
            half (_mm_unpacklo_epi8 (a, zero), _mm_unpacklo_epi8 (b, zero), _mm_unpacklo_epi8 (c, zero));
        const auto high =
            half (_mm_unpackhi_epi8 (a, zero), _mm_unpackhi_epi8 (b, zero), _mm_unpackhi_epi8 (c, zero));
        return _mm_packus_epi16 (low, high);
    }
#endif

    /** One pass over the bytes: each the average of itself and its neighbours (two at the ends), from
        the values before the pass. */
    void blurRow (juce::uint8* row, const juce::uint8* before, int n) noexcept
    {
        row[0] = third ((juce::uint32) before[0] + before[1] + 1);
        auto i = 1;
#if defined(__SSE2__)
        for (; i + 16 < n; i += 16)
        {
            const auto at = [before, i] (int d)
            { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (before + i + d)); };
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (row + i), averageOfThree (at (-1), at (0), at (1)));
        }
#endif
        for (; i < n - 1; ++i)
            row[i] = third ((juce::uint32) before[i - 1] + before[i] + before[i + 1] + 1);
        row[n - 1] = third ((juce::uint32) before[n - 2] + before[n - 1] + 1);
    }

    /** One pass down every column: each row the average of itself and the rows beside it (two at the
        ends), from the rows before the pass. */
    void blurColumns (juce::uint8* data, int width, int height, int stride, std::vector<juce::uint8>& above,
                      std::vector<juce::uint8>& current) noexcept
    {
        const auto w = (size_t) width;
        const auto rowAt = [data, stride] (int y) { return data + (size_t) y * (size_t) stride; };
        std::memcpy (above.data(), rowAt (0), w);

        for (int y = 0; y < height; ++y)
        {
            auto* row = rowAt (y);
            std::memcpy (current.data(), row, w);
            const auto* up = y > 0 ? above.data() : nullptr;
            const auto* down = y + 1 < height ? rowAt (y + 1) : nullptr;

            auto x = 0;
#if defined(__SSE2__)
            if (up != nullptr && down != nullptr)
                for (; x + 16 <= width; x += 16)
                {
                    const auto load = [x] (const juce::uint8* p)
                    { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + x)); };
                    _mm_storeu_si128 (reinterpret_cast<__m128i*> (row + x),
                                      averageOfThree (load (up), load (current.data()), load (down)));
                }
#endif
            for (; x < width; ++x)
                row[x] = third ((up != nullptr ? up[x] : 0u) + current[(size_t) x] +
                                (down != nullptr ? down[x] : 0u) + 1u);
            std::swap (above, current);
        }
    }

    /** The blur of juce::DropShadow over a single-channel image at least 3 pixels wide and high. */
    void blurAsDropShadow (juce::Image& singleChannel, int radius)
    {
        const juce::Image::BitmapData bm (singleChannel, juce::Image::BitmapData::readWrite);
        const auto repetitions = 2 * radius;
        jassert (bm.width > 2 && bm.height > 2 && bm.pixelStride == 1);

        std::vector<juce::uint8> before ((size_t) bm.width);
        for (int y = 0; y < bm.height; ++y)
            for (int i = repetitions; --i >= 0;)
            {
                auto* row = bm.getLinePointer (y);
                std::memcpy (before.data(), row, before.size());
                blurRow (row, before.data(), bm.width);
            }

        std::vector<juce::uint8> above ((size_t) bm.width), current ((size_t) bm.width);
        for (int i = repetitions; --i >= 0;)
            blurColumns (bm.data, bm.width, bm.height, bm.lineStride, above, current);
    }
} // namespace

void drawDropShadow (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path)
{
    // As juce::DropShadow::drawForPath, but for the blur.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + shadow.offset)
                          .expanded (shadow.radius + 1)
                          .getIntersection (g.getClipBounds().expanded (shadow.radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image renderedPath (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mask (renderedPath);
        mask.setColour (juce::Colours::white);
        mask.fillPath (path, juce::AffineTransform::translation ((float) (shadow.offset.x - area.getX()),
                                                                 (float) (shadow.offset.y - area.getY())));
    }
    blurAsDropShadow (renderedPath, shadow.radius);

    g.setColour (shadow.colour);
    g.drawImageAt (renderedPath, area.getX(), area.getY(), true);
}
} // namespace tamber
