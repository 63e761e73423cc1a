// The compressor's parameter layout in-process: kinds, ranges, mappings, groups and version hints.
// What a host sees of the same parameters (IDs, names, default texts) is tested through the bundle.

#include "engine/OstrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Decides which checks the layout test applies to a row: range and mapping for linear and
// logarithmic floats, only the type and default for boolean, and the choice count and default
// index for choice.
enum class Kind
{
    linear,
    logarithmic,
    boolean,
    choice
};

// One row of the expected layout. Rows are compared by position with the processor's parameter
// list, so their order is part of what is tested.
struct Expected
{
    juce::String id;
    Kind kind;
    float min, max, defaultValue; // plain; for a choice: 0, number of choices - 1, default index
};

// Builds the 38 rows in host order. First come seven rows per band for four bands (28 rows), with
// IDs "b1_threshold" through "b4_bypass". Then come the ten global rows.
std::vector<Expected> expectedLayout()
{
    std::vector<Expected> rows;

    for (int band = 1; band <= 4; ++band)
    {
        const auto id = [band] (const char* part) { return "b" + juce::String (band) + "_" + part; };
        // Only band 1 gets the slower attack and release defaults (30 and 200). Bands 2 to 4 share
        // 10 and 120.
        const auto low = band == 1;
        rows.push_back ({ id ("threshold"), Kind::linear, -60.0f, 0.0f, -20.0f });
        rows.push_back ({ id ("ratio"), Kind::logarithmic, 1.0f, 20.0f, 2.5f });
        rows.push_back ({ id ("attack"), Kind::logarithmic, 0.1f, 200.0f, low ? 30.0f : 10.0f });
        rows.push_back ({ id ("release"), Kind::logarithmic, 10.0f, 2000.0f, low ? 200.0f : 120.0f });
        rows.push_back ({ id ("gain"), Kind::linear, -24.0f, 24.0f, 0.0f });
        rows.push_back ({ id ("solo"), Kind::boolean, 0.0f, 1.0f, 0.0f });
        rows.push_back ({ id ("bypass"), Kind::boolean, 0.0f, 1.0f, 0.0f });
    }

    rows.push_back ({ "xover1", Kind::logarithmic, 30.0f, 500.0f, 120.0f });
    rows.push_back ({ "xover2", Kind::logarithmic, 200.0f, 5000.0f, 1000.0f });
    rows.push_back ({ "xover3", Kind::logarithmic, 1500.0f, 16000.0f, 6000.0f });
    // Choice rows store the last index as max: phaseMode has three choices, so max is 2.
    rows.push_back ({ "phaseMode", Kind::choice, 0.0f, 2.0f, 0.0f });
    rows.push_back ({ "mix", Kind::linear, 0.0f, 100.0f, 100.0f });
    rows.push_back ({ "output", Kind::linear, -24.0f, 24.0f, 0.0f });
    rows.push_back ({ "slope", Kind::choice, 0.0f, 1.0f, 0.0f });
    rows.push_back ({ "detection", Kind::choice, 0.0f, 1.0f, 0.0f });
    rows.push_back ({ "externalSc", Kind::boolean, 0.0f, 1.0f, 0.0f });
    // This top-level bypass is the tenth global row, alongside the nine globals counted in
    // FourBandGroupsThenTheGlobalParameters.
    rows.push_back ({ "bypass", Kind::boolean, 0.0f, 1.0f, 0.0f });
    return rows;
}

// Each test constructs a fresh processor, so a value changed by one test cannot show up in
// another.
class ParameterLayout : public testing::Test
{
protected:
    ostrel::OstrelProcessor processor;
};
} // namespace

TEST_F (ParameterLayout, KindsRangesMappingsAndDefaultsInHostOrder)
{
    const auto expected = expectedLayout();
    const auto& parameters = processor.getParameters();
    // The count is fixed here as well as derived from expectedLayout. A row added to both the list
    // and the processor still fails until this number is changed too.
    ASSERT_EQ (parameters.size(), 38);
    ASSERT_EQ ((size_t) parameters.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        // Every parameter must be ranged. A null cast stops the test before the dereferences
        // below.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id.toStdString());

        EXPECT_EQ (p->paramID, e.id) << "position " << i;
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());

        switch (e.kind)
        {
            case Kind::linear:
            case Kind::logarithmic:
            {
                auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
                ASSERT_NE (f, nullptr);
                const auto& range = f->getNormalisableRange();
                EXPECT_EQ (range.start, e.min);
                EXPECT_EQ (range.end, e.max);
                // An interval of 0 means the range is continuous, with no snapping to steps.
                EXPECT_EQ (range.interval, 0.0f);
                // The default is held normalised, so it is mapped back to plain units before
                // comparing.
                EXPECT_FLOAT_EQ (f->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);

                // The middle of the knob: the geometric mean of a log range, the midpoint of a linear one.
                const auto middle =
                    e.kind == Kind::logarithmic ? std::sqrt (e.min * e.max) : 0.5f * (e.min + e.max);
                // The tolerance scales with the upper end. For release (10 to 2000) the middle is
                // sqrt(20000) ≈ 141.42, within 0.2. For threshold, max 0 gives zero tolerance, so
                // its midpoint of -30 must be exact.
                EXPECT_NEAR (f->convertFrom0to1 (0.5f), middle, 1e-4f * std::abs (e.max));
                EXPECT_FLOAT_EQ (f->convertFrom0to1 (0.0f), e.min);
                EXPECT_FLOAT_EQ (f->convertFrom0to1 (1.0f), e.max);
                break;
            }
            case Kind::boolean:
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                // For a boolean the normalised default equals the plain value, 0 or 1.
                EXPECT_EQ (p->getDefaultValue(), e.defaultValue);
                break;
            case Kind::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                // e.max holds the last index, so e.max + 1 is the number of choices.
                EXPECT_EQ (c->choices.size(), (int) e.max + 1);
                // getIndex reads the current value, which on a fresh processor is the default.
                EXPECT_EQ (c->getIndex(), (int) e.defaultValue);
                break;
            }
        }
    }
}

TEST_F (ParameterLayout, ChoicesInTheirOrder)
{
    // Looks up a parameter by ID through the value tree state and returns its list of choice
    // texts.
    const auto choices = [this] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id))->choices; };

    EXPECT_EQ (choices ("phaseMode"), juce::StringArray ({ "Dynamic", "Crossover", "Linear" }));
    EXPECT_EQ (choices ("slope"), juce::StringArray ({ "12 dB", "24 dB" }));
    EXPECT_EQ (choices ("detection"), juce::StringArray ({ "Peak", "RMS" }));

    // PhaseMode's constants must equal the positions of their texts in phaseMode's list above.
    EXPECT_EQ (ostrel::PhaseMode::dynamic, 0);
    EXPECT_EQ (ostrel::PhaseMode::crossover, 1);
    EXPECT_EQ (ostrel::PhaseMode::linear, 2);
}

TEST_F (ParameterLayout, FourBandGroupsThenTheGlobalParameters)
{
    const auto& tree = processor.getParameterTree();
    // The lookup is non-recursive, so only top-level groups count: exactly one per band.
    const auto groups = tree.getSubgroups (false);
    ASSERT_EQ (groups.size(), 4);

    const char* const names[] = { "Low", "Low Mid", "High Mid", "High" };
    const char* const parts[] = { "threshold", "ratio", "attack", "release", "gain", "solo", "bypass" };
    const char* const titles[] = { "Threshold", "Ratio", "Attack", "Release", "Gain", "Solo", "Bypass" };

    for (int g = 0; g < 4; ++g)
    {
        const auto* group = groups[g];
        // Group IDs spell out "band1" to "band4", while the parameters inside them use the short
        // "b1_" prefix.
        EXPECT_EQ (group->getID(), "band" + juce::String (g + 1));
        EXPECT_EQ (group->getName(), names[g]);
        EXPECT_EQ (group->getSeparator(), "|");

        const auto params = group->getParameters (false);
        ASSERT_EQ (params.size(), 7);
        for (int i = 0; i < 7; ++i)
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
            EXPECT_EQ (p->paramID, "b" + juce::String (g + 1) + "_" + parts[i]);
            // 100 characters is enough for the longest name, "High Mid Threshold".
            EXPECT_EQ (p->getName (100), juce::String (names[g]) + " " + titles[i]);
        }
    }

    // The nine global parameters and the framework's bypass sit at the top level.
    EXPECT_EQ (tree.getParameters (false).size(), 10);
}

TEST_F (ParameterLayout, TypedRatioOfInfinityReachesTheMaximum)
{
    // b2_ratio runs from 1 to 20. Every text below must map to the top of the range, 20.
    auto* ratio = processor.apvts.getParameter ("b2_ratio");
    // Covers case and surrounding spaces, a non-ASCII spelling, a literal too large for a float,
    // and a ratio above the range that is clamped to it.
    for (const auto* text : { "inf", " INF ", "\xe2\x88\x9e", "1e999", "40 : 1" })
        EXPECT_FLOAT_EQ (ratio->convertFrom0to1 (ratio->getValueForText (juce::CharPointer_UTF8 (text))),
                         20.0f)
            << text;

    // Normalised 1.0 is displayed in the same "number : 1" form.
    EXPECT_EQ (ratio->getText (1.0f, 100), "20 : 1");
}

TEST_F (ParameterLayout, PointersLookedUpByTheConstructorAreTheTreesParameters)
{
    for (int band = 0; band < 4; ++band)
    {
        // The pointers cached in bandParams must be the very objects the tree holds. Here band
        // runs from 0.
        const auto& p = processor.bandParams[band];
        const auto id = [band] (const char* part) { return ostrel::bandParameterId (band, part); };
        EXPECT_EQ (p.threshold, processor.apvts.getParameter (id ("threshold")));
        EXPECT_EQ (p.ratio, processor.apvts.getParameter (id ("ratio")));
        EXPECT_EQ (p.attack, processor.apvts.getParameter (id ("attack")));
        EXPECT_EQ (p.release, processor.apvts.getParameter (id ("release")));
        EXPECT_EQ (p.gain, processor.apvts.getParameter (id ("gain")));
        EXPECT_EQ (p.solo, processor.apvts.getParameter (id ("solo")));
        EXPECT_EQ (p.bypass, processor.apvts.getParameter (id ("bypass")));
    }

    // crossoverParams is indexed from 0 and pairs with "xover1" to "xover3".
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ (processor.crossoverParams[x],
                   processor.apvts.getParameter ("xover" + juce::String (x + 1)));
}
