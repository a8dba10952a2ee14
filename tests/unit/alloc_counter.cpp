// Replaces the global allocation functions of the test program so that tests can count what a piece of code
// allocates on its own thread. Everything is forwarded to the C library's allocator.
#include "alloc_counter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
// A count rather than a flag, so counters can nest: ending an inner one leaves the outer one
// active. Being thread-local, it ignores what other threads allocate meanwhile.
thread_local int activeCounters = 0;
// Runs on for the life of the thread and is not reset, because live counters hold their starting
// value and report the difference.
thread_local std::size_t allocationCount = 0;

// Called from inside the allocation functions, so it must not allocate itself, or it would
// recurse.
inline void noteAllocation() noexcept
{
    if (activeCounters > 0)
        ++allocationCount;
}
} // namespace

// Nested counters each measure from their own start. If the outer one starts at 0, two allocations
// follow, and the inner one then sees one more, the inner reports 3 - 2 = 1 and the outer 3.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept : startCount (allocationCount)
{
    ++activeCounters;
}
ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --activeCounters;
}
std::size_t ScopedAllocationCounter::allocations() const noexcept
{
    return allocationCount - startCount;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; only operator new is counted.
static void* rawAllocate (std::size_t size) noexcept
{
    return std::malloc (size);
}
static void* rawAllocateAligned (std::size_t alignment, std::size_t size) noexcept
{
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 40
    // bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
}
#else
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

static void* rawAllocate (std::size_t size) noexcept
{
    // Goes past the malloc replaced below, which would count the same operator new a second time.
    return __libc_malloc (size);
}
static void* rawAllocateAligned (std::size_t alignment, std::size_t size) noexcept
{
    return __libc_memalign (alignment, size);
}

// C allocation functions: JUCE's HeapBlock and many C libraries allocate through these.
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

// Counts one per call, whether the block grows, shrinks or stays in place.
extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Accepts only powers of two no smaller than a pointer: 24 & 23 is 16, so 24 is refused. A
    // refused call is not counted and leaves *result alone.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
#endif

static void* newOrThrow (std::size_t size)
{
    noteAllocation();
    // A request for zero bytes asks for one, since malloc (0) may return null and that would be
    // mistaken for exhausted memory.
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

static void* newAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = rawAllocateAligned ((std::size_t)alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size)
{
    return newOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return newOrThrow (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return newAlignedOrThrow (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return newAlignedOrThrow (size, a);
}

// The nothrow forms hand a null from the allocator straight to the caller instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocateAligned ((std::size_t)a, size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocateAligned ((std::size_t)a, size == 0 ? 1 : size);
}

// One free serves the plain, array, sized and aligned forms alike, because every operator new
// above takes its block from the C library's allocator. Releases are not counted.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
