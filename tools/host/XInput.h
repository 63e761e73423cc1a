#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamber::host
{
/** Input and pictures of the X display as a user and a screen see them, for windows that belong to
    a plug-in's own copy of JUCE: a host reaches them only through the display. */
namespace XInput
{
    /** Moves the pointer to the screen position and clicks the left button there, through the
        XTEST extension, as a user does. False without a display or the extension. */
    bool click (juce::Point<int> screenPosition);

    /** The number of mapped windows directly under the root window (menus are among them). */
    int mappedTopLevelWindows();

    /** The number of pixels in the screen area whose brightest channel is above the threshold. */
    int litPixels (juce::Rectangle<int> screenArea, int threshold);
} // namespace XInput
} // namespace tamber::host
