#pragma once
// The real-clock loop's frame cap, lifted while a full-screen cover hides the picture (a loading
// curtain): frames with work due then follow each other at up to kLiftedFrameRate instead of the
// target frame rate, so work spread over frames is done sooner and waits end on time, without
// spinning on frames that only poll; a frame with nothing due still sleeps until the next due time.
// Counted: each Lift is undone by one Restore. Main thread; a new player starts with the cap in place.

namespace Engine::FrameCap {

constexpr int kLiftedFrameRate = 240;

void Lift();
void Restore();
bool Lifted();

}  // namespace Engine::FrameCap
