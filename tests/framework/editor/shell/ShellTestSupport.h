#pragma once

#include "editor/shell/TamberEditor.h"
#include "fixture/TestProcessor.h"

#include "PeerInput.h"
#include "Settle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tamber::test
{
/** The product area of a test editor: paints through stablePaintScale, as a product's cached
    images do, and records what it saw. */
class ProductArea : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    int paints = 0;
    float lastScale = 0.0f;
};

/** A product editor on the shell with one product component, 960 x 640. */
class ShellEditor : public TamberEditor
{
public:
    explicit ShellEditor (TamberProcessor& processor);

    void layoutContent (juce::Rectangle<int> area) override;

    juce::Rectangle<int> productArea;
    ProductArea product;
    int layouts = 0;
};

/** A host's window around an editor, as a host's plug-in window holds it. */
class HostFrame : public juce::Component, private juce::ComponentListener
{
public:
    HostFrame();
    ~HostFrame() override;

    void hold (juce::Component& editor);
    void resized() override;

    bool followsEditor = true; // takes the size the editor asks for
    bool resizesEditor = true; // gives the editor its own size when resized

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;

    juce::Component::SafePointer<juce::Component> editor; // the test may delete it first
    bool resizing = false;
};

/** A fresh processor and editor on the desktop (in a host frame), with peer input; the skin is
    forced when given. The desktop hooks are set so that no file browser opens and the mouse
    buttons are as the test says. */
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Creates the editor in its frame (after the processor's state is set up). With onScreen the
        frame is not a window of its own but a child of one the size of the (virtual) screen: a frame
        far larger than the screen is then painted only where the screen shows it, rather than each
        frame of a window of that size crossing the X connection in full. */
    void open (std::optional<Skin> skin = Skin::black, bool onScreen = false);
    void close();

    /** Lets the editor paint once, so that its live-resize handling is armed. */
    void paintOnce();

    /** Gives the window the keyboard focus and waits until the display has given it: an open menu
        closes when no window of the process has the focus. */
    void focusWindow();

    /** Gives the component of the window the keyboard focus, once the window has it. */
    void focus (juce::Component& component);

    /** A point of a component of the editor, in the window's (peer) coordinates. */
    juce::Point<float> at (juce::Component& c, juce::Point<float> local) const;
    juce::Point<float> centreOf (juce::Component& c) const;

    /** Bounds of a component of the content, in design units. */
    static juce::Rectangle<int> inContent (const juce::Component& c);

    std::unique_ptr<TestProcessor> processor;
    std::unique_ptr<juce::Component> screen; // holds the frame when it is opened on the screen
    std::unique_ptr<HostFrame> frame;
    std::unique_ptr<ShellEditor> editor;
    std::unique_ptr<OnDesktop> shown;
    std::unique_ptr<PeerInput> input;

    bool buttonDown = false;
    juce::Array<juce::File> foldersShown;
};

/** Writes a shell script (after "#!/bin/sh") and makes it executable; runs it once when asked,
    so that a test that checks it is never run knows it would do something. */
bool writeScript (const juce::File& file, const juce::String& body, bool tryItOut = false);

/** The popup menu windows on the desktop, newest last. */
juce::Array<juce::Component*> menuWindows();

/** The item of an open menu with the title; null when none. */
juce::Component* findMenuItem (const juce::String& title);

/** The titles of the items of a menu window, in order. */
juce::StringArray menuTitles (juce::Component& menuWindow);

/** Whether the menu item is ticked (as a screen reader sees it). */
bool isTicked (juce::Component& item);

/** Moves the mouse over the item of an open menu (a submenu opens after a while). */
void hoverMenuItem (juce::Component& item);

/** Clicks the item of an open menu through its window's peer; false when there is no such item. */
bool clickMenuItem (const juce::String& title);

/** Dismisses every open menu. */
void dismissMenus();

/** The window of the desktop's components that is modal, or null. */
juce::AlertWindow* currentAlert();
} // namespace tamber::test
