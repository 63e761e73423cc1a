// The analyzer FIFO and the level meter between an audio thread, a host thread and the message
// thread's readers. Also built with ThreadSanitizer.
#include "editor/analyzer/AnalyzerReader.h"
#include "widgets/PeakHoldMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace tamber
{
namespace
{
    constexpr int numBlocks = 3000;
    constexpr int maxBlock = 2048;

    /** The audio thread: random-sized blocks of a counter signal (1, 2, 3, ...) into the FIFO, and
        blocks of random peaks into the meter.
    */
    struct Writer
    {
        void run()
        {
            std::mt19937 random (7);
            std::uniform_int_distribution<int> sizes (1, maxBlock);
            std::uniform_real_distribution<float> samples (-1.0f, 1.0f);
            juce::AudioBuffer<float> counterBlock (1, maxBlock), meterBlock (2, maxBlock);

            for (int b = 0; b < numBlocks; ++b)
            {
                const auto n = sizes (random);
                counterBlock.setSize (1, n, false, false, true);
                meterBlock.setSize (2, n, false, false, true);
                for (int i = 0; i < n; ++i)
                    counterBlock.setSample (0, i, (float) ++counter);

                const auto scale = samples (random) * 0.5f + 0.5f;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                    {
                        const auto x = scale * samples (random);
                        meterBlock.setSample (c, i, x);
                        largestPeak = std::max (largestPeak, std::abs (x));
                    }

                fifo.push (counterBlock);
                meter.pushBlock (meterBlock);
                meterSamples += n;
                if (b % 8 == 0)
                    std::this_thread::yield();
            }
            done = true;
        }

        AnalyzerFifo fifo;
        LevelMeterSource meter;
        std::atomic<bool> done { false };
        long long counter = 0;
        long long meterSamples = 0;
        float largestPeak = 0.0f;
    };

    TEST (AnalyzerThreads, ReadersTakeEverySampleOnceAndInOrder)
    {
        Writer writer;
        AnalyzerReader reader (&writer.fifo);
        PeakHoldMeter ballistics;
        const auto settings = SpeedSettings::forSpeed (2, 4.5f);

        std::thread audio ([&] { writer.run(); });
        std::thread host (
            [&]
            {
                for (auto i = 0; ! writer.done; ++i)
                {
                    writer.fifo.sampleRate = i % 2 == 0 ? 48000.0 : 96000.0;
                    std::this_thread::yield();
                }
            });

        long long metered = 0;
        auto newest = 0.0f;
        auto ordered = true;
        const auto frame = [&] (int index)
        {
            reader.setEnabled (index % 10 < 7);
            reader.readFrame (20.0f, 20000.0f, 200, 1.0f / 60.0f, settings);

            // Oldest to newest, the history holds rising counts (and zeros where it was cleared).
            auto previous = 0.0f;
            for (int age = SpectrumEngine::fftSize - 1; age >= 0; --age)
            {
                const auto s = reader.getEngine().getHistorySample (age);
                if (s == 0.0f)
                    continue;
                ordered = ordered && s > previous && s == std::floor (s);
                previous = s;
            }
            // A cleared history shows nothing; else its newest is at least the newest seen before.
            ordered = ordered && (previous == 0.0f || previous >= newest);
            newest = std::max (newest, previous);

            const auto readings = PeakHoldMeter::takeReadings (writer.meter);
            metered += readings[0].numSamples + readings[1].numSamples;
            ballistics.update (readings, 1.0 / 60.0);
        };

        auto frames = 0;
        while (! writer.done)
        {
            frame (frames++);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
        audio.join();
        host.join();
        frame (0);

        EXPECT_TRUE (ordered);
        EXPECT_GT (newest, 0.0f);
        EXPECT_LE (newest, (float) writer.counter);
        EXPECT_EQ (metered, 2 * writer.meterSamples);
        EXPECT_EQ (ballistics.getMaxDb(), 20.0f * std::log10 (writer.largestPeak));
        EXPECT_GT (frames, 10);
    }

    TEST (AnalyzerThreads, APeakStoredBeforeItsCountStillCounts)
    {
        // The writer raises the peak, then adds the count: a reading can fall between the two.
        LevelMeterSource meter;
        PeakHoldMeter ballistics;
        meter.peak[0] = 1.0f;
        meter.peak[1] = 0.5f;
        ballistics.update (meter, 1.0 / 60.0);

        EXPECT_TRUE (ballistics.getChannel (0).clipped);
        EXPECT_EQ (ballistics.getMaxDb(), 0.0f);
        EXPECT_NEAR (ballistics.getChannel (1).levelDb, -6.02f, 0.01f);
        EXPECT_FALSE (ballistics.getChannel (1).clipped);
    }
} // namespace
} // namespace tamber
