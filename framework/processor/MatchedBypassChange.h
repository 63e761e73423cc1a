#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace tamber
{
/** The Match state that one matched-bypass toggle sets, kept in the toggle's undo step beside the
    bypass, so that an undo or redo brings Match and the matched bypass back with it. */
class MatchedBypassChange : public juce::UndoableAction
{
public:
    struct State
    {
        bool match, matchedBypass, savedMatch;

        /** The state one toggle leads to: into the matched bypass with Match on, or out of it with
            the Match state from before. */
        State toggled() const noexcept
        {
            return matchedBypass ? State { savedMatch, false, savedMatch } : State { true, true, match };
        }
    };

    /** The processor's members it sets (message thread). */
    struct Target
    {
        std::atomic<bool>& match;
        bool& matchedBypass;
        bool& savedMatch;
    };

    MatchedBypassChange (Target target, State before, State after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

private:
    void apply (State s);

    const Target target;
    const State oldState, newState;
};
} // namespace tamber
