// The compiled-in factory presets, checked against the product's preset table.

#include "engine/OstrelProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Field order matches the parts list in expectedValues, which turns each field into a b<n>_<part>
// id.
struct Band
{
    float threshold, ratio, attack, release, gain;
};

// Ratio 1 with zero threshold and gain; used for the bands a preset leaves uncompressed.
constexpr Band neutral { 0.0f, 1.0f, 10.0f, 100.0f, 0.0f };

// One factory preset as the tests expect it; an empty description means the preset shows none.
struct Row
{
    const char* name;
    const char* category;
    Band bands[4];
    std::vector<std::pair<const char*, float>> extra; // after the 20 band values, in order
    const char* description;
};

// Built once on first call and returned by reference; row order must match createFactoryPresets,
// since the first test compares them index by index.
const std::vector<Row>& presetTable()
{
    // Adjacent string literals in a description join into one string at compile time, so the
    // joined text, spaces included, must equal the preset's description exactly.
    static const std::vector<Row> rows {
        { "Gentle Master Glue",
          "Mastering",
          { { -18, 1.8f, 40, 250, 0 },
            { -20, 1.6f, 25, 180, 0 },
            { -22, 1.6f, 15, 150, 0 },
            { -24, 1.8f, 10, 120, 0 } },
          { { "output", 0.5f } },
          "" },
        { "Guitar Bus Glue",
          "Guitar",
          { { -24, 2, 30, 200, 0 }, { -22, 2, 20, 150, 0 }, { -22, 2, 10, 120, 0 }, { -26, 2, 6, 100, 0 } },
          { { "output", 1.5f } },
          "Light, even compression on a guitar bus: lows are held back a little, mids and highs glued "
          "together "
          "with medium attacks." },
        { "Acoustic Guitar Control",
          "Guitar",
          { { -26, 2.5f, 25, 180, 0 },
            { -24, 2, 15, 140, 0 },
            { -24, 2.5f, 8, 100, 0 },
            { -28, 2, 5, 80, 0 } },
          { { "output", 2.5f } },
          "Calms boomy low strings and bright picking separately, so the guitar sits evenly in a mix. Gentle "
          "ratios of 2:1 to 2.5:1." },
        { "Vocal Control",
          "Vocals",
          { { -30, 3, 15, 120, 0 }, { -22, 2, 10, 120, 0 }, { -26, 3, 3, 80, 0 }, { -28, 3, 2, 60, 0 } },
          { { "output", 3.0f } },
          "" },
        { "Drum Bus Punch",
          "Drums",
          { { -20, 3, 30, 120, 1.5f },
            { -24, 2.5f, 20, 100, 0 },
            { -20, 2, 10, 80, 1 },
            { -24, 2, 5, 80, 1.5f } },
          {},
          "" },
        { "Bass Low-Mid Control",
          "Bass",
          { { -26, 4, 30, 200, 0 }, { -22, 3, 15, 150, 0 }, neutral, neutral },
          { { "output", 2.0f } },
          "" },
        { "Tame The Lows", "Mix", { { -24, 4, 20, 150, 0 }, neutral, neutral, neutral }, {}, "" },
        { "Harshness Taming",
          "Mix",
          { neutral, neutral, { -28, 3.5f, 2, 70, 0 }, { -26, 2.5f, 2, 70, 0 } },
          { { "output", 1.0f } },
          "" },
        { "Master Low-End Control",
          "Mastering",
          { { -16, 2, 30, 250, 0 }, neutral, neutral, neutral },
          { { "output", 0.5f } },
          "Gently holds the lows (under 120 Hz) of a finished mix: only the loudest bass notes and kick hits "
          "are "
          "pulled back (2:1), the rest of the spectrum is not touched." },
        { "Vocal Mud Control",
          "Vocals",
          { neutral, { -28, 3, 15, 140, 0 }, neutral, neutral },
          { { "output", 1.0f } },
          "Compresses the 120 Hz to 1 kHz body of a voice, where boxy, muddy buildup lives, and leaves the "
          "lows "
          "and presence alone." },
        { "Bass Even Sub",
          "Bass",
          { { -20, 3, 35, 260, 0 }, { -18, 2, 20, 160, 0 }, neutral, neutral },
          { { "output", 3.0f } },
          "Evens out loud and quiet notes of a bass: firm control of the sub region (3:1), gentler on the "
          "low "
          "mids (2:1). Output adds 3 dB to make up for the reduction." },
        { "Overhead Harshness",
          "Drums",
          { neutral, neutral, { -30, 3, 3, 90, 0 }, { -30, 3, 2, 70, 0 } },
          {},
          "Fast compression above 1 kHz that calms harsh cymbals and spiky hi-hats on overheads. Kick and "
          "snare "
          "body stay as they are." },
        { "Parallel Squash",
          "Creative",
          { { -30, 5, 10, 120, 12 }, { -30, 5, 5, 100, 12 }, { -30, 5, 3, 80, 12 }, { -30, 5, 2, 60, 12 } },
          { { "mix", 50.0f }, { "output", 0.0f } },
          "All four bands squashed hard (5:1) and lifted 12 dB, then blended with the untouched signal "
          "50/50: the "
          "density of heavy compression with the original punch kept." },
        { "Kick Ducks Low End",
          "Creative",
          { { -34, 6, 2, 160, 0 }, neutral, neutral, neutral },
          { { "externalSc", 1.0f } },
          "Only the lows (under 120 Hz) of this track duck when the kick hits, the mids and highs stay. "
          "Needs a "
          "key signal: route the kick to this plugin's sidechain input in your DAW. Without a key signal "
          "nothing "
          "is compressed." },
    };
    return rows;
}

// Flattens a row into the order the preset must list its values: the twenty band values as
// b1_threshold, b1_ratio, through b4_gain, then the extras. "Tame The Lows" yields twenty;
// "Parallel Squash" yields 22, ending mix 50 and output 0.
std::vector<std::pair<juce::String, float>> expectedValues (const Row& row)
{
    std::vector<std::pair<juce::String, float>> values;
    const char* const parts[] = { "_threshold", "_ratio", "_attack", "_release", "_gain" };

    for (int b = 0; b < 4; ++b)
    {
        const auto& band = row.bands[b];
        const float v[] = { band.threshold, band.ratio, band.attack, band.release, band.gain };
        for (int p = 0; p < 5; ++p)
            values.emplace_back ("b" + juce::String (b + 1) + parts[p], v[p]);
    }

    for (const auto& [id, value] : row.extra)
        values.emplace_back (id, value);

    return values;
}
} // namespace

TEST (FactoryPresets, MatchTheTableInOrderWithExactValues)
{
    const auto presets = ostrel::OstrelProcessor::createFactoryPresets();
    const auto& table = presetTable();
    ASSERT_EQ (presets.size(), table.size());
    // Checked against a literal 14 as well as the table, so adding a preset to both still fails
    // until this count is changed.
    ASSERT_EQ (presets.size(), 14u);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& preset = presets[i];
        const auto& row = table[i];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (preset.name, row.name);
        EXPECT_EQ (preset.category, row.category);
        EXPECT_EQ (preset.description, row.description);

        const auto expected = expectedValues (row);
        // ASSERT so the loop below cannot index past the shorter list.
        ASSERT_EQ (preset.values.size(), expected.size());

        for (size_t v = 0; v < expected.size(); ++v)
        {
            EXPECT_EQ (preset.values[v].first, expected[v].first) << "value " << v;
            // Exact float equality: each preset value must be the same float as the table literal.
            EXPECT_EQ (preset.values[v].second, expected[v].second) << expected[v].first;
        }
    }
}

TEST (FactoryPresets, SevenCategoriesInOrderOfFirstAppearanceAndUniqueNames)
{
    const auto presets = ostrel::OstrelProcessor::createFactoryPresets();

    juce::StringArray categories;
    std::set<juce::String> names;
    for (const auto& p : presets)
    {
        // addIfNotAlreadyThere keeps first-appearance order; the table gives Mastering, Guitar,
        // Vocals, Drums, Bass, Mix, Creative even though Mastering and Vocals recur later.
        categories.addIfNotAlreadyThere (p.category);
        names.insert (p.name);
    }

    EXPECT_EQ (categories,
               juce::StringArray ({ "Mastering", "Guitar", "Vocals", "Drums", "Bass", "Mix", "Creative" }));
    // The set drops repeated names, so equal sizes mean every name is unique.
    EXPECT_EQ (names.size(), presets.size());

    int withDescription = 0;
    for (const auto& p : presets)
        withDescription += p.description.isNotEmpty() ? 1 : 0;
    // Eight of the fourteen table rows have non-empty descriptions.
    EXPECT_EQ (withDescription, 8);
}

TEST (FactoryPresets, EveryValueNamesALayoutParameterWithinItsRange)
{
    // The preset loader sets the values it is given: one outside its parameter's range, or naming a
    // parameter the layout lacks, would load as something else.
    ostrel::OstrelProcessor processor;
    // Crossovers, phase mode, slope, detection and global bypass must not appear in any preset,
    // nor per-band solo or bypass.
    const std::set<juce::String> neverSet { "xover1", "xover2",    "xover3", "phaseMode",
                                            "slope",  "detection", "bypass" };

    for (const auto& preset : ostrel::OstrelProcessor::createFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        std::set<juce::String> seen;

        for (const auto& [id, value] : preset.values)
        {
            // insert returns false in .second when the id is already in the set, flagging a
            // repeated id within one preset.
            EXPECT_TRUE (seen.insert (id).second) << id << " twice";
            EXPECT_EQ (neverSet.count (id), 0u) << id;
            EXPECT_FALSE (id.endsWith ("_solo") || id.endsWith ("_bypass")) << id;

            // Null when the layout has no such id or it is not a ranged parameter; ASSERT stops
            // before the dereference below.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (id));
            ASSERT_NE (parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            // Values are plain, unnormalised units, compared with the plain start and end of the
            // parameter's range.
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
        }
    }
}

TEST (FactoryPresets, TheBrowserListsThemUnderTheirCategoriesAndTheyLoadAsOneUndoStep)
{
    ostrel::OstrelProcessor processor;
    auto& presets = processor.presetManager;

    juce::StringArray rows;
    // An empty query is expected to list every preset; headers get a "# " prefix so they can be
    // told apart from preset rows in one list.
    for (const auto& row : presets.getBrowserRows (""))
        rows.add ((row.isHeader ? "# " : "") + row.text);

    // Categories appear in first-appearance order, and within each the presets keep table order.
    const juce::StringArray expected {
        "# Mastering", "Gentle Master Glue",   "Master Low-End Control",
        "# Guitar",    "Guitar Bus Glue",      "Acoustic Guitar Control",
        "# Vocals",    "Vocal Control",        "Vocal Mud Control",
        "# Drums",     "Drum Bus Punch",       "Overhead Harshness",
        "# Bass",      "Bass Low-Mid Control", "Bass Even Sub",
        "# Mix",       "Tame The Lows",        "Harshness Taming",
        "# Creative",  "Parallel Squash",      "Kick Ducks Low End",
    };
    EXPECT_EQ (rows, expected);

    // Search reaches the descriptions; a load is one undo step that sets the preset's values.
    const auto found = presets.search ("\"key signal\"");
    ASSERT_EQ (found.size(), 1u);
    // search returns indexes into getEntries.
    EXPECT_EQ (presets.getEntries()[(size_t) found[0]].name, "Kick Ducks Low End");

    // Cleared so the undo description and the single undo below come from the load alone.
    processor.undoManager.clearUndoHistory();
    ASSERT_TRUE (presets.loadPreset (found[0]));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("externalSc")->load(), 1.0f);
    // 6 is band 1's ratio in the Kick Ducks Low End row.
    EXPECT_FLOAT_EQ (processor.bandParams[0].ratio->get(), 6.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load preset");
    // A freshly loaded preset is expected to count as not edited.
    EXPECT_FALSE (presets.isEdited());

    processor.undoManager.undo();
    EXPECT_EQ (processor.apvts.getRawParameterValue ("externalSc")->load(), 0.0f);
    // One undo restores both externalSc and the band 1 ratio to the fresh processor's values the
    // test expects, showing the load was one transaction.
    EXPECT_FLOAT_EQ (processor.bandParams[0].ratio->get(), 2.5f);
}
