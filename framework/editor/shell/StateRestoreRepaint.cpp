#include "editor/shell/StateRestoreRepaint.h"

namespace tamber
{
StateRestoreRepaint::StateRestoreRepaint (juce::Component& componentToRepaint, juce::ValueTree& stateToWatch)
    : component (componentToRepaint)
    , state (stateToWatch)
{
    state.addListener (this);
}

StateRestoreRepaint::~StateRestoreRepaint()
{
    state.removeListener (this);
    cancelPendingUpdate();
}
} // namespace tamber
