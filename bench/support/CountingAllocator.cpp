#include "bench/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The counting allocator pairs malloc with free itself; the compiler cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_Allocations{0};
}

void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace BenchSupport {

long Allocations() { return g_Allocations.load(); }

}  // namespace BenchSupport
