/*
 * Interposes four pthread lock functions, so that each call on a thread whose LockCounter lives is
 * counted and then forwarded to the next definition the dynamic linker finds. The flag and count
 * are thread_local, so each counter sees only its own thread's locks.
 */
#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace
{
thread_local bool counting = false;
thread_local int locks = 0;

/** Counts the call, then calls the C library's function of that name. */
template <typename Lock, typename Object>
int forward (std::atomic<Lock>& real, const char* name, Object* object) noexcept
{
    // The call is counted before forwarding, so a trylock that fails still counts.
    if (counting)
        ++locks;

    // The real function is looked up on first use and cached; if threads race here, the name is at
    // most looked up more than once.
    auto function = real.load (std::memory_order_relaxed);
    if (function == nullptr)
    {
        function = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, name));
        real.store (function, std::memory_order_relaxed);
    }

    return function (object);
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwLockFunction = int (*) (pthread_rwlock_t*);
std::atomic<MutexFunction> mutexLock { nullptr }, mutexTryLock { nullptr };
std::atomic<RwLockFunction> readLock { nullptr }, writeLock { nullptr };
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    return forward (mutexLock, "pthread_mutex_lock", m);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* m)
{
    return forward (mutexTryLock, "pthread_mutex_trylock", m);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    return forward (readLock, "pthread_rwlock_rdlock", l);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    return forward (writeLock, "pthread_rwlock_wrlock", l);
}

namespace tamber::test
{
LockCounter::LockCounter()
{
    // The count is reset before counting starts, so earlier locks are never included.
    locks = 0;
    counting = true;
}

LockCounter::~LockCounter() { counting = false; }

int LockCounter::count() const { return locks; }
} // namespace tamber::test
