// The compressor's audio path allocates nothing and locks nothing: every operator new during
// processing is counted, and every lock the processing thread takes, through mode switches,
// crossover automation, the side-chain, slope and detection changes.

#include "CompressorHarness.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LockCounter.h"

TEST (CompressorAllocation, ProcessingNeitherAllocatesNorLocks)
{
    using namespace ostrel;
    using namespace ostrel::test;

    Compressor c ({ 48000.0, 256, true });
    const auto main = noise (256, 0.5f, 1);
    const auto key = noise (256, 0.8f, 2);
    juce::AudioBuffer<float> buffer (4, 256);

    // Only the blocks are counted: the framework's own message-thread bookkeeping of a parameter
    // change (the state tree, undo) is not part of the audio path.
    // The one lock allowed is JUCE's: setLatencySamples, which tells the host of a switch into or
    // out of Linear, takes its listener lock.
    auto allocations = 0, locks = 0, latencyReports = 0;
    const auto runBlocks = [&] (int count)
    {
        tamber::test::AllocationCounter counter;
        tamber::test::LockCounter lockCounter;
        for (int b = 0; b < count; ++b)
        {
            for (int ch = 0; ch < 4; ++ch)
                buffer.copyFrom (ch, 0, ch < 2 ? main : key, ch % 2, 0, 256);
            const auto latency = c.processor.getLatencySamples();
            c.processor.processBlock (buffer, c.midi);
            latencyReports += c.processor.getLatencySamples() != latency ? 1 : 0;
        }
        allocations += counter.count();
        locks += lockCounter.count();
    };

    // Parameters change as host automation does, off the message thread.
    const auto automate = [&] (const char* id, float value) { c.setFromAudioThread (id, value); };

    runBlocks (8);

    for (const auto mode : { PhaseMode::crossover, PhaseMode::linear, PhaseMode::dynamic, PhaseMode::linear })
    {
        automate ("phaseMode", (float) mode);
        runBlocks (60); // through the fade, the hold and a kernel design
        automate ("xover1", 300.0f);
        automate ("xover2", 3000.0f);
        runBlocks (60);
        automate ("externalSc", 1.0f);
        automate ("slope", 1.0f);
        automate ("detection", 1.0f);
        automate ("b2_solo", 1.0f);
        runBlocks (40);
        automate ("externalSc", 0.0f);
        automate ("slope", 0.0f);
        automate ("detection", 0.0f);
        automate ("b2_solo", 0.0f);
        automate ("xover1", 120.0f);
        runBlocks (40);
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (latencyReports, 0);
    EXPECT_EQ (locks, latencyReports);
}
