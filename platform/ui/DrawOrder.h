#pragma once
// The one order UI elements are drawn in, which the event system's hit test also follows (topmost
// hit first), so what takes a click is what shows on top: by the sorting order of the canvas that
// applies (higher on top), then by hierarchy (later in a depth-first walk on top; children over
// their parents).

#include <vector>

namespace Engine {

class GameObject;

// Sibling indices from the top of the scene down to the object (the scene's handle first).
void DrawPath(const GameObject* object, std::vector<int>& path);

// Whether an element with (sortingOrder, path) a draws above element b.
inline bool DrawsAbove(int orderA, const std::vector<int>& pathA, int orderB, const std::vector<int>& pathB) {
    if (orderA != orderB) return orderA > orderB;
    return pathA > pathB;
}

}  // namespace Engine
