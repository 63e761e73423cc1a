/*
 * Builds the factory preset list. Each preset holds a name, a category, a list of parameter id and
 * value pairs, and a description, which may be empty. Four Band records are expanded into five
 * per-band entries each, in band order from low to high. joinValues then appends output, mix or
 * external sidechain entries where a preset sets them.
 */
#include "engine/OstrelProcessor.h"

#include "engine/ParamIDs.h"

namespace ostrel
{
namespace
{
    using Values = std::vector<std::pair<juce::String, float>>;

    // Fields are in brace-initialiser order, so { -18, 1.8f, 40, 250, 0 } means threshold -18,
    // ratio 1.8, attack 40, release 250 and gain 0.
    struct Band
    {
        float threshold, ratio, attack, release, gain;
    };

    // Ratio 1: never compresses.
    constexpr Band neutral { 0.0f, 1.0f, 10.0f, 100.0f, 0.0f };

    // The band index runs from 0 (low) to 3 (high). The five entries always appear in the order
    // threshold, ratio, attack, release, gain.
    Values bandValues (int band, float threshold, float ratio, float attack, float release, float gain)
    {
        return { { bandParameterId (band, "threshold"), threshold },
                 { bandParameterId (band, "ratio"), ratio },
                 { bandParameterId (band, "attack"), attack },
                 { bandParameterId (band, "release"), release },
                 { bandParameterId (band, "gain"), gain } };
    }

    Values outputValue (float dB) { return { { ParamIDs::output, dB } }; }

    // Lists are concatenated in the order given. Entries are never merged, so a parameter that
    // appears in two lists is present twice.
    Values joinValues (std::initializer_list<Values> lists)
    {
        Values joined;
        for (const auto& list : lists)
            joined.insert (joined.end(), list.begin(), list.end());
        return joined;
    }

    Values bands (Band low, Band lowMid, Band highMid, Band high)
    {
        // The four arguments fill indices 0 to 3, which gives 20 entries in all.
        const Band all[numBands] = { low, lowMid, highMid, high };
        Values values;
        for (int b = 0; b < numBands; ++b)
        {
            const auto& v = all[b];
            const auto list = bandValues (b, v.threshold, v.ratio, v.attack, v.release, v.gain);
            values.insert (values.end(), list.begin(), list.end());
        }
        return values;
    }
} // namespace

// Drum Bus Punch, Tame The Lows and Overhead Harshness set band parameters only, with no output
// entry. Parallel Squash sets mix to 50 and output to 0. Kick Ducks Low End sets externalSc to 1
// and no output. Integer literals in the band lists convert to float.
std::vector<tamber::FactoryPreset> OstrelProcessor::createFactoryPresets()
{
    return {
        { "Gentle Master Glue", "Mastering",
          joinValues ({ bands ({ -18, 1.8f, 40, 250, 0 }, { -20, 1.6f, 25, 180, 0 },
                               { -22, 1.6f, 15, 150, 0 }, { -24, 1.8f, 10, 120, 0 }),
                        outputValue (0.5f) }),
          "" },
        { "Guitar Bus Glue", "Guitar",
          joinValues ({ bands ({ -24, 2, 30, 200, 0 }, { -22, 2, 20, 150, 0 }, { -22, 2, 10, 120, 0 },
                               { -26, 2, 6, 100, 0 }),
                        outputValue (1.5f) }),
          "Light, even compression on a guitar bus: lows are held back a little, mids and highs glued "
          "together "
          "with medium attacks." },
        { "Acoustic Guitar Control", "Guitar",
          joinValues ({ bands ({ -26, 2.5f, 25, 180, 0 }, { -24, 2, 15, 140, 0 }, { -24, 2.5f, 8, 100, 0 },
                               { -28, 2, 5, 80, 0 }),
                        outputValue (2.5f) }),
          "Calms boomy low strings and bright picking separately, so the guitar sits evenly in a mix. Gentle "
          "ratios of 2:1 to 2.5:1." },
        { "Vocal Control", "Vocals",
          joinValues ({ bands ({ -30, 3, 15, 120, 0 }, { -22, 2, 10, 120, 0 }, { -26, 3, 3, 80, 0 },
                               { -28, 3, 2, 60, 0 }),
                        outputValue (3.0f) }),
          "" },
        { "Drum Bus Punch", "Drums",
          bands ({ -20, 3, 30, 120, 1.5f }, { -24, 2.5f, 20, 100, 0 }, { -20, 2, 10, 80, 1 },
                 { -24, 2, 5, 80, 1.5f }),
          "" },
        { "Bass Low-Mid Control", "Bass",
          joinValues ({ bands ({ -26, 4, 30, 200, 0 }, { -22, 3, 15, 150, 0 }, neutral, neutral),
                        outputValue (2.0f) }),
          "" },
        { "Tame The Lows", "Mix", bands ({ -24, 4, 20, 150, 0 }, neutral, neutral, neutral), "" },
        { "Harshness Taming", "Mix",
          joinValues ({ bands (neutral, neutral, { -28, 3.5f, 2, 70, 0 }, { -26, 2.5f, 2, 70, 0 }),
                        outputValue (1.0f) }),
          "" },
        { "Master Low-End Control", "Mastering",
          joinValues ({ bands ({ -16, 2, 30, 250, 0 }, neutral, neutral, neutral), outputValue (0.5f) }),
          "Gently holds the lows (under 120 Hz) of a finished mix: only the loudest bass notes and kick hits "
          "are "
          "pulled back (2:1), the rest of the spectrum is not touched." },
        { "Vocal Mud Control", "Vocals",
          joinValues ({ bands (neutral, { -28, 3, 15, 140, 0 }, neutral, neutral), outputValue (1.0f) }),
          "Compresses the 120 Hz to 1 kHz body of a voice, where boxy, muddy buildup lives, and leaves the "
          "lows "
          "and presence alone." },
        { "Bass Even Sub", "Bass",
          joinValues ({ bands ({ -20, 3, 35, 260, 0 }, { -18, 2, 20, 160, 0 }, neutral, neutral),
                        outputValue (3.0f) }),
          "Evens out loud and quiet notes of a bass: firm control of the sub region (3:1), gentler on the "
          "low "
          "mids (2:1). Output adds 3 dB to make up for the reduction." },
        { "Overhead Harshness", "Drums", bands (neutral, neutral, { -30, 3, 3, 90, 0 }, { -30, 3, 2, 70, 0 }),
          "Fast compression above 1 kHz that calms harsh cymbals and spiky hi-hats on overheads. Kick and "
          "snare "
          "body stay as they are." },
        { "Parallel Squash", "Creative",
          joinValues ({ bands ({ -30, 5, 10, 120, 12 }, { -30, 5, 5, 100, 12 }, { -30, 5, 3, 80, 12 },
                               { -30, 5, 2, 60, 12 }),
                        { { ParamIDs::mix, 50.0f } },
                        outputValue (0.0f) }),
          "All four bands squashed hard (5:1) and lifted 12 dB, then blended with the untouched signal "
          "50/50: the "
          "density of heavy compression with the original punch kept." },
        { "Kick Ducks Low End", "Creative",
          joinValues ({ bands ({ -34, 6, 2, 160, 0 }, neutral, neutral, neutral),
                        { { ParamIDs::externalSc, 1.0f } } }),
          "Only the lows (under 120 Hz) of this track duck when the kick hits, the mids and highs stay. "
          "Needs a key "
          "signal: route the kick to this plugin's sidechain input in your DAW. Without a key signal nothing "
          "is "
          "compressed." },
    };
}
} // namespace ostrel
