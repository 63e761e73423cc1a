// The analysis behind one analyzer curve: levels, smoothing, tilt, ballistics, stalls and the readers.
#include "editor/analyzer/AnalyzerReader.h"
#include "editor/analyzer/AnalyzerSettings.h"

#include "AllocationCounter.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace tamber
{
namespace
{
    // One display frame at 60 Hz; the run helper and the step tests advance the engine by this
    // much time per frame.
    constexpr float frameDt = 1.0f / 60.0f;

    // Turns a power ratio into decibels, so 1.0 reads 0 dB and 0.25 reads -6.02 dB; the engine's
    // getPower values are compared through it.
    float db (float power) { return 10.0f * std::log10 (power); }

    /** An engine over the analyzer's default span, fed frame by frame. */
    struct Analysis
    {
        // The default 436 points spread 20 Hz to 20 kHz, three decades, and the speed settings and
        // rate given here are reused by every process call the helper makes.
        Analysis (float sampleRate, SpeedSettings speed, int points = 436)
            : fs (sampleRate)
            , settings (speed)
        {
            engine.setPoints (20.0f, 20000.0f, points);
        }

        // Pushes the signal's next samples, then processes with the frame's elapsed time; the
        // stall tests read the returned flag as whether there is still something to draw.
        bool frame (test::Signal& signal, int samples, float dt)
        {
            const auto block = signal.block (samples);
            engine.push (block.data(), samples);
            return engine.process (dt, fs, settings);
        }

        // A display frame in which no audio arrived: time passes for the engine, but nothing is
        // pushed.
        bool emptyFrame (float dt = frameDt) { return engine.process (dt, fs, settings); }

        /** Display frames at 60 Hz for the time, each with the samples that arrived during it. */
        void run (test::Signal& signal, double seconds, const std::function<void()>& afterEachFrame = {})
        {
            // Frames are rounded from the time, so 1.0 s is 60 frames and 0.5 s is 30.
            const auto frames = (int) std::lround (seconds * 60.0);
            for (int f = 0; f < frames; ++f)
            {
                // The fractional sample clock lets rates that 60 does not divide still send the
                // right count overall: at 40960 Hz the frames get 682, 683 and 683 samples, 2048
                // every three frames.
                sampleClock += (double) fs / 60.0;
                const auto n = (int) (sampleClock - (double) samplesSent);
                samplesSent += n;
                frame (signal, n, frameDt);
                if (afterEachFrame)
                    afterEachFrame();
            }
        }

        /** The curve averaged over display frames at 60 Hz for the time. */
        std::vector<double> averageCurve (test::Signal& signal, double seconds)
        {
            // Sized from the curve before running, so the engine's points must already be set; the
            // dB values themselves are averaged, not their powers.
            std::vector<double> sum (engine.getCurve().size());
            auto count = 0;
            run (signal, seconds,
                 [&]
                 {
                     for (size_t i = 0; i < sum.size(); ++i)
                         sum[i] += engine.getCurve()[i];
                     ++count;
                 });
            for (auto& s : sum)
                s /= count;
            return sum;
        }

        // The centre of a point on a log scale of three decades from 20 Hz, taken halfway through
        // its share: with 436 points, point 0 sits at 20 × 1000^(0.5/436), about 20.16 Hz.
        float centreHz (size_t point) const
        {
            const auto n = (float) engine.getCurve().size();
            return 20.0f * std::pow (1000.0f, ((float) point + 0.5f) / n);
        }

        size_t pointNear (float hz) const
        {
            // The nearest point is the one with the smallest octave distance; the strict
            // comparison keeps the lower index on a tie.
            size_t best = 0;
            for (size_t i = 0; i < engine.getCurve().size(); ++i)
                if (std::abs (std::log (centreHz (i) / hz)) < std::abs (std::log (centreHz (best) / hz)))
                    best = i;
            return best;
        }

        /** The highest curve point between the frequencies. */
        float peakBetween (float loHz, float hiHz) const
        {
            // Returned as it is when no point's centre lies between the two frequencies.
            auto peak = -1000.0f;
            for (size_t i = 0; i < engine.getCurve().size(); ++i)
                if (centreHz (i) >= loHz && centreHz (i) <= hiHz)
                    peak = std::max (peak, engine.getCurve()[i]);
            return peak;
        }

        SpectrumEngine engine;
        float fs;
        SpeedSettings settings;
        // run sends, each frame, the difference between the sample clock and the samples already
        // sent.
        double sampleClock = 0.0;
        long long samplesSent = 0;
    };

    // A zero slope, so levels compare without any tilt.
    SpeedSettings flat (int speed) { return SpeedSettings::forSpeed (speed, 0.0f); }

    TEST (SpectrumEngine, ABinCentredSineReadsItsLevel)
    {
        for (const auto level : { 0.0f, -12.0f, -40.0f })
        {
            // At 40960 Hz with 4096 samples per frame the bins are 10 Hz apart, so 1000 Hz lands
            // exactly on bin 100.
            Analysis a (40960.0f, flat (1));
            test::Sine sine (40960.0, 1000.0, std::pow (10.0, level / 20.0));
            // Twenty frames of 0.1 s each, all with fresh samples, settle the power average well
            // past its time constant.
            for (int f = 0; f < 20; ++f)
                a.frame (sine, 4096, 0.1f);
            EXPECT_NEAR (db (a.engine.getPower (100)), level, 0.01f) << level;
        }
    }

    TEST (SpectrumEngine, PointsReadTonesByInterpolationOrByBandAverage)
    {
        {
            // At 100 Hz the points are narrower than 1.5 bins: they interpolate between bins, so the
            // peak shows the tone's level less at most the window's scalloping loss.
            Analysis a (48000.0f, flat (1));
            test::Sine sine (48000.0, 100.0, std::pow (10.0, -12.0 / 20.0));
            a.run (sine, 2.0);
            const auto peak = a.peakBetween (80.0f, 125.0f);
            // A point never reads above the tone, and at most 0.83 dB below it.
            EXPECT_LE (peak, -12.0f + 0.01f);
            EXPECT_GE (peak, -12.83f);
        }

        // At 1 kHz they average the tone's power (2.005 bins of equivalent noise bandwidth) over the
        // smoothing band: 1/12 octave (4.93 bins) at medium speed, 1/8 octave (7.40 bins) at slow.
        const std::pair<int, float> cases[] = { { 1, -12.0f + 10.0f * std::log10 (2.005f / 4.93f) },
                                                { 0, -12.0f + 10.0f * std::log10 (2.005f / 7.40f) } };
        // Medium expects about -15.9 dB and slow about -17.7 dB: the wider band spreads the same
        // tone power thinner.
        for (const auto& [speed, expected] : cases)
        {
            Analysis a (48000.0f, flat (speed));
            test::Sine sine (48000.0, 1000.0, std::pow (10.0, -12.0 / 20.0));
            a.run (sine, 3.0);
            EXPECT_NEAR (a.peakBetween (900.0f, 1100.0f), expected, 0.2f) << "speed " << speed;
        }
    }

    TEST (SpectrumEngine, WhiteNoiseReadsItsPowerPerBinAndTheSlopeTiltsIt)
    {
        Analysis a (48000.0f, SpeedSettings::forSpeed (1, 4.5f));
        test::WhiteNoise noise (0.1);
        a.run (noise, 1.0);

        // -20 dBFS RMS spread over 2048 bins through a window of 2.005 bins bandwidth.
        auto sum = 0.0;
        // Bin 0 and the top bin are left out; the rest average to variance × 4 × 2.005 / 4096,
        // here 0.01 × 8.02 / 4096 ≈ 1.96e-5, or -47.1 dB.
        for (int k = 1; k < SpectrumEngine::numBins - 1; ++k)
            sum += a.engine.getPower (k);
        EXPECT_NEAR (db ((float) (sum / (SpectrumEngine::numBins - 2))), -47.1f, 0.2f);

        const auto curve = a.averageCurve (noise, 4.0);
        // A slope of 4.5 dB per octave over the two octaves from 1 to 4 kHz adds 9 dB.
        EXPECT_NEAR (curve[a.pointNear (4000.0f)] - curve[a.pointNear (1000.0f)], 9.0, 0.6);
    }

    TEST (SpectrumEngine, PinkNoiseUnderAThreeDecibelSlopeReadsFlat)
    {
        // Pink noise falls 3 dB per octave, so a slope of 3 dB per octave should cancel it.
        Analysis a (48000.0f, SpeedSettings::forSpeed (1, 3.0f));
        test::PinkNoise pink;
        // One second to settle before the long average starts.
        a.run (pink, 1.0);
        // Narrow points vary more, and the fast rise with the slow fall lifts them a little: a long
        // average shows that as the only tilt.
        const auto curve = a.averageCurve (pink, 30.0);

        std::vector<double> band;
        for (size_t i = 0; i < curve.size(); ++i)
            if (a.centreHz (i) >= 200.0f && a.centreHz (i) <= 10000.0f)
                band.push_back (curve[i]);
        const auto mean = std::accumulate (band.begin(), band.end(), 0.0) / (double) band.size();
        // Every point between 200 Hz and 10 kHz must sit within 0.75 dB of the band's mean.
        for (size_t i = 0; i < band.size(); ++i)
            EXPECT_NEAR (band[i], mean, 0.75) << i;
    }

    TEST (SpectrumEngine, NoiseFarBelowAFullScaleBassToneStillReads)
    {
        // White noise of -80 dB per bin: variance 1e-8 x 4096 / (4 x 2.005).
        Analysis a (48000.0f, flat (1));
        test::Sine bass (48000.0, 100.0, 1.0);
        // By the same relation as above, per-bin power is variance × 4 × 2.005 / 4096, so this
        // variance gives 1e-8, or -80 dB.
        test::WhiteNoise noise (std::sqrt (1e-8 * 4096.0 / (4.0 * 2.005)));
        test::Sum signal (bass, noise);
        a.run (signal, 1.0);
        const auto curve = a.averageCurve (signal, 3.0);

        for (size_t i = 0; i < curve.size(); ++i)
        {
            // From 2 to 15 kHz, over four octaves above the tone, the points must show the noise
            // and not the full-scale tone's leakage.
            if (a.centreHz (i) >= 2000.0f && a.centreHz (i) <= 15000.0f)
            {
                EXPECT_NEAR (curve[i], -80.0, 1.5) << a.centreHz (i) << " Hz";
            }
        }
    }

    TEST (SpectrumEngine, ThePowerAverageFollowsItsTimeConstant)
    {
        // One 4096-sample frame at half amplitude after a settled full-scale tone: 0.1 s of hop.
        const std::pair<int, float> cases[] = { { 0, 110.0f }, { 1, 50.0f }, { 2, 20.0f } };
        for (const auto& [speed, averagingMs] : cases)
        {
            Analysis a (40960.0f, flat (speed));
            test::Sine full (40960.0, 1000.0, 1.0);
            // Sixty frames of 0.1 s, six seconds, settle the power at 1.0 before the step.
            for (int f = 0; f < 60; ++f)
                a.frame (full, 4096, 0.1f);
            ASSERT_NEAR (a.engine.getPower (100), 1.0f, 1e-3f);

            test::Sine half (40960.0, 1000.0, 0.5);
            a.frame (half, 4096, 0.1f);
            // The power moves exponentially over the 100 ms frame: for 50 ms, exp(-2) ≈ 0.135, so
            // the power goes from 1 to 0.25 + 0.75 × 0.135 ≈ 0.351.
            const auto decay = std::exp (-100.0f / averagingMs);
            EXPECT_NEAR (a.engine.getPower (100), 0.25f + 0.75f * decay, 1e-3f) << "speed " << speed;
        }
    }

    /** Runs 30 frames of one sample each (the power stays as it is), then lets the curve settle, and
        checks that it covered 1 - exp (-t / tau) of the step from its value before them to where it
        settled. Returns the 30 values.
    */
    std::vector<float> expectStep (Analysis& a, test::Signal& signal, size_t point, float tauMs,
                                   const std::string& what)
    {
        // The step is measured from the curve as it stands before the 30 frames.
        const auto from = a.engine.getCurve()[point];
        std::vector<float> values;
        for (int f = 0; f < 30; ++f)
        {
            // One sample per frame barely changes what is analysed, so only the curve's own time
            // constant shapes these values.
            a.frame (signal, 1, frameDt);
            values.push_back (a.engine.getCurve()[point]);
        }
        // The peak is read right after the 30 frames, half a second, before the settling frames
        // move it further.
        const auto peaks = a.engine.getPeakCurve()[point];
        // Three hundred frames of 0.1 s, thirty seconds, let the curve settle at its final value.
        for (int f = 0; f < 300; ++f)
            a.frame (signal, 1, 0.1f);
        const auto to = a.engine.getCurve()[point];
        // A step of over 20 dB keeps the measured fraction meaningful at the 2e-3 tolerance.
        EXPECT_GT (std::abs (to - from), 20.0f) << what;

        // After f + 1 frames the curve should have covered 1 - exp(-(f + 1) × 16.67 ms / tau) of
        // the step: 0.283 after one frame for a 50 ms constant.
        for (size_t f = 0; f < values.size(); ++f)
            EXPECT_NEAR ((values[f] - from) / (to - from),
                         1.0f - std::exp (-(float) (f + 1) * frameDt * 1000.0f / tauMs), 2e-3f)
                << what << ", frame " << f + 1;
        // The peak goes last, so the caller reads it with back().
        values.push_back (peaks);
        return values;
    }

    TEST (SpectrumEngine, TheCurveRisesAndFallsWithItsTimeConstantsAndThePeakFallsNineDecibelsPerSecond)
    {
        for (const auto speed : { 0, 1, 2 })
        {
            const auto s = flat (speed);
            const auto label = "speed " + std::to_string (speed);
            Analysis a (40960.0f, s);
            test::Sine loud (40960.0, 1000.0, 1.0), quiet (40960.0, 1000.0, 0.01);
            const auto point = a.pointNear (1000.0f);

            // A transform in a frame of no time leaves the curve where it was; then the power is held.
            a.frame (loud, 4096, 0.0f);
            // With no time in the frame, the curve still stands at the floor the engine starts
            // from.
            ASSERT_EQ (a.engine.getCurve()[point], SpectrumEngine::floorDb);
            expectStep (a, loud, point, s.riseMs, "rise, " + label);

            // A hundred frames of 0.1 s settle the curve and the peak at the loud level before the
            // fall.
            for (int f = 0; f < 100; ++f)
                a.frame (loud, 4096, 0.1f);
            const auto peakBefore = a.engine.getPeakCurve()[point];
            // Twelve quiet frames in no time fill the engine with the quiet tone's samples while,
            // as the rise case showed, the curve does not move.
            for (int f = 0; f < 12; ++f)
                a.frame (quiet, 4096, 0.0f);
            const auto fall = expectStep (a, quiet, point, s.fallMs, "fall, " + label);
            // The peak falls 9 dB per second over 30 × 1/60 s, half a second: 4.5 dB below where
            // it stood.
            EXPECT_NEAR (fall.back(), peakBefore - 9.0f * 30.0f * frameDt, 1e-3f) << "peak, " << label;
        }
    }
    /** An engine that has run at 60 Hz on a 1 kHz tone for a second. */
    struct Running : Analysis
    {
        // One second is 60 frames of 800 samples at 48 kHz.
        Running()
            : Analysis (48000.0f, flat (1))
        {
            run (tone, 1.0);
        }

        // At 48 kHz the bins are about 11.72 Hz apart, so 1000 Hz falls near bin 85 (85.3); an
        // amplitude of 0.5 reads about -6 dB there.
        float toneDb() const { return db (engine.getPower (85)); }

        test::Sine tone { 48000.0, 1000.0, 0.5 };
    };

    TEST (SpectrumEngine, WhenTheAudioStopsTheCurveHoldsThenFadesOut)
    {
        Running a;
        const auto point = a.pointNear (1000.0f);
        const auto shown = a.engine.getCurve()[point];

        // Seven empty frames are about 0.117 s, under the threshold: the curve is held and alive
        // stays at 1.
        for (int f = 1; f <= 7; ++f)
        {
            EXPECT_TRUE (a.emptyFrame()) << "still drawn, frame " << f;
            EXPECT_EQ (a.engine.getAlive(), 1.0f) << f;
            EXPECT_NEAR (a.engine.getCurve()[point], shown, 0.05f) << f;
        }

        // The stall threshold is 0.12 s for arrivals every frame: the 8th empty frame starts the fade.
        auto before = a.engine.getCurve()[point];
        // Once stalled, the curve falls 150 dB per second, 2.5 dB per frame, for 29 frames.
        for (int f = 8; f < 8 + 29; ++f)
        {
            EXPECT_TRUE (a.emptyFrame()) << f;
            EXPECT_TRUE (a.engine.isStalled()) << f;
            EXPECT_NEAR (a.engine.getCurve()[point], before - 150.0f * frameDt, 1e-3f) << f;
            before = a.engine.getCurve()[point];
        }
        EXPECT_GT (a.engine.getAlive(), 0.0f);
        // The 30th fading frame completes the half second; alive reaches 0 and every point drops
        // to the floor.
        EXPECT_TRUE (a.emptyFrame()); // 0.5 s of fading
        EXPECT_EQ (a.engine.getAlive(), 0.0f);
        for (const auto v : a.engine.getCurve())
            EXPECT_EQ (v, SpectrumEngine::floorDb);
        // With nothing left to fade, process reports nothing to draw.
        EXPECT_FALSE (a.emptyFrame()) << "gone: nothing more to draw";
    }

    TEST (SpectrumEngine, AudioBackBeforeTheFadeEndsContinuesAfterItRestarts)
    {
        // The fade runs over empty frames 8 to 37, so 20 empty frames end inside it and 40 after
        // it is over.
        for (const auto emptyFrames : { 20, 40 })
        {
            Running a;
            const auto settled = a.toneDb();
            for (int f = 0; f < emptyFrames; ++f)
                a.emptyFrame();
            // 800 samples, one frame's worth at 48 kHz.
            a.frame (a.tone, 800, frameDt);
            EXPECT_FALSE (a.engine.isStalled());
            EXPECT_EQ (a.engine.getAlive(), 1.0f);

            if (emptyFrames == 20)
                EXPECT_NEAR (a.toneDb(), settled, 0.5f) << "the analysis continues with the whole history";
            else
                EXPECT_LT (a.toneDb(), settled - 20.0f) << "a new analysis of the newest 800 samples alone";
        }
    }

    TEST (SpectrumEngine, SparseArrivalsFadeOnlyAtTheFirstGap)
    {
        Running a;
        std::vector<int> fadingFrames;
        // Each gap is eight empty frames followed by nine frames' worth of samples at once.
        for (int gap = 0; gap < 5; ++gap)
        {
            auto fading = 0;
            for (int f = 0; f < 8; ++f)
            {
                a.emptyFrame();
                fading += a.engine.getAlive() < 1.0f ? 1 : 0;
            }
            a.frame (a.tone, 9 * 800, frameDt);
            fadingFrames.push_back (fading);
        }
        // Only the first gap fades, at its 8th frame past the 0.12 s threshold; once arrivals come
        // every nine frames, eight empty frames no longer start a fade.
        EXPECT_EQ (fadingFrames, (std::vector<int> { 1, 0, 0, 0, 0 }));
    }

    TEST (SpectrumEngine, SilenceShowsTheFloorPlusTheTilt)
    {
        // A hundred points with a slope of 4.5 dB per octave.
        Analysis a (48000.0f, SpeedSettings::forSpeed (1, 4.5f), 100);
        test::Sine silence (48000.0, 1000.0, 0.0);
        a.run (silence, 4.0);
        for (size_t i = 0; i < a.engine.getCurve().size(); ++i)
            EXPECT_NEAR (a.engine.getCurve()[i], -140.0f + 4.5f * std::log2 (a.centreHz (i) / 1000.0f), 0.01f)
                << i;
    }

    TEST (SpectrumEngine, ASampleRateBelow1000HzCountsAs1000)
    {
        // At "0 Hz" the bins are 1000 / 4096 Hz apart: a 100 Hz tone at 1000 Hz lands on bin 409.6.
        Analysis a (0.0f, flat (1));
        test::Sine sine (1000.0, 100.0, 1.0);
        for (int f = 0; f < 20; ++f)
            a.frame (sine, 4096, 0.1f);
        // Bin 410 is the one nearest 409.6.
        EXPECT_GT (a.engine.getPower (410), 0.5f);
        for (const auto v : a.engine.getCurve())
            EXPECT_TRUE (std::isfinite (v));
    }

    TEST (AnalyzerReader, DrainsItsFifoAndSwitchesItWithTheCurve)
    {
        AnalyzerFifo fifo;
        fifo.sampleRate = 48000.0;
        AnalyzerReader reader (&fifo);
        EXPECT_TRUE (fifo.enabled);

        // Two identical channels of 800 samples, one frame's worth at 48 kHz.
        juce::AudioBuffer<float> block (2, 800);
        test::Sine sine (48000.0, 1000.0, 0.5);
        const auto settings = flat (1);
        const auto frame = [&]
        {
            const auto samples = sine.block (800);
            block.copyFrom (0, 0, samples.data(), 800);
            block.copyFrom (1, 0, samples.data(), 800);
            fifo.push (block);
            return reader.readFrame (20.0f, 20000.0f, 200, frameDt, settings);
        };

        for (int f = 0; f < 60; ++f)
            frame();
        // Each read drains everything that was pushed since the previous read.
        EXPECT_EQ (fifo.fifo.getNumReady(), 0);
        // The tone's amplitude of 0.5 reads about -6 dB at bin 85.
        EXPECT_NEAR (db (reader.getEngine().getPower (85)), -6.0f, 1.0f);
        // The newest sample is kept to show that reading while disabled leaves the history as it
        // was.
        const auto newest = reader.getEngine().getHistorySample (0);

        reader.setEnabled (false);
        EXPECT_FALSE (fifo.enabled);
        EXPECT_FALSE (frame()) << "disabled: nothing read";
        EXPECT_EQ (reader.getEngine().getHistorySample (0), newest);

        reader.setEnabled (true);
        EXPECT_TRUE (fifo.enabled);
        // Enabling again starts from nothing: alive 0, the curve at the floor and no spectrum yet.
        EXPECT_EQ (reader.getEngine().getAlive(), 0.0f);
        for (const auto v : reader.getEngine().getCurve())
            EXPECT_EQ (v, SpectrumEngine::floorDb);
        EXPECT_FALSE (reader.getEngine().hasAnySpectrum());
    }

    TEST (AnalyzerReader, OneNonFiniteSampleIsReadAsZeroAndTheCurveCarriesOn)
    {
        for (const auto bad : { std::nanf (""), INFINITY, -INFINITY })
        {
            // Two readers on the same tone: one gets the bad sample, the other a 0 in its place.
            AnalyzerFifo fifos[2];
            std::unique_ptr<AnalyzerReader> readers[2];
            for (int r = 0; r < 2; ++r)
            {
                fifos[r].sampleRate = 48000.0;
                readers[r] = std::make_unique<AnalyzerReader> (&fifos[r]);
            }
            test::Sine sine (48000.0, 1000.0, 0.5);
            const auto settings = flat (1);
            juce::AudioBuffer<float> block (1, 800);

            const auto frame = [&] (bool withBadSample)
            {
                const auto samples = sine.block (800);
                for (int r = 0; r < 2; ++r)
                {
                    block.copyFrom (0, 0, samples.data(), 800);
                    if (withBadSample)
                        block.setSample (0, 400, r == 0 ? bad : 0.0f);
                    fifos[r].push (block);
                    readers[r]->readFrame (20.0f, 20000.0f, 200, frameDt, settings);
                }
            };

            for (int f = 0; f < 60; ++f)
                frame (false);
            // A copy of the curve before the bad frame, for the level check a second later.
            const auto steady = readers[0]->getEngine().getCurve();
            frame (true);
            for (int f = 0; f < 60; ++f)
                frame (false);

            const auto& curve = readers[0]->getEngine().getCurve();
            const auto& reference = readers[1]->getEngine().getCurve();
            for (size_t i = 0; i < curve.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (curve[i])) << bad << " at point " << i;
                // Exact equality: the bad sample must leave the same trace as a 0 in its place.
                EXPECT_EQ (curve[i], reference[i]) << bad << " at point " << i;
                EXPECT_TRUE (std::isfinite (readers[0]->getEngine().getPeakCurve()[i]));
            }
            // The point holding 1 kHz: 200 × ln(50) / ln(1000) ≈ 113.3, truncated to 113.
            const auto tone = (size_t) (200.0 * std::log (1000.0 / 20.0) / std::log (1000.0));
            EXPECT_NEAR (curve[tone], steady[tone], 0.5f)
                << bad << ": back at the tone's level a second later";
        }
    }

    TEST (AnalyzerReader, WithoutAFifoNothingChanges)
    {
        AnalyzerReader reader (nullptr);
        reader.setEnabled (false);
        reader.setEnabled (true);
        for (int f = 0; f < 10; ++f)
            EXPECT_FALSE (reader.readFrame (20.0f, 20000.0f, 100, frameDt, flat (1)));
        // Without a FIFO no points are ever set, so the curve stays empty.
        EXPECT_TRUE (reader.getEngine().getCurve().empty());
        EXPECT_EQ (reader.getEngine().getAlive(), 0.0f);
    }

    TEST (AnalyzerReader, ASteadyFrameAllocatesNothing)
    {
        AnalyzerFifo fifo;
        fifo.sampleRate = 48000.0;
        AnalyzerReader reader (&fifo);
        juce::AudioBuffer<float> block (2, 800);
        test::WhiteNoise noise (0.1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 800; ++i)
                block.setSample (c, i, noise.next());

        const auto frames = [&] (int count, int speed)
        {
            for (int f = 0; f < count; ++f)
            {
                fifo.push (block);
                reader.readFrame (20.0f, 20000.0f, 436, frameDt, SpeedSettings::forSpeed (speed, 4.5f));
            }
        };
        // Ten warm-up frames set the points and buffers up before allocations are counted.
        frames (10, 1);

        // Counts allocations from here to the check, across 60 frames and a change of speed.
        test::AllocationCounter counter;
        frames (30, 1);
        frames (30, 0); // another smoothing: the point geometry is worked out again, in place
        EXPECT_EQ (counter.count(), 0);
    }

    TEST (AnalyzerSettings, SettersKeepTheValuesInRange)
    {
        // The range is clamped to 0 to 140, and NaN reads as 0.
        setAnalyzerRange (200.0f);
        EXPECT_EQ (analyzerRange.load(), 140.0f);
        setAnalyzerRange (-3.0f);
        EXPECT_EQ (analyzerRange.load(), 0.0f);
        setAnalyzerRange (std::nanf (""));
        EXPECT_EQ (getAnalyzerRange(), 0.0f);
        // The slope is clamped to 0 to 9 dB per octave.
        setAnalyzerSlope (12.0f);
        EXPECT_EQ (analyzerSlope.load(), 9.0f);
        setAnalyzerSlope (-1.0f);
        EXPECT_EQ (analyzerSlope.load(), 0.0f);
        // The show mode is clamped to at most 3.
        setAnalyzerShowMode (7);
        EXPECT_EQ (analyzerShowMode.load(), 3);

        // The defaults: show mode 0, a slope of 4.5 and a range of 0.
        resetAnalyzerSettings();
        EXPECT_EQ (analyzerShowMode.load(), 0);
        EXPECT_EQ (analyzerSlope.load(), 4.5f);
        EXPECT_EQ (analyzerRange.load(), 0.0f);
    }

    TEST (SpeedSettings, AnySpeedButSlowAndFastIsMedium)
    {
        // Any speed other than 0 and 2 gets medium's 50 ms, even out-of-range values.
        for (const auto speed : { -1, 1, 3 })
            EXPECT_EQ (SpeedSettings::forSpeed (speed, 4.5f).averagingMs, 50.0f) << speed;
        EXPECT_EQ (SpeedSettings::forSpeed (0, 4.5f).smoothingOctaves, 0.125f);
        EXPECT_EQ (SpeedSettings::forSpeed (2, 3.0f).slopeDbPerOct, 3.0f);
    }
} // namespace
} // namespace tamber
