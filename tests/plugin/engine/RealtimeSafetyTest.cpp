// After preparation the filter blocks must not touch the heap nor take a lock: every allocation
// made by this executable, and every lock taken on the test's thread, is counted while a test's
// real-time section runs.

#include "engine/CrossoverBank.h"
#include "engine/LinearPhaseCrossover.h"
#include "engine/ShelfFilter.h"

#include "ResponseMeasurement.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace ostrel
{
namespace
{
    using tamber::test::AllocationCounter;
    using tamber::test::LockCounter;

    // Tests the counters themselves. Without this test, a counter that never fired would let the
    // real-time tests pass.
    TEST (RealtimeSafety, TheCountersSeeAllocationsAndLocks)
    {
        AllocationCounter counter;
        LockCounter locks;
        static int* volatile escaped = nullptr; // keeps the pair from being optimised away
        escaped = new int (3);
        delete escaped;
        // One new/delete pair counts as exactly one allocation.
        EXPECT_EQ (counter.count(), 1);

        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        const juce::CriticalSection section;
        const juce::ScopedLock scoped (section);
        // A std::mutex lock and a juce::ScopedLock on a CriticalSection count as two locks.
        EXPECT_EQ (locks.count(), 2);
    }

    TEST (RealtimeSafety, IirBlocksNeitherAllocateNorLock)
    {
        CrossoverBank bank;
        ShelfFilter::Chain12 shelves12;
        ShelfFilter::Chain24 shelves24;
        // Preparation and noise generation happen before the counters are constructed, so their
        // allocations are not counted.
        bank.setSampleRate (48000.0);
        ShelfFilter::prepareChain (shelves12, 48000.0);
        ShelfFilter::prepareChain (shelves24, 48000.0);
        const auto input = test::whiteNoise (4096, 1.0f, 50);

        AllocationCounter counter;
        LockCounter locks;
        float sink = 0.0f;

        for (size_t n = 0; n < input.size(); ++n)
        {
            // Every 16 samples the lowest crossover and the first shelf corners are retuned, so
            // retuning falls inside the counted section. The last retune, at n = 4080, sets 508
            // Hz.
            if (n % 16 == 0)
            {
                const auto f = 100.0f + (float) n * 0.1f;
                bank.setFrequencies (f, 1000.0f, 6000.0f);

                for (auto* s : { &shelves12[0], &shelves24[0], &shelves24[3] })
                    s->setCutoff (f);
            }

            float left[4], right[4];
            // Both the stereo and the mono split paths run on every sample.
            bank.splitStereoSample (input[n], -input[n], left, right);
            bank.splitSample (0, input[n], left);
            ShelfFilter::setChainGains (shelves12, 2.0f, 0.5f, 1.5f);
            ShelfFilter::setChainGains (shelves24, 2.0f, 0.5f, 1.5f);
            shelves12[1].setGain (0.7f);
            auto l = input[n], r = -input[n];
            ShelfFilter::processChainStereo (shelves12, l, r);
            ShelfFilter::processChainStereo (shelves24, l, r);
            // Summing every output gives the work a use, and the finiteness check below catches
            // NaN or infinity.
            sink += left[0] + right[3] + l + r + ShelfFilter::processChain (shelves24, 1, input[n]);
        }

        // reset and clearState are counted too.
        bank.reset();
        shelves24[2].clearState();
        EXPECT_EQ (counter.count(), 0);
        EXPECT_EQ (locks.count(), 0);
        EXPECT_TRUE (std::isfinite (sink));
    }

    TEST (RealtimeSafety, LinearPhaseCrossoverNeitherAllocatesNorLocksAfterPrepare)
    {
        LinearPhaseCrossover engine;
        // prepare and the first design run before counting starts, so they may allocate.
        engine.prepare (48000.0, 2);
        engine.designNow (120.0f, 1000.0f, 6000.0f);
        const auto input = test::whiteNoise (40 * 512, 1.0f, 51);

        AllocationCounter counter;
        LockCounter locks;
        float sink = 0.0f;

        // Running, with a design and a cross-fade on the way.
        engine.setTargets (200.0f, 1000.0f, 6000.0f);

        for (auto x : input)
        {
            for (int c = 0; c < 2; ++c)
            {
                engine.pushInput (c, x);
                sink += engine.bandOutput (c, 0) + engine.bandOutput (c, 2) + engine.delayedInput (c);
            }

            // advanceSample runs once per sample, after both channels have been pushed.
            engine.advanceSample();
        }

        // Idle, designing in the background, then the fresh-start rules.
        engine.setTargets (300.0f, 1000.0f, 6000.0f);

        for (int block = 0; block < 60; ++block)
            engine.backgroundDesign (512);

        engine.setTargets (400.0f, 1000.0f, 6000.0f);
        engine.designIfStale();
        // Direct designs, design steps and reset after prepare must also stay free of allocations
        // and locks.
        engine.designNow (500.0f, 1000.0f, 6000.0f);
        engine.designStep (3);
        engine.reset();

        EXPECT_EQ (counter.count(), 0);
        EXPECT_EQ (locks.count(), 0);
        EXPECT_TRUE (std::isfinite (sink));
    }
} // namespace
} // namespace ostrel
