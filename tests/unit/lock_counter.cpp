// Wraps the pthread mutex entry points of the test program so that tests can count the locks a piece of code
// takes on its own thread. The calls are forwarded to the C library.
#include "lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local int activeCounters = 0;
thread_local std::size_t lockCount = 0;

using MutexFunction = int (*) (pthread_mutex_t*);

MutexFunction realFunction (const char* name) noexcept
{
    return reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
}

MutexFunction realLock = realFunction ("pthread_mutex_lock");
MutexFunction realTryLock = realFunction ("pthread_mutex_trylock");
} // namespace

ScopedLockCounter::ScopedLockCounter() noexcept : startCount (lockCount)
{
    ++activeCounters;
}
ScopedLockCounter::~ScopedLockCounter()
{
    --activeCounters;
}
std::size_t ScopedLockCounter::locks() const noexcept
{
    return lockCount - startCount;
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (activeCounters > 0)
        ++lockCount;
    if (realLock == nullptr)
        realLock = realFunction ("pthread_mutex_lock");
    return realLock (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (activeCounters > 0)
        ++lockCount;
    if (realTryLock == nullptr)
        realTryLock = realFunction ("pthread_mutex_trylock");
    return realTryLock (mutex);
}
