#pragma once
// The statistics panel's text from the figures of one rebuild.

#include <cstdint>
#include <string>

namespace DV::DevDebug {

struct RenderStatsFigures {
    int64_t setPassCalls = 0;
    int64_t drawCalls = 0;
    int64_t vertices = 0;
    int64_t gcMemoryBytes = 0;
    int64_t systemMemoryBytes = 0;
    // The main-thread samples' sum (nanoseconds) and the recorder's number of slots.
    int64_t mainThreadSumNs = 0;
    int mainThreadSlots = 0;
    float fps = 0;
};

std::string BuildRenderStatsText(const RenderStatsFigures& figures);

}  // namespace DV::DevDebug
