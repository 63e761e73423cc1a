#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace tamber
{
/** The next value of a parameter for one wheel step: value in the parameter's own units, direction +1
    or -1, fine = Shift held. The caller limits the result to the parameter's range.
*/
using WheelStep = std::function<float (float value, int direction, bool fine)>;
} // namespace tamber

/** Mouse-wheel steps that suit a parameter's unit, and the wheel's notch. */
namespace tamber::wheel
{
/** One notch of the mouse wheel in JUCE's wheel deltas on this platform: 60/256 on Windows, 50/256 on
    X11 (Linux).
*/
#if JUCE_WINDOWS
inline constexpr float notch = 0.234375f;
#else
inline constexpr float notch = 0.1953125f;
#endif

/** The most notches one wheel event gives, however far it claims the wheel turned. */
inline constexpr int maxNotches = 64;

/** Whole notches in a wheel delta plus the remainder carried from earlier events, truncated toward
    zero; the fraction left over goes back into the remainder. A delta against the remainder's
    direction drops the remainder first. A non-finite delta gives none and leaves the remainder as it
    was; a delta of more than maxNotches gives maxNotches and drops the remainder.
*/
int takeNotches (float delta, float& remainder);

/** The parameter's normalised value after the notches (their sign gives the direction) from the
    normalised value from, limited to 0..1. With a step function each notch takes one step on the
    parameter's values, taken again from where it lands while the normalised value does not move (so
    that quantised parameters still move; at most 64 attempts a notch); without one each notch moves
    by fallbackStep, an eighth of it when fine.
*/
float stepNormalised (const juce::RangedAudioParameter& parameter, const WheelStep& step, float fallbackStep,
                      float from, int notches, bool fine);

/** Steps to the next multiple of step (of step x 0.2 when fine); a value within 0.001 steps of a
    multiple counts as on it.
*/
WheelStep linear (float step);

/** Steps to the next entry of the list (sorted ascending, not empty); past either end it gives that end.
    Fine is ignored.
*/
WheelStep list (std::vector<float> values);

/** Steps for times in milliseconds: 0.01 ms below 0.1 ms up to 500 ms steps from 5 s. */
WheelStep time();

/** The step that suits the parameter: whole steps for choice, int and bool parameters; for float
    parameters chosen by the end of the text at mid-range (" dB", " ms" / " s", ": 1", "%"). Empty for
    any other parameter.
*/
WheelStep defaultFor (juce::RangedAudioParameter& parameter);

/** Ratios 1, 2, 3, 4, 6, 8, ..., 24 up to the maximum, which ends the list. */
std::vector<float> defaultRatioValues (float maximum);
} // namespace tamber::wheel
