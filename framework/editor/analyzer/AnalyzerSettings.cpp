/*
 * Setters that clamp values into their ranges before storing them in the process-wide atomics,
 * plus a reset to defaults and a reader for the range.
 */
#include "editor/analyzer/AnalyzerSettings.h"

#include <algorithm>
#include <cmath>

namespace tamber
{
void setAnalyzerShowMode (int mode) { analyzerShowMode = std::clamp (mode, 0, 3); }

void setAnalyzerFrozen (bool frozen) { analyzerFrozen = frozen; }

// Stored as given; no limit is applied here.
void setAnalyzerSpeed (int speed) { analyzerSpeed = speed; }

void setAnalyzerRange (float rangeDb)
{
    // Infinities and NaN store 0, the analyzer's own bottom; 200 stores 140.
    analyzerRange = std::isfinite (rangeDb) ? std::clamp (rangeDb, 0.0f, analyzerMaxRange) : 0.0f;
}

void setAnalyzerSlope (float slopeDbPerOct)
{
    // Out of range is clamped, so -3 stores 0.
    analyzerSlope = std::isfinite (slopeDbPerOct) ? std::clamp (slopeDbPerOct, 0.0f, analyzerMaxSlope)
                                                  : analyzerDefaultSlope;
}

void resetAnalyzerSettings()
{
    analyzerShowMode = 0;
    analyzerSpeed = 1;
    analyzerFrozen = false;
    analyzerRange = 0.0f;
    analyzerSlope = analyzerDefaultSlope;
}

float getAnalyzerRange() { return analyzerRange.load(); }
} // namespace tamber
