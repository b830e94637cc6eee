/*
 * Reports this process's memory use on Linux with glibc, from the kernel's page counts and the
 * allocator's own statistics.
 */
#include "platform/core/ProcessMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace Engine::ProcessMemory {

int64_t ResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    // Failure gives 0, not an error.
    if (read != 2 || resident < 0) return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    // The kernel reports pages: 1000 pages of 4096 bytes make 4096000.
    return static_cast<int64_t>(resident) * (page > 0 ? page : 4096);
}

int64_t HeapInUseBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    // Adds separately mapped large blocks, which uordblks leaves out.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

}  // namespace Engine::ProcessMemory
