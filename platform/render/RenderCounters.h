#pragma once
// What the renderer submitted for the last frame it drew: program (material) switches, draw calls and
// vertices. The window's renderer and the recording renderer each publish here after a frame, so a
// statistics panel reads one place whatever draws.

#include <cstdint>

namespace Engine {

struct RenderCounters {
    int64_t setPassCalls = 0;  // program or material switches
    int64_t drawCalls = 0;
    int64_t vertices = 0;
    int64_t frame = -1;  // the frame they belong to (-1: nothing drawn yet)

    static void Publish(const RenderCounters& counters);
    static RenderCounters Last();
    // Forgets the last frame (tests).
    static void Reset();
};

}  // namespace Engine
