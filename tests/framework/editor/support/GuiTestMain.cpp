// Runs the tests with JUCE's GUI started, on a display prepared for JUCE windows.
#include "BareXServer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    tamber::test::prepareBareXServer();

    const juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
