#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

/** Reports a benchmark's cost per second of audio: "core%" is the percentage of one core it takes
    (the console prints it with the unit "s" of an inverted rate, so "core%=0.33s" reads 0.33 %),
    "rtf" its real-time factor (seconds of audio processed per second of CPU). */
inline void reportAudioCost (benchmark::State& state, double sampleRate, long long samplesPerIteration)
{
    const auto audioSeconds = (double) state.iterations() * (double) samplesPerIteration / sampleRate;
    state.counters["core%"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

/** Reports "frame%": the percentage of a 60 Hz display frame one iteration takes (printed with the
    unit "s" of an inverted rate, so "frame%=1.2s" reads 1.2 %). */
inline void reportFrameCost (benchmark::State& state)
{
    state.counters["frame%"] = benchmark::Counter ((double) state.iterations() / 6000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The calling thread's CPU time in seconds, for timing single steps inside a benchmark. */
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}
