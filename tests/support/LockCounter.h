#pragma once

namespace tamber::test
{
/** Counts the locks (pthread mutexes and read-write locks, which std::mutex,
    juce::CriticalSection and FFTW's callers go through) taken on the calling thread while it
    exists. Linking the allocation-counter library interposes those functions for that purpose. */
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    int count() const;
};
} // namespace tamber::test
