/*
 * Builds accessibility handlers with a single press action that runs its callback only while the
 * wrapped component is enabled, and whose reported state can come from an optional callback.
 * pressHandler is a shorthand that builds a PressHandler with no interfaces. isPlainReturn is the
 * shared test for the key that presses a button.
 */
#include "widgets/PressHandler.h"

namespace tamber::vesk
{
namespace
{
    /** A disabled component takes no press, as it takes no click. */
    juce::AccessibilityActions pressAction (juce::Component& component, std::function<void()> press)
    {
        // The component is captured by reference, so the action relies on the component outliving
        // the handler; an empty press leaves the action doing nothing.
        return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                       [&component, press = std::move (press)]
                                                       {
                                                           if (press && component.isEnabled())
                                                               press();
                                                       });
    }
} // namespace

PressHandler::PressHandler (juce::Component& componentToWrap, juce::AccessibilityRole roleToUse,
                            std::function<void()> press, std::function<juce::AccessibleState()> getStateToUse,
                            Interfaces interfacesToUse)
    : juce::AccessibilityHandler (componentToWrap, roleToUse,
                                  pressAction (componentToWrap, std::move (press)),
                                  std::move (interfacesToUse))
    , getState (std::move (getStateToUse))
{
}

juce::AccessibleState PressHandler::getCurrentState() const
{
    return getState ? getState() : juce::AccessibilityHandler::getCurrentState();
}
} // namespace tamber::vesk

namespace tamber
{
std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component,
                                                          juce::AccessibilityRole role,
                                                          std::function<void()> press,
                                                          std::function<juce::AccessibleState()> getState)
{
    return std::make_unique<vesk::PressHandler> (component, role, std::move (press), std::move (getState));
}

bool isPlainReturn (const juce::KeyPress& key)
{
    // Return with Shift, Ctrl, Alt or Command held is not a plain Return.
    return key.getKeyCode() == juce::KeyPress::returnKey && ! key.getModifiers().isAnyModifierKeyDown();
}
} // namespace tamber
