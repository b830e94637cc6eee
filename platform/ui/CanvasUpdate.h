#pragma once
// The per-frame UI pass, run in the frame loop's render phase (before anything is drawn):
//  1. root canvases fit their rectangles to the screen;
//  2. layout groups whose children, rectangle or authored values changed are marked;
//  3. marked layouts are rebuilt (outermost first);
//  4. every enabled RectTransform writes its placement into its Transform.
// It installs itself on the current Player the first time a canvas, layout group or graphic is
// enabled; Run() can also be called directly. Registries keep the enabled canvases, graphics and
// layout groups so that the event system and the pass never search the scene.

#include <vector>

#include "platform/core/Object.h"

namespace Engine {

class Canvas;
class Graphic;
class LayoutGroup;
class RectTransform;

class CanvasUpdate {
public:
    static void Run();
    static void EnsureInstalled();

    static void Register(LayoutGroup* group);
    static void Unregister(LayoutGroup* group);
    static void Register(Canvas* canvas);
    static void Unregister(Canvas* canvas);
    static void Register(Graphic* graphic);
    static void Unregister(Graphic* graphic);
    static void Register(RectTransform* rect);
    static void Unregister(RectTransform* rect);

    static const std::vector<Canvas*>& Canvases();
    static const std::vector<Graphic*>& Graphics();

    static void MarkLayoutRoot(RectTransform* root);
    static void ForgetMark(RectTransform* root);
    static void RebuildMarkedLayouts();
    static bool HasMarkedLayouts();
    static void RefreshSignatures();
};

}  // namespace Engine
