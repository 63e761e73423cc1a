/*
 * OffscreenWindow shows its content on the desktop through a Peer from createNewPeer instead of a
 * platform peer. The Peer keeps the window's bounds, collects repaint requests in pending, and
 * paints them into its image with JUCE's software renderer only when asked. The constructor sizes
 * the window, adds it to the desktop and paints once, so the image holds the first frame. paintAll
 * paints the whole window into a new image and leaves the peer's image and pending area untouched.
 * Every accessor goes through peer(), which needs the window on the desktop; that holds from
 * construction until the destructor runs.
 */
#include "OffscreenWindow.h"

namespace tamber::test
{
class OffscreenWindow::Peer : public juce::ComponentPeer
{
public:
    // The starting bounds are the window's, which the constructor has already sized to the
    // content.
    Peer (juce::Component& window, juce::Image::PixelFormat formatToUse)
        : juce::ComponentPeer (window, 0)
        , format (formatToUse)
        , bounds (window.getBounds())
    {
    }

    juce::Image image;
    juce::RectangleList<int> pending;
    const juce::Image::PixelFormat format;
    juce::Rectangle<int> bounds;

    // pending is copied and cleared before painting, so repaints requested during the paint stay
    // pending for the next call.
    juce::RectangleList<int> paintPending()
    {
        const auto area = pending;
        pending.clear();
        // A size change makes a fresh, cleared image of at least 1×1; setBounds has already marked
        // the whole window pending, so all of it is painted.
        if (image.getWidth() != bounds.getWidth() || image.getHeight() != bounds.getHeight())
            image = juce::Image (format, juce::jmax (1, bounds.getWidth()),
                                 juce::jmax (1, bounds.getHeight()), true);
        if (! area.isEmpty())
        {
            // The renderer is clipped to the pending area, so pixels outside it keep what the
            // image showed before.
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, area);
            handlePaint (context);
        }
        return area;
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        // A move alone keeps the image valid; only a change of size repaints everything.
        const auto resized =
            newBounds.getWidth() != bounds.getWidth() || newBounds.getHeight() != bounds.getHeight();
        bounds = newBounds;
        handleMovedOrResized();
        if (resized)
            repaint (bounds.withZeroOrigin());
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override
    {
        // Global positions are window-local ones offset by the window's position.
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal (juce::Point<float> p) override
    {
        return p - bounds.getPosition().toFloat();
    }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>& area) override
    {
        // Requests are clipped to the window, so pending never reaches beyond the image.
        pending.add (area.getIntersection (bounds.withZeroOrigin()));
    }
    void performAnyPendingRepaintsNow() override { paintPending(); }
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
};

OffscreenWindow::OffscreenWindow (juce::Component& contentToShow, juce::Image::PixelFormat formatToUse)
    : content (contentToShow)
    , format (formatToUse)
{
    // The content is added and sized before addToDesktop, so the peer is created with the final
    // bounds.
    addAndMakeVisible (content);
    setSize (content.getWidth(), content.getHeight());
    addToDesktop (0);
    setVisible (true);
    peer().paintPending();
}

OffscreenWindow::~OffscreenWindow()
{
    removeFromDesktop();
    // The content is detached because it outlives the window and must not keep a parent that is
    // gone.
    removeChildComponent (&content);
}

juce::ComponentPeer* OffscreenWindow::createNewPeer (int, void*) { return new Peer (*this, format); }

OffscreenWindow::Peer& OffscreenWindow::peer() const
{
    auto* p = dynamic_cast<Peer*> (getPeer());
    jassert (p != nullptr);
    return *p;
}

void OffscreenWindow::resized() { content.setBounds (getLocalBounds()); }

const juce::RectangleList<int>& OffscreenWindow::getPendingArea() const { return peer().pending; }

juce::RectangleList<int> OffscreenWindow::paintPending() { return peer().paintPending(); }

const juce::Image& OffscreenWindow::getImage() const { return peer().image; }

juce::Image OffscreenWindow::paintAll()
{
    // Paints without any clip, so every component is drawn regardless of what is pending.
    juce::Image image (format, getWidth(), getHeight(), true);
    juce::LowLevelGraphicsSoftwareRenderer context (image);
    peer().handlePaint (context);
    return image;
}
} // namespace tamber::test
