/*
 * Checks legalPresetName, which turns a typed preset name into one usable as a file name, or
 * returns an empty string to refuse it. One table holds names that must be refused, and another
 * pairs typed names with the cleaned names expected back.
 */
#include "presets/PresetName.h"

#include <gtest/gtest.h>

namespace tamber::test
{
// Refused cases include blanks, path separators and dot names, control characters, reserved device
// names in any case or with an extension or trailing space, and names of 129 characters or more.
TEST (PresetName, RefusesNamesThatMustNotBecomeFileNames)
{
    // ":.:." is here because dropping its colons leaves "..", which is refused like ".." itself.
    const juce::String hostile[] = {
        "",
        "   ",
        "\"#@,;:<>*^|?",
        "../x",
        "..",
        ".",
        " .. ",
        "a/b",
        "/etc/passwd",
        "a\\b",
        "..\\x",
        "a\nb",
        "a\rb",
        "a\tb",
        juce::String ("a") + juce::String::charToString (0x7f),
        juce::String ("a") + juce::String::charToString (0x85),
        "CON",
        "con",
        "Con.txt",
        "NUL ",
        "AUX",
        "PRN",
        "COM1",
        "lpt9",
        juce::String ("COM") + juce::String::charToString (0xb9),
        ":.:.",
        juce::String::repeatedString ("x", 129),
        juce::String::repeatedString ("x", 300),
        juce::String::repeatedString (juce::String::charToString (0x4e2d), 100), // over 255 bytes as UTF-8
    };

    // The failure message escapes newlines and carriage returns so the offending name prints on
    // one line.
    for (const auto& name : hostile)
        EXPECT_EQ (legalPresetName (name), "") << name.replace ("\n", "\\n").replace ("\r", "\\r");
}

// Names are trimmed and characters a file name cannot hold are dropped rather than refused. Names
// that only start like a reserved word, such as "CONSOLE" or "COM10", are kept.
TEST (PresetName, TrimsAndDropsWhatFileNamesCannotHold)
{
    // "..." and ".hidden" pass, unlike "." and "..". A 128-character name is the longest kept,
    // since 129 is refused.
    const std::pair<juce::String, juce::String> cases[] = {
        { "Punch", "Punch" },
        { "  Drums: 2  ", "Drums 2" },
        { "Glue #1 <new>", "Glue 1 new" },
        { "a.b", "a.b" },
        { "...", "..." },
        { ".hidden", ".hidden" },
        { "CONSOLE", "CONSOLE" },
        { "COM10", "COM10" },
        { juce::CharPointer_UTF8 ("\xc3\x9cn\xc3\xaf"
                                  "c \xe4\xb8\xad"),
          juce::CharPointer_UTF8 ("\xc3\x9cn\xc3\xaf"
                                  "c \xe4\xb8\xad") },
        { juce::String::repeatedString ("x", 128), juce::String::repeatedString ("x", 128) },
    };

    for (const auto& [typed, expected] : cases)
        EXPECT_EQ (legalPresetName (typed), expected) << typed;
}
} // namespace tamber::test
