#pragma once
// Makes the canvas and world-anchored UI components known to content by name. Safe to call again.

namespace DV::UI {
void RegisterCanvasContent();
}
