#pragma once

#include <benchmark/benchmark.h>

/** Reports a benchmark's cost as CPU time per second of audio ("core": 0.01 is 1 % of one core)
    and its real-time factor ("rtf": seconds of audio processed per second of CPU). */
inline void reportAudioCost (benchmark::State& state, double sampleRate, long long samplesPerIteration)
{
    const auto audioSeconds = (double) state.iterations() * (double) samplesPerIteration / sampleRate;
    state.counters["core"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}
