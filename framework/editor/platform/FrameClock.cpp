#include "editor/platform/FrameClock.h"

namespace tamber
{
FrameClock::FrameClock (juce::Component& component, std::function<void (double)> onFrameToUse)
    : onFrame (std::move (onFrameToUse))
    , attachment (&component,
                  [this]
                  {
                      if (onFrame)
                          onFrame (juce::Time::getMillisecondCounterHiRes() * 0.001);
                  })
{
}
} // namespace tamber
