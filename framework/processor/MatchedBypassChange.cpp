/*
 * An undo step that sets the processor's Match, matched-bypass and saved-Match members together,
 * to the after state on perform and the before state on undo.
 */
#include "processor/MatchedBypassChange.h"

namespace tamber
{
MatchedBypassChange::MatchedBypassChange (Target t, State before, State after)
    : target (t)
    , oldState (before)
    , newState (after)
{
}

bool MatchedBypassChange::perform()
{
    apply (newState);
    return true;
}

bool MatchedBypassChange::undo()
{
    apply (oldState);
    return true;
}

void MatchedBypassChange::apply (State s)
{
    // Only match is atomic; the other two are plain members.
    target.match.exchange (s.match);
    target.matchedBypass = s.matchedBypass;
    target.savedMatch = s.savedMatch;
}
} // namespace tamber
