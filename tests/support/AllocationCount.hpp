#pragma once
// Counts the allocations a test program makes. Include this header in exactly one source of a
// test program: outside the sanitizers it replaces the program's operator new and delete.
#include <cstdlib>
#include <new>

#include "support/Sanitizers.hpp"

namespace testing_support {

/// Counts the allocations this thread makes while one is alive. Without a sanitizer the test
/// program's own operator new (below) reports them; AddressSanitizer brings its own operator
/// new, so under it the sanitizer's allocation hook does.
class AllocationCount {
public:
    AllocationCount()
    {
        s_count = 0;
        s_counting = true;
    }
    ~AllocationCount() { s_counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long value() const { return s_count; }

    static void record()
    {
        if (s_counting)
            ++s_count;
    }

private:
    static inline thread_local bool s_counting = false;
    static inline thread_local long s_count = 0;
};

} // namespace testing_support

#ifdef RIVETFALL_TEST_UNDER_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
const int allocationHooks = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t) { testing_support::AllocationCount::record(); }, [](const volatile void*) {});
} // namespace
#else
// Not inlined: GCC would then see free() taking what operator new returned, and warn.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    testing_support::AllocationCount::record();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif
