/*
 * Listens for the tree being redirected and, through the AsyncUpdater on the message thread,
 * repaints the component and then runs the callback. The destructor detaches and cancels any
 * pending update, so neither runs afterwards.
 */
#include "editor/shell/StateRestoreRepaint.h"

namespace tamber
{
StateRestoreRepaint::StateRestoreRepaint (juce::Component& componentToRepaint, juce::ValueTree& stateToWatch,
                                          std::function<void()> whenRestored)
    : component (componentToRepaint)
    , state (stateToWatch)
    , onRestored (std::move (whenRestored))
{
    state.addListener (this);
}

StateRestoreRepaint::~StateRestoreRepaint()
{
    state.removeListener (this);
    cancelPendingUpdate();
}

void StateRestoreRepaint::handleAsyncUpdate()
{
    component.repaint();
    if (onRestored)
        onRestored();
}
} // namespace tamber
