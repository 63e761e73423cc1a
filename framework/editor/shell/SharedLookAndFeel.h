#pragma once

#include "editor/shell/LookAndFeel.h"

#include <memory>

namespace tamber
{
/** The look-and-feel shared by every open editor of the process, created when no editor holds one.
    When the last holder lets go while a menu, alert or other window still uses it, the instance is kept
    until none does (or until JUCE shuts down), so that nothing on screen is left without it.
*/
std::shared_ptr<LookAndFeel> sharedLookAndFeel();

/** How often an instance kept that way is checked for being out of use. */
constexpr int keptLookAndFeelCheckMs = 100;
} // namespace tamber
