#pragma once
// The process's memory: what it holds in RAM (resident set) and what its heap hands out now.

#include <cstdint>

namespace Engine::ProcessMemory {

// Resident set size in bytes (0 when it cannot be read).
int64_t ResidentBytes();
// Bytes of the heap in use by allocations.
int64_t HeapInUseBytes();

}  // namespace Engine::ProcessMemory
