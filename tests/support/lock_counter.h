#pragma once

#include <cstddef>

// Counts pthread mutex locks (lock and trylock; std::mutex and juce::CriticalSection use them) taken by the
// calling thread while an instance is alive.
class ScopedLockCounter
{
public:
    ScopedLockCounter() noexcept;
    ~ScopedLockCounter();

    std::size_t locks() const noexcept;

    ScopedLockCounter (const ScopedLockCounter&) = delete;
    ScopedLockCounter& operator= (const ScopedLockCounter&) = delete;

private:
    std::size_t startCount = 0;
};
