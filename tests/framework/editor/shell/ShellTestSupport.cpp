/*
 * Builds the shell test fixture. ShellEditor puts one ProductArea into the shell's content, and
 * that area counts paints and records the scale it painted at. HostFrame stands in for a host's
 * plug-in window and copies sizes between itself and the editor in both directions, with a guard
 * against echoing. ShellTest resets the skin settings and hooks the desktop services in SetUp,
 * while open and close build and tear down the processor, editor, frame and input in a fixed
 * order. The free functions find and click popup menu items by accessibility title through peer
 * input.
 */
#include "ShellTestSupport.h"

#include "editor/paint/PaintScale.h"
#include "editor/paint/Skins.h"
#include "editor/paint/UiSettings.h"
#include "editor/shell/DesktopServices.h"

namespace tamber::test
{
void ProductArea::paint (juce::Graphics& g)
{
    ++paints;
    // Tests read lastScale to see which scale painters were given, for example 1.0 while a live
    // resize holds it.
    lastScale = stablePaintScale (g, *this, 0.25f, 8.0f);
}

// The 960 x 640 passed here is the design size that all expected sizes in the tests are multiples
// of.
ShellEditor::ShellEditor (TamberProcessor& processorToUse)
    : TamberEditor (processorToUse, "Ostrel",
                    { juce::Colour (0xff5ac8ff), juce::Colour (0xffff5ac8), juce::Colour (0xff1fb5cf),
                      juce::Colour (0xffa6bfdf) },
                    960, 640)
{
    // The product is added before finishSetup, so it is already part of the content when the shell
    // completes its setup.
    content.addAndMakeVisible (product);
    finishSetup();
}

void ShellEditor::layoutContent (juce::Rectangle<int> area)
{
    // Counts layout passes and keeps the last area, which the layout test compares per skin.
    ++layouts;
    productArea = area;
    product.setBounds (area);
}

//==============================================================================
HostFrame::HostFrame() = default;

HostFrame::~HostFrame()
{
    // The editor pointer is a SafePointer, so it is null here when the test deleted the editor
    // first, and there is nothing to unregister.
    if (editor != nullptr)
        editor->removeComponentListener (this);
}

// The frame takes the editor's size before the listener is added, so sizing the frame here does
// not echo back into the editor.
void HostFrame::hold (juce::Component& editorToHold)
{
    editor = &editorToHold;
    addAndMakeVisible (editorToHold);
    setSize (editorToHold.getWidth(), editorToHold.getHeight());
    editorToHold.setTopLeftPosition (0, 0);
    editorToHold.addComponentListener (this);
}

void HostFrame::resized()
{
    // The resizing guard stops a loop: frame resize, then editor setBounds, then the listener
    // calls setSize on the frame again.
    if (editor != nullptr && resizesEditor && ! resizing)
    {
        const juce::ScopedValueSetter<bool> guard (resizing, true);
        editor->setBounds (getLocalBounds());
    }
}

void HostFrame::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // With followsEditor off, the frame ignores the editor's requests, as a host that keeps its
    // size would. Tests use this to check that the editor adopts the host size.
    if (wasResized && followsEditor && ! resizing)
    {
        const juce::ScopedValueSetter<bool> guard (resizing, true);
        setSize (editor->getWidth(), editor->getHeight());
    }
}

//==============================================================================
void ShellTest::SetUp()
{
    // Clears any forced skin and the stored skin, so every test starts from the default skin
    // whatever an earlier test chose.
    forcedSkin().reset();
    uiSettings().removeValue ("skin");
    // Folders are recorded instead of being shown, and the editor's view of the mouse button comes
    // from buttonDown, which tests set.
    DesktopServices::showFolder = [this] (const juce::File& folder, auto) { foldersShown.add (folder); };
    DesktopServices::isMouseButtonDownNow = [this] { return buttonDown; };
    processor = std::make_unique<TestProcessor>();
}

void ShellTest::TearDown()
{
    // The editor is closed before the processor is reset, and posted messages are pumped while the
    // processor still exists, so late callbacks find it alive.
    close();
    dismissMenus();
    pumpPostedMessages();
    processor.reset();
    DesktopServices::restoreDefaults();
    forcedSkin().reset();
}

void ShellTest::open (std::optional<Skin> skin, bool onScreen)
{
    // The pointer starts outside the window, wherever an earlier test left it.
    juce::Desktop::setMousePosition ({ 1275, 1019 });
    // Lets the pointer move be delivered before the window exists.
    pump (10);
    // Set before the editor is constructed, because the skin is taken when the editor is built.
    forcedSkin() = skin;
    editor = std::make_unique<ShellEditor> (*processor);
    frame = std::make_unique<HostFrame>();
    frame->hold (*editor);
    if (onScreen)
    {
        screen = std::make_unique<juce::Component>();
        // Sized to the primary display's total area, so the frame's child bounds match screen
        // coordinates.
        screen->setBounds (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea);
        screen->addAndMakeVisible (*frame);
    }
    // On screen, the frame sits at the origin of the screen-sized parent. Otherwise it is a window
    // of its own at (20, 20).
    frame->setTopLeftPosition (onScreen ? juce::Point<int>() : juce::Point<int> (20, 20));
    auto& window = onScreen ? *screen : (juce::Component&) *frame;
    // The desktop window and the input both use the top-level component, so peer coordinates are
    // that component's local coordinates.
    shown = std::make_unique<OnDesktop> (window);
    input = std::make_unique<PeerInput> (window);
    input->movesPointer = true;

    // JUCE's mouse source still holds where an earlier test's input left it, and the fake move it
    // sends when a window appears (late, on a busy machine) would hover what lies there now.
    input->move ({ -10.0f, -10.0f });
    pump (10);
}

void ShellTest::close()
{
    // Input and desktop presence go first, the processor is told before the editor is deleted, and
    // the editor goes before the frame. The frame then only unregisters a listener if the editor
    // is still alive.
    input.reset();
    shown.reset();
    if (editor != nullptr)
        processor->editorBeingDeleted (editor.get());
    editor.reset();
    frame.reset();
    screen.reset();
}

void ShellTest::paintOnce()
{
    // Waits for a new paint rather than a count, so paints already queued before the call are not
    // enough.
    const auto before = editor->product.paints;
    editor->repaint();
    ASSERT_TRUE (pumpUntil ([&] { return editor->product.paints > before; }));
}

void ShellTest::focusWindow()
{
    auto* peer = frame->getPeer();
    ASSERT_NE (peer, nullptr);
    // Grabs focus again on each pump until the peer reports it, because the display may grant it
    // late.
    ASSERT_TRUE (pumpUntil (
        [peer]
        {
            if (! peer->isFocused())
                peer->grabFocus();
            return peer->isFocused();
        }));
}

void ShellTest::focus (juce::Component& component)
{
    focusWindow();
    // Window focus must come first, since a component's keyboard focus is only reported once its
    // window is focused.
    ASSERT_TRUE (pumpUntil (
        [&component]
        {
            if (! component.hasKeyboardFocus (false))
                component.grabKeyboardFocus();
            return component.hasKeyboardFocus (false);
        }));
}

juce::Point<float> ShellTest::at (juce::Component& c, juce::Point<float> local) const
{
    // Converts into frame coordinates. When opened on screen, the frame is at the screen's origin,
    // so these are also the screen window's coordinates.
    return frame->getLocalPoint (&c, local);
}

juce::Point<float> ShellTest::centreOf (juce::Component& c) const
{
    return at (c, c.getLocalBounds().toFloat().getCentre());
}

// The component's bounds relative to its parent, which are design units because the content's
// transform scales the parent, not these bounds.
juce::Rectangle<int> ShellTest::inContent (const juce::Component& c) { return c.getBounds(); }

//==============================================================================
bool writeScript (const juce::File& file, const juce::String& body, bool tryItOut)
{
    // Fails without running anything if the text cannot be written or made executable. Lines end
    // in "\n" whatever the platform.
    if (! file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n") ||
        ! file.setExecutePermission (true))
        return false;

    if (! tryItOut)
        return true;

    juce::ChildProcess process;
    // True only if the script starts, finishes within conditionDeadlineMs and exits with 0.
    return process.start (juce::StringArray { file.getFullPathName() }, 0) &&
           process.waitForProcessToFinish (conditionDeadlineMs) && process.getExitCode() == 0;
}

juce::Array<juce::Component*> menuWindows()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    // Popup windows are told apart by the name "menu", and hidden ones are skipped.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            windows.add (c);
    return windows;
}

namespace
{
    juce::Component* findItemIn (juce::Component& window, const juce::String& title)
    {
        for (auto* child : window.getChildren())
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getTitle() == title)
                return child;
        return nullptr;
    }
} // namespace

juce::Component* findMenuItem (const juce::String& title)
{
    auto windows = menuWindows();
    // Searches newest first, so a submenu's item wins over one with the same title in its parent.
    for (int i = windows.size(); --i >= 0;)
        if (auto* item = findItemIn (*windows[i], title))
            return item;
    return nullptr;
}

juce::StringArray menuTitles (juce::Component& window)
{
    juce::StringArray titles;
    for (auto* child : window.getChildren())
        if (auto* handler = child->getAccessibilityHandler())
            titles.add (handler->getTitle());
    return titles;
}

bool isTicked (juce::Component& item)
{
    auto* handler = item.getAccessibilityHandler();
    return handler != nullptr && handler->getCurrentState().isChecked();
}

void hoverMenuItem (juce::Component& item)
{
    auto* window = item.getTopLevelComponent();
    const auto centre = window->getLocalPoint (&item, item.getLocalBounds().toFloat().getCentre());

    PeerInput menuInput (*window);
    menuInput.movesPointer = true;
    menuInput.move (centre);
}

bool clickMenuItem (const juce::String& title)
{
    auto* item = findMenuItem (title);
    // Returns false before any input, so a missing item sends no click.
    if (item == nullptr)
        return false;

    hoverMenuItem (*item);

    // A menu takes no release in its first 250 ms; waiting longer only helps.
    pump (300);

    auto* window = item->getTopLevelComponent();
    // The SafePointer becomes null when the menu deletes its window, which is how completion of
    // the click is detected.
    const juce::Component::SafePointer<juce::Component> shown (window);
    {
        PeerInput menuInput (*window);
        menuInput.movesPointer = true;
        menuInput.click (window->getLocalPoint (item, item->getLocalBounds().toFloat().getCentre()));
    }

    // The menu's callback runs just before its window is deleted; an item's own action is posted.
    return pumpUntil ([&] { return shown == nullptr; }) && pumpPostedMessages();
}

void dismissMenus()
{
    // Waits for the menu windows to disappear and then pumps posted messages, so menu callbacks
    // finish before the caller goes on.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([] { return menuWindows().isEmpty(); });
    pumpPostedMessages();
}

juce::AlertWindow* currentAlert()
{
    // Null both when nothing is modal and when the modal component is not an AlertWindow.
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}
} // namespace tamber::test
