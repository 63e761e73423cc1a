/*
 * Checks the four-band linear-phase crossover engine: how its sizes follow the sample rate, the
 * shape and magnitude of its three FIR kernels, its sample-by-sample output, and how new kernels
 * are designed in the background and faded in. Tests set the engine up through prepare, which
 * sizes it, designs kernels at once and sets matching targets. They then drive it through process,
 * which for each sample pushes every channel's input, reads three band outputs and the delayed
 * input, and advances once for all channels. The fourth band is the delayed input minus the other
 * three, and most expected outputs come from direct double-precision convolution with copied
 * kernels.
 */
#include "engine/LinearPhaseCrossover.h"

#include "ResponseMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ostrel
{
namespace
{
    using Targets = LinearPhaseCrossover::Targets;

    // Crossover frequencies in Hz, from low to high, used by most tests as both the designed and
    // the committed set.
    const Targets defaults { 120.0f, 1000.0f, 6000.0f };

    /** The four bands and the delayed input of each channel, as the processor forms them. */
    struct Output
    {
        // Indexed by channel, then band, then sample; delayed holds the engine's delayed input for
        // each channel and sample.
        std::vector<std::array<std::vector<float>, 4>> bands;
        std::vector<std::vector<float>> delayed;
    };

    /** Runs the engine over one signal per channel; before (n) is called ahead of sample n. */
    Output process (LinearPhaseCrossover& engine, const std::vector<std::vector<float>>& input,
                    const std::function<void (size_t)>& before = {})
    {
        const auto channels = input.size();
        // Every channel is taken to be as long as channel 0.
        const auto length = input[0].size();
        Output out;
        out.bands.resize (channels);
        out.delayed.assign (channels, std::vector<float> (length));

        for (auto& bands : out.bands)
            for (auto& b : bands)
                b.resize (length);

        // The hook runs before any channel of sample n is pushed, so a target change made there
        // applies from that sample; advanceSample comes once, after every channel has been read.
        for (size_t n = 0; n < length; ++n)
        {
            if (before)
                before (n);

            for (size_t c = 0; c < channels; ++c)
            {
                const auto ch = (int) c;
                engine.pushInput (ch, input[c][n]);
                const auto low = engine.bandOutput (ch, 0);
                const auto lowMid = engine.bandOutput (ch, 1);
                const auto highMid = engine.bandOutput (ch, 2);
                const auto delayed = engine.delayedInput (ch);
                out.bands[c][0][n] = low;
                out.bands[c][1][n] = lowMid;
                out.bands[c][2][n] = highMid;
                // The top band is the remainder, so by construction the four bands sum to the
                // delayed input up to float rounding.
                out.bands[c][3][n] = delayed - ((low + lowMid) + highMid);
                out.delayed[c][n] = delayed;
            }

            engine.advanceSample();
        }

        return out;
    }

    std::vector<float> copyKernel (const LinearPhaseCrossover& engine, int kernel)
    {
        const auto* k = engine.getKernel (kernel);
        // Copies getFirLength taps, so later designs cannot change what a test compares against.
        return { k, k + engine.getFirLength() };
    }

    /** sum over n of kernel[n] x[t - n], in double precision. */
    double convolveAt (const std::vector<float>& kernel, const std::vector<float>& x, long t)
    {
        double sum = 0.0;

        // Stopping at n <= t treats samples before the start as zero; a negative t gives 0, e.g. t
        // = -512 for the first sample under a 512-sample lag.
        for (long n = 0; n < (long) kernel.size() && n <= t; ++n)
            sum += (double) kernel[(size_t) n] * (double) x[(size_t) (t - n)];

        return sum;
    }

    // The magnitude is 1 / (1 + (f/fc)^4): 0.5 at f = fc and 1/17 at f = 2 fc.
    double lowPass (double f, double fc) { return 1.0 / (1.0 + std::pow (f / fc, 4.0)); }

    std::array<double, 4> targetMagnitudes (double f, const Targets& t)
    {
        const auto lp1 = lowPass (f, t[0]), lp2 = lowPass (f, t[1]), lp3 = lowPass (f, t[2]);
        // Each band takes what the lower crossovers pass on, so the four magnitudes sum to exactly
        // 1. For example, at 120 Hz with the defaults lp1 = 0.5, so the low band is 0.5 and the
        // other three share the remaining 0.5.
        return { lp1, (1 - lp1) * lp2, (1 - lp1) * (1 - lp2) * lp3, (1 - lp1) * (1 - lp2) * (1 - lp3) };
    }

    void prepare (LinearPhaseCrossover& engine, double rate, int channels = 2, Targets t = defaults)
    {
        engine.prepare (rate, channels);
        // Designing before setting the targets leaves the committed kernels already matching them,
        // so the targets are not stale afterwards.
        engine.designNow (t[0], t[1], t[2]);
        engine.setTargets (t[0], t[1], t[2]);
    }

    //==============================================================================
    struct SizeCase
    {
        double rate;
        int firLength, partitionSize, partitions, latency, stagesPerStep, stepsPerKernel, stepsPerDesign,
            delaySize;
    };

    TEST (LinearPhaseCrossover, SizesFollowTheSampleRate)
    {
        // In every row the latency is half the FIR length plus one partition, e.g. 8192 / 2 + 512
        // = 4608 at 48 kHz. The partition count is the FIR length over the partition size, and the
        // FIR length stops growing at 65536.
        const SizeCase cases[] = {
            { 6000.0, 1024, 64, 16, 576, 78, 3, 12, 1024 },
            { 22050.0, 4096, 256, 16, 2304, 19, 3, 12, 4096 },
            { 32000.0, 8192, 256, 32, 4352, 9, 4, 18, 8192 },
            { 44100.0, 8192, 512, 16, 4608, 9, 4, 15, 8192 },
            { 48000.0, 8192, 512, 16, 4608, 9, 4, 15, 8192 },
            { 88200.0, 16384, 512, 32, 8704, 4, 6, 24, 16384 },
            { 96000.0, 16384, 512, 32, 8704, 4, 6, 24, 16384 },
            { 176400.0, 32768, 512, 64, 16896, 2, 10, 42, 32768 },
            { 192000.0, 32768, 512, 64, 16896, 2, 10, 42, 32768 },
            { 384000.0, 65536, 512, 128, 33280, 1, 18, 78, 65536 },
            { 768000.0, 65536, 512, 128, 33280, 1, 18, 78, 65536 },
        };

        for (const auto& c : cases)
        {
            LinearPhaseCrossover engine;
            engine.prepare (c.rate, 2);
            SCOPED_TRACE (c.rate);
            EXPECT_EQ (engine.getFirLength(), c.firLength);
            EXPECT_EQ (engine.getPartitionSize(), c.partitionSize);
            EXPECT_EQ (engine.getNumPartitions(), c.partitions);
            EXPECT_EQ (engine.getLatencySamples(), c.latency);
            EXPECT_EQ (engine.getDesigner().getStagesPerStep(), c.stagesPerStep);
            EXPECT_EQ (engine.getDesigner().getStepsPerKernel(), c.stepsPerKernel);
            EXPECT_EQ (engine.getDesigner().getStepsPerDesign(), c.stepsPerDesign);
            EXPECT_EQ (engine.getDelaySize(), c.delaySize);
        }

        LinearPhaseCrossover engine;

        // The channel count is held to 1 or 2: zero gives one channel and six give two.
        for (auto [requested, expected] : { std::pair { 0, 1 }, { 1, 1 }, { 2, 2 }, { 6, 2 } })
        {
            engine.prepare (48000.0, requested);
            EXPECT_EQ (engine.getNumChannels(), expected) << requested;
        }
    }

    TEST (LinearPhaseCrossover, PrepareForgetsADesignInProgress)
    {
        // The kernel sets are zeroed, so a half-done design for the old rate must not carry on.
        LinearPhaseCrossover engine;
        // At 192 kHz a design takes 42 steps, so it is still running when prepare is called. Up to
        // 200 blocks of 512 samples cover the quarter-second wait of 48000 samples.
        prepare (engine, 192000.0);
        engine.setTargets (300.0f, 1000.0f, 6000.0f);

        for (int block = 0; block < 200 && ! engine.isDesigning(); ++block)
            engine.backgroundDesign (512);

        ASSERT_TRUE (engine.isDesigning());
        engine.prepare (48000.0, 2);
        EXPECT_FALSE (engine.isDesigning());
        EXPECT_FALSE (engine.isNewSetReady());

        // After prepare, designNow still designs and commits a set for the new rate.
        engine.designNow (300.0f, 1000.0f, 6000.0f);
        EXPECT_EQ (engine.getCommittedTargets(), (Targets { 300.0f, 1000.0f, 6000.0f }));
    }

    TEST (LinearPhaseCrossover, KernelsAreWindowedAndCentred)
    {
        LinearPhaseCrossover engine;
        prepare (engine, 48000.0);
        const auto length = engine.getFirLength();

        // The first tap of every kernel must be exactly zero.
        for (int b = 0; b < LinearPhaseCrossover::numKernels; ++b)
            EXPECT_EQ (engine.getKernel (b)[0], 0.0f) << b;

        const auto low = copyKernel (engine, 0);
        // The low kernel peaks at the centre tap, length / 2.
        EXPECT_EQ (std::max_element (low.begin(), low.end()) - low.begin(), length / 2);
    }

    TEST (LinearPhaseCrossover, KernelMagnitudesMatchTheTargets)
    {
        // Below about 45 Hz the kernel length limits the accuracy under 20 Hz (0.015 dB for a 30 Hz
        // crossover at 48 kHz), so the sets here start at 50 Hz.
        const Targets targetSets[] = {
            defaults, { 50.0f, 63.0f, 79.38f }, { 60.0f, 1000.0f, 16000.0f }, { 200.0f, 2500.0f, 16000.0f }
        };

        for (auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
            for (const auto& t : targetSets)
            {
                LinearPhaseCrossover engine;
                prepare (engine, rate, 1, t);

                for (int b = 0; b < LinearPhaseCrossover::numKernels; ++b)
                {
                    const auto kernel = copyKernel (engine, b);

                    for (auto f : test::logFrequencies (10.0, 0.49 * rate, 150))
                    {
                        const auto target = targetMagnitudes (f, t)[(size_t) b];

                        // Only points whose target is above -60 dB are compared, each to within
                        // 0.01 dB.
                        if (target > 1.0e-3)
                        {
                            ASSERT_NEAR (test::toDecibels (std::abs (test::responseAt (kernel, f, rate))),
                                         test::toDecibels (target), 0.01)
                                << rate << " Hz rate, kernel " << b << " at " << f << " Hz, crossovers "
                                << t[0] << " " << t[1] << " " << t[2];
                        }
                    }
                }
            }
    }

    TEST (LinearPhaseCrossover, ImpulsePeaksInTheLowBandAtTheLatency)
    {
        for (auto rate : { 48000.0, 96000.0 })
        {
            LinearPhaseCrossover engine;
            prepare (engine, rate, 1);
            // A lone impulse at sample 0 makes the outputs the impulse responses, three latencies
            // long.
            const auto latency = (size_t) engine.getLatencySamples();
            std::vector<float> x (3 * latency, 0.0f);
            x[0] = 1.0f;
            const auto out = process (engine, { x });
            const auto& low = out.bands[0][0];

            EXPECT_EQ ((size_t) (std::max_element (low.begin(), low.end()) - low.begin()), latency) << rate;
            // The delayed input is the input exactly latency samples late and unscaled: 1 at the
            // latency and 0 one sample before it.
            EXPECT_EQ (out.delayed[0][latency], 1.0f);
            EXPECT_EQ (out.delayed[0][latency - 1], 0.0f);
        }
    }

    TEST (LinearPhaseCrossover, SteadySinesComeOutInPhaseWithTheDelayedInputAtTheTargetMagnitudes)
    {
        constexpr double rate = 48000.0;

        for (auto f : { 40.0, 120.0, 350.0, 1000.0, 2500.0, 6000.0, 15000.0 })
        {
            LinearPhaseCrossover engine;
            prepare (engine, rate, 1);
            const auto latency = (size_t) engine.getLatencySamples();
            // The first 2 * latency samples are skipped below, which leaves 4096 samples of steady
            // state.
            const auto x = test::sine (2 * latency + 4096, f, rate);
            const auto out = process (engine, { x });
            const auto expected = targetMagnitudes (f, defaults);

            for (size_t b = 0; b < 4; ++b)
            {
                double worst = 0.0;

                // Each band must equal the input from latency samples back times the band's target
                // magnitude, so any phase shift beyond the common delay shows up as error.
                for (size_t n = 2 * latency; n < x.size(); ++n)
                    worst = std::max (worst, std::abs (out.bands[0][b][n] - expected[b] * x[n - latency]));

                EXPECT_LT (worst, 1.5e-3) << f << " Hz, band " << b;
            }
        }
    }

    TEST (LinearPhaseCrossover, BandOutputsEqualDirectConvolutionWithTheKernels)
    {
        for (auto rate : { 32000.0, 48000.0 })
        {
            LinearPhaseCrossover engine;
            prepare (engine, rate, 2, { 150.0f, 900.0f, 5000.0f });
            const auto length = (size_t) engine.getFirLength();
            // f is the partition size; band outputs lag a direct convolution by this many samples.
            const auto f = (long) engine.getPartitionSize();
            const std::vector<std::vector<float>> input { test::whiteNoise (length + 5000, 0.5f, 11),
                                                          test::whiteNoise (length + 5000, 0.5f, 12) };
            const auto out = process (engine, input);

            for (size_t c = 0; c < 2; ++c)
                for (int b = 0; b < 3; ++b)
                {
                    const auto kernel = copyKernel (engine, b);
                    double worst = 0.0;

                    // Checks start after one full FIR length of input.
                    for (auto n = (long) length; n < (long) input[c].size(); ++n)
                        worst = std::max (worst, std::abs (out.bands[c][(size_t) b][(size_t) n] -
                                                           convolveAt (kernel, input[c], n - f)));

                    EXPECT_LT (worst, 1.0e-5) << rate << " Hz rate, channel " << c << ", band " << b;
                }
        }
    }

    TEST (LinearPhaseCrossover, KernelChangeCrossFadesOverOnePartition)
    {
        constexpr double rate = 48000.0;
        const Targets next { 300.0f, 2000.0f, 9000.0f };
        LinearPhaseCrossover engine;
        prepare (engine, rate, 2);
        const auto f = (size_t) engine.getPartitionSize();
        const auto oldKernels =
            std::array { copyKernel (engine, 0), copyKernel (engine, 1), copyKernel (engine, 2) };

        // The change lands 100 samples into the fourth partition, so the design waits for that
        // partition's end at 4f.
        const auto changeAt = 3 * f + 100;
        // Long enough for the whole design plus six partitions of output after it.
        const auto length = changeAt + (size_t) (engine.getDesigner().getStepsPerDesign() + 6) * f;
        const std::vector<std::vector<float>> input { test::whiteNoise (length, 0.5f, 21),
                                                      test::sine (length, 700.0, rate, 0.5f) };
        size_t fadeStart = 0, designStart = 0;

        const auto out = process (engine, input,
                                  [&] (size_t n)
                                  {
                                      if (n == changeAt)
                                          engine.setTargets (next[0], next[1], next[2]);

                                      // designStart and fadeStart record the first sample at which
                                      // each state is seen. Zero means not seen yet, which works
                                      // because neither state can hold at sample 0.
                                      if (designStart == 0 && engine.isDesigning())
                                          designStart = n;

                                      if (fadeStart == 0 && engine.isNewSetReady())
                                          fadeStart = n;
                                  });

        // The design starts at the next partition end and advances one step per partition.
        ASSERT_EQ (designStart, 4 * f);
        // One design step is taken per partition from designStart, and the set is ready after
        // stepsPerDesign - 1 more partitions; at 48 kHz that is 14 * 512 = 7168 samples.
        ASSERT_EQ (fadeStart, designStart + (size_t) (engine.getDesigner().getStepsPerDesign() - 1) * f);
        EXPECT_EQ (engine.getCommittedTargets(), next);
        EXPECT_FALSE (engine.isNewSetReady());

        const auto newKernels =
            std::array { copyKernel (engine, 0), copyKernel (engine, 1), copyKernel (engine, 2) };
        const auto fadedFrom = fadeStart + f; // the fade partition's output plays one partition later

        for (size_t c = 0; c < 2; ++c)
            for (size_t b = 0; b < 3; ++b)
            {
                double worst = 0.0;

                // Checking starts two partitions before the fade, so the old-kernel output right
                // up to the fade is covered too.
                for (auto n = fadedFrom - 2 * f; n < length; ++n)
                {
                    // The same one-partition lag as plain convolution.
                    const auto t = (long) (n - f);
                    const auto before = convolveAt (oldKernels[b], input[c], t);
                    const auto after = convolveAt (newKernels[b], input[c], t);
                    double expected = before;

                    // From one partition after fadedFrom, only the new kernels play.
                    if (n >= fadedFrom + f)
                    {
                        expected = after;
                    }
                    else if (n >= fadedFrom)
                    {
                        const auto l = (double) (n - fadedFrom);
                        // A raised cosine sampled at half-sample offsets. With f = 512, l = 0
                        // gives about 2.4e-6 and l = 511 about 1 - 2.4e-6, and w(l) + w(f - 1 - l)
                        // = 1, so the fade is symmetric.
                        const auto w = 0.5 - 0.5 * std::cos ((l + 0.5) * M_PI / (double) f);
                        expected = w * after + (1.0 - w) * before;
                    }

                    worst = std::max (worst, std::abs (out.bands[c][b][n] - expected));
                }

                EXPECT_LT (worst, 1.0e-5) << "channel " << c << ", band " << b;
            }
    }

    TEST (LinearPhaseCrossover, BandsSumToTheDelayedInputSteadyAndDuringAKernelChange)
    {
        for (int channels : { 1, 2 })
        {
            LinearPhaseCrossover engine;
            prepare (engine, 48000.0, channels);
            const auto latency = (size_t) engine.getLatencySamples();
            // The change at n = latency falls inside the checked span, and the run must last until
            // the new set is committed, as asserted below.
            const auto length = latency + 30 * (size_t) engine.getPartitionSize();
            std::vector<std::vector<float>> input;

            for (int c = 0; c < channels; ++c)
                input.push_back (test::whiteNoise (length, 1.0f, 30 + (unsigned) c));

            const auto out = process (engine, input,
                                      [&] (size_t n)
                                      {
                                          if (n == latency)
                                              engine.setTargets (60.0f, 3000.0f, 12000.0f);
                                      });
            ASSERT_EQ (engine.getCommittedTargets(), (Targets { 60.0f, 3000.0f, 12000.0f }));

            for (size_t c = 0; c < (size_t) channels; ++c)
            {
                double residual = 0.0, energy = 0.0;

                for (size_t n = latency; n < length; ++n)
                {
                    const auto& b = out.bands[c];
                    // The bands are summed in double and compared with the input from latency
                    // samples back.
                    const auto sum = (double) b[0][n] + b[1][n] + b[2][n] + b[3][n];
                    const auto x = (double) input[c][n - latency];
                    residual += (sum - x) * (sum - x);
                    energy += x * x;
                }

                // The residual energy must sit at least 120 dB below the input's, over the steady
                // stretch and the kernel change alike.
                EXPECT_LT (10.0 * std::log10 (residual / energy), -120.0) << channels << " channels";
            }
        }
    }

    //==============================================================================
    /** Calls backgroundDesign in blocks until the predicate holds; returns the samples passed in. */
    int runBackground (LinearPhaseCrossover& engine, int blockSize, const std::function<bool()>& until,
                       int limit = 10 * 48000)
    {
        int samples = 0;

        // Stops as soon as the predicate holds or limit samples have passed. When the limit is a
        // multiple of the block size, reaching it returns exactly the limit, which is how tests
        // show that nothing started.
        while (! until() && samples < limit)
        {
            engine.backgroundDesign (blockSize);
            samples += blockSize;
        }

        return samples;
    }

    TEST (LinearPhaseCrossover, BackgroundDesignWaitsForAQuarterSecondOfStableTargets)
    {
        LinearPhaseCrossover engine;
        prepare (engine, 48000.0);
        engine.designIfStale();

        const auto started = [&] { return engine.isDesigning() || engine.getCommittedTargets() != defaults; };

        // Targets equal to the designed ones start nothing.
        EXPECT_EQ (runBackground (engine, 256, started, 188 * 256), 188 * 256);

        // A move waits 0.25 s (12000 samples at 48 kHz), then steps once a partition's worth is counted.
        engine.setTargets (200.0f, 1000.0f, 6000.0f);
        // 188 blocks of 256 above are 48128 samples, four times the wait, and the limit came back
        // exactly, so nothing started.
        auto waited = runBackground (engine, 256, started);
        EXPECT_GE (waited, 12000);
        // The bound allows the wait, up to one 512-sample partition to complete a step, and one
        // 256-sample block of rounding.
        EXPECT_LE (waited, 12000 + 512 + 256);

        // A change during the wait restarts it.
        engine.designNow (defaults[0], defaults[1], defaults[2]);
        // designNow has just committed the defaults again, so started is false before this change.
        engine.setTargets (300.0f, 1000.0f, 6000.0f);
        // 38 blocks are 9728 samples, short of 12000, so the design has not started when the
        // targets change again.
        EXPECT_EQ (runBackground (engine, 256, started, 38 * 256), 38 * 256);
        engine.setTargets (400.0f, 1000.0f, 6000.0f);
        waited = runBackground (engine, 256, started);
        EXPECT_GE (waited, 12000);
        EXPECT_LE (waited, 12000 + 512 + 256);
    }

    TEST (LinearPhaseCrossover, BackgroundDesignTakesOneStepPerPartitionAndPausesWhileTargetsMove)
    {
        for (auto rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (rate);
            LinearPhaseCrossover engine;
            prepare (engine, rate);
            const auto f = engine.getPartitionSize();
            const Targets first { 250.0f, 1000.0f, 6000.0f }, second { 250.0f, 1800.0f, 6000.0f };

            engine.setTargets (first[0], first[1], first[2]);
            // Stops at the first block in which a design is under way, at step 1.
            runBackground (engine, f, [&] { return engine.isDesigning(); });
            EXPECT_EQ (engine.getDesignStepIndex(), 1);

            // Calls shorter than a partition take a step only once a partition's worth has been counted.
            engine.backgroundDesign (f / 2);
            EXPECT_EQ (engine.getDesignStepIndex(), 1);
            engine.backgroundDesign (f / 2);
            EXPECT_EQ (engine.getDesignStepIndex(), 2);

            // The design pauses while the targets move, and resumes 0.25 s after they settle.
            engine.setTargets (second[0], second[1], second[2]);
            // 12000 samples at 48 kHz and 5512 at 22.05 kHz.
            const auto quarter = (int) (0.25 * rate);
            // Step 3 must come between quarter and quarter + 2 f samples after the move.
            const auto paused = runBackground (engine, f, [&] { return engine.getDesignStepIndex() > 2; });
            EXPECT_GE (paused, quarter);
            EXPECT_LE (paused, quarter + 2 * f);

            // It finishes with the targets it started with, one step per call, and takes over at once.
            int calls = 0;

            // The step index is 3 here, so stepsPerDesign - 3 more calls finish the design, and
            // the committed targets stay at the defaults throughout.
            while (engine.isDesigning())
            {
                EXPECT_EQ (engine.getCommittedTargets(), defaults);
                engine.backgroundDesign (f);
                ++calls;
            }

            EXPECT_EQ (calls + 3, engine.getDesigner().getStepsPerDesign());
            EXPECT_EQ (engine.getCommittedTargets(), first);
            EXPECT_FALSE (engine.isNewSetReady());

            // The newer targets' design starts one partition's worth of samples later and takes the full
            // count.
            engine.backgroundDesign (f);
            // The wait for the second targets already ran out during the pause, so this single
            // call starts their design at step 1.
            EXPECT_EQ (engine.getDesignStepIndex(), 1);
            calls = 1;

            while (engine.isDesigning())
            {
                engine.backgroundDesign (f);
                ++calls;
            }

            EXPECT_EQ (calls, engine.getDesigner().getStepsPerDesign());
            EXPECT_EQ (engine.getCommittedTargets(), second);
        }
    }

    TEST (LinearPhaseCrossover, DesignStepDoesNothingWithoutStepsOrDesign)
    {
        LinearPhaseCrossover engine;
        prepare (engine, 48000.0);
        const auto kernel = copyKernel (engine, 1);

        // With no design running, any step count leaves the engine and its kernels as they were.
        engine.designStep (5);
        EXPECT_FALSE (engine.isDesigning());
        EXPECT_EQ (copyKernel (engine, 1), kernel);

        engine.setTargets (300.0f, 1000.0f, 6000.0f);
        runBackground (engine, 512, [&] { return engine.isDesigning(); });
        const auto step = engine.getDesignStepIndex();
        engine.designStep (0);
        engine.designStep (-3);
        // Zero and negative counts take no step; a positive count takes exactly that many.
        EXPECT_EQ (engine.getDesignStepIndex(), step);
        engine.designStep (2);
        EXPECT_EQ (engine.getDesignStepIndex(), step + 2);
    }

    TEST (LinearPhaseCrossover, DesignIfStaleDesignsOnlyWhenTheKernelsDoNotMatch)
    {
        LinearPhaseCrossover engine;
        prepare (engine, 48000.0);
        const Targets moved { 90.0f, 1000.0f, 6000.0f };

        // Up to date: nothing happens.
        engine.designIfStale();
        EXPECT_EQ (engine.getCommittedTargets(), defaults);
        EXPECT_FALSE (engine.isDesigning());

        // New targets: designed and in use at once.
        engine.setTargets (moved[0], moved[1], moved[2]);
        engine.designIfStale();
        EXPECT_EQ (engine.getCommittedTargets(), moved);

        // A background design in progress is finished at once.
        engine.setTargets (defaults[0], defaults[1], defaults[2]);
        runBackground (engine, 512, [&] { return engine.isDesigning(); });
        engine.designIfStale();
        // The defaults, set while the design was running, are what gets committed.
        EXPECT_FALSE (engine.isDesigning());
        EXPECT_EQ (engine.getCommittedTargets(), defaults);
    }

    TEST (LinearPhaseCrossover, ResetPutsAWaitingDesignInUseWithoutAFade)
    {
        constexpr double rate = 48000.0;
        const Targets next { 300.0f, 2000.0f, 9000.0f };
        LinearPhaseCrossover engine;
        prepare (engine, rate, 1);
        const auto noise = test::whiteNoise (40 * 512, 0.5f, 40);

        engine.setTargets (next[0], next[1], next[2]);
        // One-sample runs let the loop stop at the first sample at which a new set is waiting.
        std::vector<float> x (1, 0.0f);

        while (! engine.isNewSetReady())
            process (engine, { x });

        // reset while a set is waiting commits it straight away, with no fade.
        engine.reset();
        EXPECT_FALSE (engine.isNewSetReady());
        EXPECT_EQ (engine.getCommittedTargets(), next);

        const auto out = process (engine, { noise });
        const auto kernel = copyKernel (engine, 1);
        double worst = 0.0;

        // 512 is the partition size at 48 kHz. A match from sample 0 shows that no old-kernel
        // output or fade is left.
        for (long n = 0; n < (long) noise.size(); ++n)
            worst = std::max (worst,
                              std::abs (out.bands[0][1][(size_t) n] - convolveAt (kernel, noise, n - 512)));

        EXPECT_LT (worst, 1.0e-5);
    }

    TEST (LinearPhaseCrossover, EnteringTheEngineDuringABackgroundDesignKeepsTheSetsWhole)
    {
        // The mode is left just as a design finishes, so its set still waits for the cross-fade; the idle
        // engine then designs for newer targets and is entered again while that design writes its
        // partition spectra. The newer design must end up whole in the set it finally puts in use.
        constexpr double rate = 48000.0;
        const Targets waiting { 300.0f, 2000.0f, 9000.0f }, newer { 80.0f, 700.0f, 4000.0f };
        LinearPhaseCrossover engine;
        prepare (engine, rate, 1);

        engine.setTargets (waiting[0], waiting[1], waiting[2]);
        std::vector<float> x (1, 0.0f);

        while (! engine.isNewSetReady())
            process (engine, { x });

        engine.setTargets (newer[0], newer[1], newer[2]);
        // The runBackground below waits until the step index passes three kernels' worth of steps.
        const auto lastKernelStep = 3 * engine.getDesigner().getStepsPerKernel();
        runBackground (engine, 512,
                       [&] { return engine.isDesigning() && engine.getDesignStepIndex() > lastKernelStep; });
        ASSERT_TRUE (engine.isDesigning());

        engine.reset();
        // One FIR length plus eight partitions lets the design finish and the newest kernels fill
        // the convolution before the last 2048 samples are checked.
        const auto length = (size_t) (engine.getFirLength() + 8 * engine.getPartitionSize());
        const auto noise = test::whiteNoise (length, 0.5f, 41);
        const auto out = process (engine, { noise });
        ASSERT_FALSE (engine.isDesigning());
        EXPECT_EQ (engine.getCommittedTargets(), newer);

        for (int b = 0; b < 3; ++b)
        {
            const auto kernel = copyKernel (engine, b);
            double worst = 0.0;

            for (auto n = (long) length - 2048; n < (long) length; ++n)
                worst = std::max (worst, std::abs (out.bands[0][(size_t) b][(size_t) n] -
                                                   convolveAt (kernel, noise, n - 512)));

            EXPECT_LT (worst, 1.0e-5) << "band " << b;
        }
    }
} // namespace
} // namespace ostrel
