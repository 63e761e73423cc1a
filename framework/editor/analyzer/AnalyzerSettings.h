#pragma once

#include <atomic>

// The spectrum analyzer's settings, one set per process: every open analyzer reads them at every frame
// and the analyzer's settings menu writes them. They are not saved. Write them through the setters,
// which keep them in range.

namespace tamber
{
/** 0 pre and post, 1 post only, 2 pre only, 3 off. */
inline std::atomic<int> analyzerShowMode { 0 };
/** No analysis: the curves stand still. */
inline std::atomic<bool> analyzerFrozen { false };
/** 0 slow, 1 medium, 2 fast; any other value reads as medium. */
inline std::atomic<int> analyzerSpeed { 1 };
/** dB span shown below the top; 0 = the analyzer's own bottom. 0 .. 140. */
inline std::atomic<float> analyzerRange { 0.0f };
/** Display tilt in dB per octave about 1 kHz, 0 .. 9. */
inline std::atomic<float> analyzerSlope { 4.5f };

constexpr float analyzerMaxRange = 140.0f;
constexpr float analyzerMaxSlope = 9.0f;
constexpr float analyzerDefaultSlope = 4.5f;

/** Stores the show mode, limited to 0 .. 3. */
void setAnalyzerShowMode (int mode);
void setAnalyzerFrozen (bool frozen);
void setAnalyzerSpeed (int speed);
/** Stores the range limited to 0 .. 140 (a value that is not a number as 0). */
void setAnalyzerRange (float rangeDb);
/** Stores the slope limited to 0 .. 9 (a value that is not a number as the default 4.5). */
void setAnalyzerSlope (float slopeDbPerOct);
/** Every setting back to its default. */
void resetAnalyzerSettings();

float getAnalyzerRange();
} // namespace tamber
