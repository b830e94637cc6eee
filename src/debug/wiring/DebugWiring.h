#pragma once
// Brings the developer tools into the running client: the overlay's controller (kept across scene
// loads; it switches itself off outside development) with its tabs, drawn on every frame by the
// window's Dear ImGui overlay, or headless on a recording layer that tests read and press.

#include "src/debug/views/DebugViewController.h"
#include "src/debug/views/RecordingDebugGui.h"

namespace DV::DebugWiring {

void StartDebugTools();
void StopDebugTools();

DevDebug::DebugViewController* Controller();
// The drawing layer of a headless run (null with a window).
DevDebug::RecordingDebugGui* HeadlessGui();

}  // namespace DV::DebugWiring
