#pragma once

#include <juce_core/juce_core.h>

namespace tamber::render
{
/** The number a typed value starts with, read strictly: an optional sign (the typographic minus
    "−" counts as one), digits with at most one decimal point (or comma), and an optional
    exponent. Nothing is skipped: the number must stand first, and whatever follows it is left
    for the caller to read as a unit. */
struct TypedNumber
{
    bool found = false;
    double value = 0.0;  // too large a number reads as infinite
    juce::String number; // as the plug-in reads numbers: ASCII sign, decimal point
    juce::String rest;   // what follows the number, trimmed

    static TypedNumber read (const juce::String& text);

    /** `newValue` written as a number the plug-in reads, to that many significant digits (9 tell
        every single-precision value apart). */
    static juce::String write (double newValue, int significantDigits = 9);
};
} // namespace tamber::render
