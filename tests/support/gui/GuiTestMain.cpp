// Runs the tests with JUCE's GUI started, on a display prepared for JUCE windows.
#include "BareXServer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Without a display of its own JUCE would take ":0.0", whoever's server that is, and end the
    // run when that server goes; a test given none runs without one.
    if (const auto* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", ":none", 1);

    tamber::test::prepareBareXServer();

    const juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
