#pragma once

#include <cstddef>

// Counts heap allocations (global operator new and the malloc family) made by the calling thread while
// an instance is alive. Allocations of other threads are never counted.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    // Allocations made by this thread since the counter was created.
    std::size_t allocations() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount = 0;
};
