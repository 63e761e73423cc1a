// The test support's peer input reaches components as the windowing system's events do.
#include "PeerInput.h"

#include <gtest/gtest.h>

namespace tamber
{
namespace
{
    // Records each event it receives as one line of text, in arrival order, so a test can compare
    // the exact sequence with what the peer input sent.
    struct Recorder : juce::Component
    {
        juce::StringArray events;

        void mouseDown (const juce::MouseEvent& e) override { add ("down", e); }
        void mouseDrag (const juce::MouseEvent& e) override { add ("drag", e); }
        void mouseUp (const juce::MouseEvent& e) override { add ("up", e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { add ("double", e); }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
        {
            add ("wheel " + juce::String (w.deltaY), e);
        }
        bool keyPressed (const juce::KeyPress& k) override
        {
            events.add ("key " + k.getTextDescription());
            return true;
        }

        // Builds lines such as "drag shift 10,6": the event name, then " shift" and " right" only
        // when those modifiers are held, then the position in the component's own coordinates.
        void add (const juce::String& name, const juce::MouseEvent& e)
        {
            events.add (name + (e.mods.isShiftDown() ? " shift" : "") +
                        (e.mods.isRightButtonDown() ? " right" : "") + " " + juce::String (e.position.x) +
                        "," + juce::String (e.position.y));
        }
    };

    TEST (PeerInput, ClicksDragsDoubleClicksWheelAndKeysArriveWithTheirModifiers)
    {
        Recorder window;
        // The component sits at 50,50 on screen, yet the expected positions are local, so
        // PeerInput's points are relative to the component.
        window.setBounds (50, 50, 200, 100);
        window.setWantsKeyboardFocus (true);
        test::OnDesktop shown (window);
        // Focus is taken only after the component is on the desktop, so that the key press reaches
        // it.
        window.grabKeyboardFocus();
        test::PeerInput input (window);

        input.press ({ 10, 10 });
        // The expected lines show this drag arriving as two moves, the midpoint 10,6 and then
        // 10,2, both carrying shift, while the release after it carries none.
        input.drag ({ 10, 2 }, juce::ModifierKeys::shiftModifier);
        input.release ({ 10, 2 });
        EXPECT_EQ (window.events[0], "down 10,10");
        EXPECT_EQ (window.events[1], "drag shift 10,6");
        EXPECT_EQ (window.events[2], "drag shift 10,2");
        EXPECT_EQ (window.events[3], "up 10,2");

        window.events.clear();
        input.click ({ 20, 20 });
        input.click ({ 20, 20 }, {}, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (window.events.joinIntoString ("|"), "down 20,20|up 20,20|down right 20,20|up right 20,20")
            << "separate clicks do not pair";

        window.events.clear();
        input.doubleClick ({ 30, 30 });
        // A double click also delivers downs and ups, so only the presence of the double-click
        // line is checked.
        EXPECT_TRUE (window.events.contains ("double 30,30"));

        window.events.clear();
        input.wheel ({ 40, 40 }, 0.5f);
        // keyPressed returns true to mark the key as used, and the test expects key() to report
        // that.
        EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_EQ (window.events.joinIntoString ("|"), "wheel 0.5 40,40|key cursor up");
    }
} // namespace
} // namespace tamber
