#include "editor/platform/PixelRuns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <cstring>

namespace tamber
{
#if defined(__SSE2__)
namespace
{
    /** c + (d * a >> 8), at most 255, in each of the sixteen bytes of d: the colour's bytes and the
        multiplier spread over 16-bit lanes, for the bytes' low and high halves. */
    struct ByteBlend
    {
        __m128i colourLow, colourHigh, alpha;

        __m128i operator() (__m128i d) const noexcept
        {
            const auto zero = _mm_setzero_si128();
            const auto low = _mm_adds_epu16 (
                _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), alpha), 8), colourLow);
            const auto high = _mm_adds_epu16 (
                _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), alpha), 8), colourHigh);
            return _mm_packus_epi16 (low, high);
        }
    };

    /** The blend of bytes whose colour repeats every `period` bytes, sixteen bytes at a time from the
        pattern that starts at offset. */
    ByteBlend blendFor (const std::array<juce::uint8, 64>& pattern, size_t offset,
                        juce::uint32 alpha) noexcept
    {
        const auto zero = _mm_setzero_si128();
        const auto bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pattern.data() + offset));
        return { _mm_unpacklo_epi8 (bytes, zero), _mm_unpackhi_epi8 (bytes, zero),
                 _mm_set1_epi16 ((short) alpha) };
    }
} // namespace
#endif

#if defined(__x86_64__)
namespace
{
    /** The whole groups of eight pixels of an ARGB run, with AVX2's 256-bit registers; how many it did. */
    [[gnu::target ("avx2")]] int blendRunAvx2 (juce::PixelARGB* pixels, juce::PixelARGB colour,
                                               int count) noexcept
    {
        juce::uint32 bytes;
        std::memcpy (&bytes, &colour, sizeof (bytes));
        const auto zero = _mm256_setzero_si256();
        const auto colours = _mm256_set1_epi32 ((int) bytes);
        const auto colourLow = _mm256_unpacklo_epi8 (colours, zero),
                   colourHigh = _mm256_unpackhi_epi8 (colours, zero);
        const auto alpha = _mm256_set1_epi16 ((short) (0x100u - colour.getAlpha()));

        auto i = 0;
        for (; i + 8 <= count; i += 8)
        {
            auto* p = reinterpret_cast<__m256i*> (pixels + i);
            const auto d = _mm256_loadu_si256 (p);
            const auto low = _mm256_adds_epu16 (
                _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (d, zero), alpha), 8), colourLow);
            const auto high = _mm256_adds_epu16 (
                _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (d, zero), alpha), 8),
                colourHigh);
            _mm256_storeu_si256 (p, _mm256_packus_epi16 (low, high));
        }
        return i;
    }

    /** d * (256 - the alpha of s) >> 8 plus s, at most 255, in each 16-bit lane of one pixel's channels. */
    [[gnu::target ("avx2")]] inline __m256i blendOverAvx2 (__m256i d, __m256i s) noexcept
    {
        const auto alphas = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (s, _MM_SHUFFLE (3, 3, 3, 3)),
                                                    _MM_SHUFFLE (3, 3, 3, 3));
        return _mm256_adds_epu16 (
            _mm256_srli_epi16 (_mm256_mullo_epi16 (d, _mm256_sub_epi16 (_mm256_set1_epi16 (0x100), alphas)),
                               8),
            s);
    }

    /** The whole groups of eight pixels of blendRun's image form, with AVX2; how many it did. Groups of
        fully transparent pixels (all bytes zero) leave the pixels as they are and are skipped. */
    [[gnu::target ("avx2")]] int blendImageRunAvx2 (juce::PixelARGB* pixels, const juce::PixelARGB* over,
                                                    int count) noexcept
    {
        const auto zero = _mm256_setzero_si256();
        auto i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto s = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (over + i));
            if (_mm256_testz_si256 (s, s))
                continue;
            auto* p = reinterpret_cast<__m256i*> (pixels + i);
            const auto d = _mm256_loadu_si256 (p);
            _mm256_storeu_si256 (
                p, _mm256_packus_epi16 (
                       blendOverAvx2 (_mm256_unpacklo_epi8 (d, zero), _mm256_unpacklo_epi8 (s, zero)),
                       blendOverAvx2 (_mm256_unpackhi_epi8 (d, zero), _mm256_unpackhi_epi8 (s, zero))));
        }
        return i;
    }

    const bool hasAvx2 = __builtin_cpu_supports ("avx2");
} // namespace
#endif

void blendRun (juce::PixelARGB* pixels, juce::PixelARGB colour, int count) noexcept
{
    auto i = 0;
#if defined(__x86_64__)
    if (hasAvx2)
        i = blendRunAvx2 (pixels, colour, count);
#endif
#if defined(__SSE2__)
    const auto alpha = 0x100u - colour.getAlpha();
    std::array<juce::uint8, 64> pattern {};
    for (size_t k = 0; k < 16; ++k)
        std::memcpy (pattern.data() + 4 * k, &colour, 4);
    const auto blend = blendFor (pattern, 0, alpha);
    for (; i + 4 <= count; i += 4)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        _mm_storeu_si128 (p, blend (_mm_loadu_si128 (p)));
    }
#endif
    for (; i < count; ++i)
        pixels[i].blend (colour);
}

void blendRun (juce::PixelRGB* pixels, juce::PixelARGB colour, int count) noexcept
{
    auto i = 0;
#if defined(__SSE2__)
    // Three bytes a pixel: 48 bytes (sixteen pixels) take three registers, each with its own phase of
    // the colour's bytes.
    const auto alpha = 0x100u - colour.getAlpha();
    juce::PixelRGB rgb;
    rgb.set (colour);
    std::array<juce::uint8, 64> pattern {};
    for (size_t k = 0; k < 21; ++k)
        std::memcpy (pattern.data() + 3 * k, &rgb, 3);
    const ByteBlend blends[] = { blendFor (pattern, 0, alpha), blendFor (pattern, 16, alpha),
                                 blendFor (pattern, 32, alpha) };
    auto* bytes = reinterpret_cast<juce::uint8*> (pixels);
    for (; i + 16 <= count; i += 16)
        for (int part = 0; part < 3; ++part)
        {
            auto* p = reinterpret_cast<__m128i*> (bytes + 3 * i + 16 * part);
            _mm_storeu_si128 (p, blends[part](_mm_loadu_si128 (p)));
        }
#endif
    for (; i < count; ++i)
        pixels[i].blend (colour);
}
void blendRun (juce::PixelARGB* pixels, const juce::PixelARGB* over, int count) noexcept
{
    auto i = 0;
#if defined(__x86_64__)
    if (hasAvx2)
        i = blendImageRunAvx2 (pixels, over, count);
#endif
#if defined(__SSE2__)
    // Four pixels a step, each blended with 256 minus its own alpha, spread over its four channels.
    const auto zero = _mm_setzero_si128();
    const auto full = _mm_set1_epi16 (0x100);
    const auto half = [&] (__m128i d, __m128i s)
    {
        const auto alphas =
            _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
        return _mm_adds_epu16 (_mm_srli_epi16 (_mm_mullo_epi16 (d, _mm_sub_epi16 (full, alphas)), 8), s);
    };
    for (; i + 4 <= count; i += 4)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        const auto d = _mm_loadu_si128 (p);
        const auto s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over + i));
        _mm_storeu_si128 (p,
                          _mm_packus_epi16 (half (_mm_unpacklo_epi8 (d, zero), _mm_unpacklo_epi8 (s, zero)),
                                            half (_mm_unpackhi_epi8 (d, zero), _mm_unpackhi_epi8 (s, zero))));
    }
#endif
    for (; i < count; ++i)
        pixels[i].blend (over[i]);
}
} // namespace tamber
