// The steady audio path allocates nothing: every operator new on the audio path is counted.

#include "DelayTestProcessor.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"

TEST (ProcessingWrapper, SteadyProcessingAllocatesNothing)
{
    tamber::test::DelayTestProcessor processor;
    // prepareToPlay may allocate, so it runs before any counting starts.
    processor.prepareToPlay (48000.0, 512);

    auto* latency = processor.apvts.getParameter ("latency");
    latency->setValueNotifyingHost (latency->convertTo0to1 (1000.0f));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);

    const auto runBlocks = [&] (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
        }
    };

    // Four blocks run before the FIFOs are switched on and before counting, so anything set up on
    // first use is already in place.
    runBlocks (4);
    processor.inputFifo.enabled = true;
    processor.outputFifo.enabled = true;

    {
        // Allocates once through a static volatile pointer, which the compiler cannot optimise
        // away, to prove the counter sees operator new.
        tamber::test::AllocationCounter selfCheck;
        static int* volatile escaped = nullptr;
        escaped = new int (1);
        delete escaped;
        ASSERT_EQ (selfCheck.count(), 1) << "the counter must see allocations";
    }

    // Counts over 250 blocks that cover the wet path, the Delta and Match ramps, the bypass ramp
    // and the bypassed path.
    tamber::test::AllocationCounter counter;
    runBlocks (50);                // steady, wet
    processor.deltaEnabled = true; // Delta ramp
    processor.matchEnabled = true; // Match
    runBlocks (100);
    processor.bypassParam->setValueNotifyingHost (1.0f); // bypass ramp and the bypassed path
    runBlocks (100);

    EXPECT_EQ (counter.count(), 0);
}
