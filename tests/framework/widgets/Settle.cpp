/*
 * Waits for a component tree to stop moving by itself so that pictures of it do not depend on
 * timing. settle runs the message loop until atRest holds for the root. atRest checks each
 * component by its type: the animations of a chip or knob must be exactly at their targets, and
 * the hidden caret of a focused editor must be shown again. It then checks every child in the same
 * way.
 */
#include "Settle.h"

#include "widgets/Knob.h"
#include "widgets/ToggleChip.h"

#include "MessageLoop.h"

namespace tamber::test
{
namespace
{
    // Compared exactly, so an animation counts only once it has landed on its target.
    bool atRest (const AnimatedValue& v) { return v.current == v.target; }

    bool atRest (juce::Component& c)
    {
        if (auto* chip = dynamic_cast<ToggleChip*> (&c);
            chip != nullptr && ! (atRest (chip->hoverAnim) && atRest (chip->onAnim)))
            return false;
        if (auto* knob = dynamic_cast<Knob*> (&c);
            knob != nullptr &&
            ! (atRest (knob->valueAnim) && atRest (knob->hoverAnim) && atRest (knob->dragAnim)))
            return false;
        // A hidden caret means only waiting for its blink to show it again when its editor has
        // focus, shows its caret and is not blocked by a modal.
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (&c); caret != nullptr && ! caret->isVisible())
            if (auto* editor = c.findParentComponentOfClass<juce::TextEditor>();
                editor != nullptr && editor->hasKeyboardFocus (false) && editor->isCaretVisible() &&
                ! editor->isCurrentlyBlockedByAnotherModalComponent())
                return false;
        // Any child that still moves keeps the whole tree from being at rest.
        for (auto* child : c.getChildren())
            if (! atRest (*child))
                return false;
        return true;
    }
} // namespace

bool settle (juce::Component& root)
{
    // The result is false when the tree does not come to rest while the loop is being pumped.
    return pumpUntil ([&] { return atRest (root); });
}
} // namespace tamber::test
