/*
 * Typefaces are created lazily from embedded font data and kept in one process-wide ShutdownOwned
 * cache, one slot per family and weight, with separate slots for the tabular-figure variants
 * derived from the plain faces. Every lookup clamps the weight into its family's array range,
 * fills the slot on first use through cachedTypeface or cachedTabular, then wraps the face with
 * makeFont at that family's size scale. prepareFonts fills every plain slot ahead of time; tabular
 * slots still fill on their first request. labelFont, condensedLabelFont and valueFont pick a
 * family on every call by asking whether Skin::black is the current skin.
 */
#include "editor/paint/Fonts.h"

#include "editor/paint/Skin.h"
#include "editor/paint/Skins.h"
#include "editor/platform/MakeFont.h"
#include "editor/platform/ShutdownOwned.h"
#include "editor/platform/TabularFigures.h"

#include <TamberResources.h>

#include <array>

namespace tamber
{
namespace
{
    // One font file in the resource data: its bytes and their count, cast to size_t when the
    // typeface is created.
    struct EmbeddedFont
    {
        const char* data;
        int size;
    };

    // Entries are in weight-index order, so geistFiles[w] and cache.geist[w] name the same weight;
    // each file table must have as many entries as its slot array, because prepareFonts indexes
    // the files by the slot count.
    const std::array<EmbeddedFont, 5> geistFiles { {
        { TamberResources::GeistRegular_ttf, TamberResources::GeistRegular_ttfSize },
        { TamberResources::GeistMedium_ttf, TamberResources::GeistMedium_ttfSize },
        { TamberResources::GeistSemiBold_ttf, TamberResources::GeistSemiBold_ttfSize },
        { TamberResources::GeistBold_ttf, TamberResources::GeistBold_ttfSize },
        { TamberResources::GeistExtraBold_ttf, TamberResources::GeistExtraBold_ttfSize },
    } };

    const std::array<EmbeddedFont, 2> condensedFiles { {
        { TamberResources::RobotoCondensedMedium_ttf, TamberResources::RobotoCondensedMedium_ttfSize },
        { TamberResources::RobotoCondensedBold_ttf, TamberResources::RobotoCondensedBold_ttfSize },
    } };

    const std::array<EmbeddedFont, 4> interFiles { {
        { TamberResources::InterRegular_ttf, TamberResources::InterRegular_ttfSize },
        { TamberResources::InterMedium_ttf, TamberResources::InterMedium_ttfSize },
        { TamberResources::InterSemiBold_ttf, TamberResources::InterSemiBold_ttfSize },
        { TamberResources::InterBold_ttf, TamberResources::InterBold_ttfSize },
    } };

    const EmbeddedFont sedgwickFile { TamberResources::SedgwickAveRegular_ttf,
                                      TamberResources::SedgwickAveRegular_ttfSize };
    const EmbeddedFont sedgwickDisplayFile { TamberResources::SedgwickAveDisplayRegular_ttf,
                                             TamberResources::SedgwickAveDisplayRegular_ttfSize };

    // Creates the typeface only while the slot is null, so later calls return the same Ptr; if
    // creation yields null the slot stays null and the next call tries again.
    juce::Typeface::Ptr cachedTypeface (juce::Typeface::Ptr& slot, const EmbeddedFont& file)
    {
        if (slot == nullptr)
            slot = juce::Typeface::createSystemTypefaceFor (file.data, (size_t) file.size);
        return slot;
    }

    // The tabular variant is built from the plain face once per weight and kept in its own slot,
    // so the plain slot is never replaced.
    juce::Typeface::Ptr cachedTabular (juce::Typeface::Ptr& slot, const juce::Typeface::Ptr& plain)
    {
        if (slot == nullptr)
            slot = withTabularFigures (plain);
        return slot;
    }

    // The typefaces of the process, released when JUCE shuts down.
    struct Typefaces
    {
        // The tabular arrays fill only through geistFace and condensedFace; prepareFonts leaves
        // them empty.
        std::array<juce::Typeface::Ptr, 5> geist, geistTabular;
        std::array<juce::Typeface::Ptr, 2> condensed, condensedTabular;
        std::array<juce::Typeface::Ptr, 4> inter;
        juce::Typeface::Ptr sedgwick, sedgwickDisplay;
    };

    using FontCache = ShutdownOwned<Typefaces>;

    juce::Typeface::Ptr geistFace (int weight, bool tabular)
    {
        auto& cache = FontCache::get();
        // Out-of-range weights clamp rather than fail: 7 gives index 4, -1 gives index 0.
        const auto w = (size_t) juce::jlimit (0, 4, weight);
        auto plain = cachedTypeface (cache.geist[w], geistFiles[w]);
        return tabular ? cachedTabular (cache.geistTabular[w], plain) : plain;
    }

    juce::Typeface::Ptr condensedFace (int weight, bool tabular)
    {
        auto& cache = FontCache::get();
        const auto w = (size_t) juce::jlimit (0, 1, weight);
        auto plain = cachedTypeface (cache.condensed[w], condensedFiles[w]);
        return tabular ? cachedTabular (cache.condensedTabular[w], plain) : plain;
    }

    /** Geist at the scale of the interface fonts under the skins other than black. */
    juce::Font geistLabelFont (float size, int weight) { return geistFont (size * 1.12f, weight); }
} // namespace

void prepareFonts()
{
    auto& cache = FontCache::get();
    // Generic so one loop serves each pair of slot array and file table; it reads files[i] for
    // every slot index.
    const auto load = [] (auto& slots, const auto& files)
    {
        for (size_t i = 0; i < slots.size(); ++i)
            cachedTypeface (slots[i], files[i]);
    };
    load (cache.geist, geistFiles);
    load (cache.condensed, condensedFiles);
    load (cache.inter, interFiles);
    cachedTypeface (cache.sedgwick, sedgwickFile);
    cachedTypeface (cache.sedgwickDisplay, sedgwickDisplayFile);
}

juce::Typeface::Ptr geistTypeface (int weight) { return geistFace (weight, false); }

juce::Typeface::Ptr condensedTypeface (int weight) { return condensedFace (weight, false); }

juce::Font geistFont (float size, int weight, bool tabular)
{
    return makeFont (geistFace (weight, tabular), size);
}

juce::Font interFont (float size, int weight)
{
    // Inter has no tabular slot; the height is floored, so a size of 10 gives 12.5 while 14 stays
    // 14.
    const auto w = (size_t) juce::jlimit (0, 3, weight);
    return makeFont (cachedTypeface (FontCache::get().inter[w], interFiles[w]), juce::jmax (size, 12.5f));
}

juce::Font condensedFont (float size, int weight, bool tabular)
{
    // Weights 0 to 3 map to index 0 and 4 or more to index 1; size 10 gives a height of 13.55.
    return makeFont (condensedFace (weight > 3 ? 1 : 0, tabular), size * 1.355f, 0.02f);
}

juce::Font brandFont (float size, bool display)
{
    auto& cache = FontCache::get();
    auto face = display ? cachedTypeface (cache.sedgwickDisplay, sedgwickDisplayFile)
                        : cachedTypeface (cache.sedgwick, sedgwickFile);
    return makeFont (face, size);
}

juce::Font labelFont (float size, int weight)
{
    // The skin is read on each call, so fonts made after a skin change follow the new skin.
    if (isCurrentSkin (Skin::black))
        return interFont (size, weight);
    return geistLabelFont (size, weight);
}

juce::Font condensedLabelFont (float size, int weight)
{
    if (isCurrentSkin (Skin::black))
        return condensedFont (size, weight);
    return geistLabelFont (size, weight);
}

juce::Font valueFont (float size, int weight)
{
    // Only sizes under 13 change: 12 becomes 13, 9 becomes 11 (10 floored); the Geist branch then
    // scales, so 11 becomes 11.88.
    if (size < 13.0f)
        size = juce::jmax (size + 1.0f, 11.0f);
    if (isCurrentSkin (Skin::black))
        return condensedFont (size, weight, true);
    return geistFont (size * 1.08f, weight, true);
}
} // namespace tamber
