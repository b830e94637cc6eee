#pragma once
// Benchmarks that report heap allocations link CountingAllocator.cpp, which replaces the global
// operator new with one that counts each call.

namespace BenchSupport {

// Heap allocations made by the process so far.
long Allocations();

}  // namespace BenchSupport
