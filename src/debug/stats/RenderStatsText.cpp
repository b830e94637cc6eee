/*
 * Formats one rebuild's figures as fixed lines of text, turning nanoseconds into average
 * milliseconds and bytes into whole megabytes.
 */
#include "src/debug/stats/RenderStatsText.h"

#include <cmath>
#include <cstdio>

namespace DV::DevDebug {

namespace {
// Used in integer division, so fractions are dropped: 1,572,864 bytes shows as 1 MB.
constexpr int64_t kMegabyte = 1048576;
}

std::string BuildRenderStatsText(const RenderStatsFigures& f) {
    // The sum is divided by all slots, filled or not. Fifteen samples of 16,600,000 ns give 16.6
    // ms, while a single one in fifteen slots reads about 1.1 until the ring fills.
    const double cpuMs = f.mainThreadSlots > 0
                             ? static_cast<double>(f.mainThreadSumNs) / f.mainThreadSlots * 1e-6
                             : 0.0;
    char cpu[64];
    std::snprintf(cpu, sizeof cpu, "%.1f", cpuMs);
    // A zero delta gives no figure rather than an overflow.
    const double fps = std::isfinite(f.fps) && f.fps > 0 && f.fps < 1e9 ? std::floor(static_cast<double>(f.fps)) : 0.0;
    std::string text;
    auto line = [&text](const std::string& s) { text += s + "\n"; };
    line("-------- Rendering ------");
    line("Set Passes: " + std::to_string(f.setPassCalls));
    line("Draw Calls: " + std::to_string(f.drawCalls));
    line("Vertices: " + std::to_string(f.vertices));
    line("");
    line("-------- Memory ------");
    line("GC Memory: " + std::to_string(f.gcMemoryBytes / kMegabyte) + " MB");
    line("System Memory: " + std::to_string(f.systemMemoryBytes / kMegabyte) + " MB");
    line("");
    line(std::string("CPU: ") + cpu + " ms");
    line("FPS: " + std::to_string(static_cast<long long>(fps)));
    return text;
}

}  // namespace DV::DevDebug
