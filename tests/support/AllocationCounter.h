#pragma once

namespace tamber::test
{
/** Counts the heap allocations (operator new, aligned or not) made anywhere in the process while it exists.
    Linking the allocation-counter library replaces the global operator new for that purpose. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    int count() const;
};
} // namespace tamber::test
