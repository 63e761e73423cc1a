/*
 * Replaces the global operator new and delete so that each allocation made while an
 * AllocationCounter lives is counted, in one count shared by the whole process. Every allocation
 * goes to malloc or aligned_alloc, and every delete form goes to free. A second counter made while
 * one lives resets the same count.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load())
        ++allocations;

    // A request for zero bytes still gets a distinct, non-null block, because malloc is asked for
    // one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting.load())
        ++allocations;

    const auto a = (std::size_t) alignment;
    // For example, size 0 with alignment 64 asks for 64 bytes, and size 64 asks for 128, since
    // aligned_alloc needs a multiple of the alignment.
    if (auto* p = std::aligned_alloc (a, (size + a) / a * a)) // a whole number of alignments, never 0
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace tamber::test
{
AllocationCounter::AllocationCounter()
{
    // The count is reset before counting is switched on, so no allocation made in between is
    // counted.
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

int AllocationCounter::count() const { return allocations.load(); }
} // namespace tamber::test
