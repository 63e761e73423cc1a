#include "processor/TransportGapDetector.h"

#include <gtest/gtest.h>

using tamber::TransportGapDetector;
using Gap = TransportGapDetector::Gap;

namespace
{
/** At 48 kHz, a block of 512 samples at position 0 that ended at `end` ms. */
TransportGapDetector afterOneBlock (juce::uint32 end, juce::int64 position = 0)
{
    TransportGapDetector detector;
    detector.prepare (48000.0);
    detector.blockEnded (end, position, 512);
    return detector;
}
} // namespace

TEST (TransportGapDetector, APauseIsMoreThanAQuarterSecondAndContinuousWhenThePositionMovedOn)
{
    // 300 ms at 48 kHz are 14400 samples; the position may miss that by 10 % of it plus 0.15 s.
    const juce::int64 next = 512, elapsed = 14400, tolerance = 1440 + 7200;

    struct Case
    {
        juce::uint32 now;
        juce::int64 position;
        Gap expected;
    };

    for (const auto& [now, position, expected] : {
             Case { 1250, next, Gap::none }, // not more than 250 ms
             Case { 1251, next, Gap::jump }, // the position stood still through the pause
             Case { 1300, next + elapsed, Gap::continuous },
             Case { 1300, next + elapsed + tolerance - 100, Gap::continuous },
             Case { 1300, next + elapsed - tolerance + 100, Gap::continuous },
             Case { 1300, next + elapsed + tolerance + 100, Gap::jump },
             Case { 1300, next + 10 * 48000, Gap::jump }, Case { 1300, -1, Gap::jump }, // not playing
         })
        EXPECT_EQ (afterOneBlock (1000).process (now, position), expected) << now << " at " << position;
}

TEST (TransportGapDetector, NeedsAnEndedBlockAndAKnownPosition)
{
    TransportGapDetector detector;
    detector.prepare (48000.0);
    EXPECT_EQ (detector.process (100000, 0), Gap::none) << "no block yet";

    // A block without a position leaves nothing to continue from.
    detector.blockEnded (1000, -1, 512);
    EXPECT_EQ (detector.process (1300, 14400), Gap::jump);

    // A block of no samples moves the expected position but not the time of the last block.
    detector.blockEnded (1000, 0, 512);
    detector.blockEnded (1200, 512, 0);
    EXPECT_EQ (detector.process (1300, 512 + 14400), Gap::continuous);

    detector.prepare (48000.0);
    EXPECT_EQ (detector.process (100000, 0), Gap::none) << "prepare forgets the last block";
}

TEST (TransportGapDetector, TimesWrapAroundTheMillisecondCounter)
{
    const auto last = afterOneBlock (0xffffff00u);
    EXPECT_EQ (last.process (0x10u, -1), Gap::jump); // 272 ms later
    EXPECT_EQ (last.process (0xfffffff0u, -1), Gap::none);
    EXPECT_TRUE (last.endedWithin (0x00000010u, 300));
    EXPECT_FALSE (last.endedWithin (0x00000010u, 272));

    // A block that ends at 0 counts as one that ended (at 1).
    const auto atZero = afterOneBlock (0u);
    EXPECT_TRUE (atZero.endedWithin (50u, 100));
    EXPECT_EQ (atZero.process (300u, -1), Gap::jump);
}

TEST (TransportGapDetector, DeclickWindowIsSinceTheLastBlockEnded)
{
    const auto detector = afterOneBlock (5000);
    EXPECT_TRUE (detector.endedWithin (5099, 100));
    EXPECT_FALSE (detector.endedWithin (5100, 100));

    TransportGapDetector none;
    EXPECT_FALSE (none.endedWithin (0, 100));
}

namespace
{
struct FixedHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (time >= 0)
            info.setTimeInSamples (time);
        return info;
    }

    bool hasPosition = true, playing = true;
    juce::int64 time = 1234;
};
} // namespace

TEST (TransportGapDetector, PlayingPositionOnlyWhilePlaying)
{
    EXPECT_EQ (TransportGapDetector::playingPosition (nullptr), -1);

    FixedHead head;
    EXPECT_EQ (TransportGapDetector::playingPosition (&head), 1234);
    head.playing = false;
    EXPECT_EQ (TransportGapDetector::playingPosition (&head), -1);
    head.playing = true;
    head.time = -1;
    EXPECT_EQ (TransportGapDetector::playingPosition (&head), -1);
    head.hasPosition = false;
    EXPECT_EQ (TransportGapDetector::playingPosition (&head), -1);
}
