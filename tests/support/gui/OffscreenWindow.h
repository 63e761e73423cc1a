#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamber::test
{
/** A desktop window that shows a component at (0, 0) at its size, with a window peer of its own that
    paints into an image in memory as a display's window peer paints into its back buffer: what the
    components ask to repaint is collected, and paintPending() paints it, clipped to it, over what the
    image showed before. No display server takes part, and no display refresh runs by itself: callers
    run the frame callbacks themselves. The component must outlive the window.
*/
class OffscreenWindow : public juce::Component
{
public:
    explicit OffscreenWindow (juce::Component& content, juce::Image::PixelFormat format = juce::Image::RGB);
    ~OffscreenWindow() override;

    /** Everything asked to repaint since the last paint, in window coordinates. */
    const juce::RectangleList<int>& getPendingArea() const;

    /** Paints what is pending into the window's image and returns that area. */
    juce::RectangleList<int> paintPending();

    /** The window's image: what the window shows. */
    const juce::Image& getImage() const;

    /** The whole window painted afresh into a new image of the window's format. */
    juce::Image paintAll();

    void resized() override;

private:
    class Peer;
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;
    Peer& peer() const;

    juce::Component& content;
    const juce::Image::PixelFormat format;
};
} // namespace tamber::test
