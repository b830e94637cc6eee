// Pointer hit testing over 2,000 widgets, and a rebuild of a 500-child layout group.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

using namespace Engine;

namespace {

// Both benchmarks build their trees through this. The rect is returned so the caller can parent
// children to it or add components, since the widget gets no graphic here.
RectTransform* Widget(Transform* parent, glm::vec2 size, glm::vec2 offset) {
    auto* object = GameObject::Create("W", parent);
    auto* rect = RectTransform::Of(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(offset);
    return rect;
}

// 40 panels of 50 buttons (an image each): 2,000 ray-cast targets, pointer moving over them.
void BM_HitTest2000Widgets(benchmark::State& state) {
    Player player(ClockMode::Manual);
    Screen::SetSize(1080, 1920);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    int widgets = 0;
    for (int p = 0; p < 40; ++p) {
        RectTransform* panel = Widget(canvas->GetTransform(), {1000, 1800}, {0, 0});
        for (int i = 0; i < 50; ++i) {
            // Ten columns 100 apart and five rows 80 apart, so 90 by 60 buttons never touch within
            // a panel. Adding p shifts each panel's buttons by one unit, so the 40 panels stack
            // almost on top of each other: p = 3, i = 27 lands at (250, -637).
            RectTransform* w = Widget(panel->GetTransform(), {90, 60}, {-450.0f + (i % 10) * 100.0f, -800.0f + (i / 10) * 80.0f + p});
            w->GetGameObject()->AddComponent<Image>();
            w->GetGameObject()->AddComponent<Button>();
            ++widgets;
        }
    }
    // One frame runs before timing, so first-frame work stays out of the loop.
    player.Step();
    float x = 100;
    for (auto _ : state) {
        // Sweeps 107, 114 and so on to 1003, then restarts at 100, staying within the 1080-wide
        // screen.
        x = x > 1000 ? 100 : x + 7;
        benchmark::DoNotOptimize(events->Raycast({x, 300}));
    }
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_HitTest2000Widgets)->Unit(benchmark::kMicrosecond);

// A vertical group of 500 children, its width changed each iteration so the whole column moves.
void BM_Layout500Children(benchmark::State& state) {
    Player player(ClockMode::Manual);
    Screen::SetSize(1080, 1920);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    RectTransform* panel = Widget(canvas->GetTransform(), {600, 1800}, {0, 0});
    auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->m_ChildControlWidth = true;
    group->m_ChildForceExpandHeight = false;
    group->SetSpacing(2);
    for (int i = 0; i < 500; ++i) Widget(panel->GetTransform(), {100, 20}, {0, 0});
    float width = 600;
    for (auto _ : state) {
        // Runs from 601 to 701, then back to 600, so no rebuild sees the width of the one before.
        width = width > 700 ? 600 : width + 1;
        panel->SetSizeDelta({width, 1800});
        // Called directly with no player step, so the time covers the resize and rebuild, not a
        // whole frame.
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    }
    // A literal, to be changed together with the loop bound above.
    state.counters["children"] = 500;
}
BENCHMARK(BM_Layout500Children)->Unit(benchmark::kMicrosecond);

}  // namespace
