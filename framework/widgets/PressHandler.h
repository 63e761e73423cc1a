#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamber::vesk
{
/** An accessibility handler with one press action, which does nothing while the component is
    disabled, and, optionally, a state of its own: a state callback replaces the base state completely
    (focusable and focused are then not reported).
*/
class PressHandler : public juce::AccessibilityHandler
{
public:
    PressHandler (juce::Component& componentToWrap, juce::AccessibilityRole roleToUse,
                  std::function<void()> press, std::function<juce::AccessibleState()> getStateToUse,
                  Interfaces interfacesToUse = {});

    juce::AccessibleState getCurrentState() const override;

    /** The state to report; empty = the base's. */
    std::function<juce::AccessibleState()> getState;
};
} // namespace tamber::vesk

namespace tamber
{
/** The handler of a framework button: a PressHandler with these arguments and no interfaces. */
std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component,
                                                          juce::AccessibilityRole role,
                                                          std::function<void()> press,
                                                          std::function<juce::AccessibleState()> getState);

/** True for Return with no modifier: the key that presses a framework button. */
bool isPlainReturn (const juce::KeyPress& key);
} // namespace tamber
