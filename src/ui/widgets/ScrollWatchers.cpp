/*
 * Snaps a vertical scroll view to fixed stops, and reports when a rectangle enters or leaves a
 * viewport. LayoutClamp sizes its pages once on waking, and ClampTarget later moves the scroll
 * position. DisableIfNotVisible needs Init to give it the viewport; each OnValueOverlaping call
 * then compares the two rectangles and raises an event only on a change.
 */
#include "src/ui/widgets/ScrollWatchers.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Rect.h"

using namespace Engine;

// --- Page snapper ---

void LayoutClamp::Awake() {
    scroll = GetComponent<ScrollRect>();
    RectTransform* pages = content.Get();
    RectTransform* view = viewport.Get();
    if (!pages || !view) return;
    const float width = view->GetSize().x;
    for (Transform* child : pages->GetTransform()->Children()) {
        RectTransform* page = child->GetGameObject()->GetComponent<RectTransform>();
        if (!page) continue;
        elements.emplace_back(page);
        // Both sides take the viewport's width: the pages are square.
        page->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
        page->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, width);
    }
}

void LayoutClamp::ClampTarget() {
    ScrollRect* view = scroll.Get();
    if (!view) return;
    const float current = view->GetVerticalNormalizedPosition();
    float snapped = 0.0f;
    if (current > 0.66f) snapped = 1.0f;
    else if (current > 0.33f && current < 0.66f) snapped = 0.5f;
    // The page count goes only into the log; the stops remain 0, 0.5 and 1 for any number of
    // pages. A position of 0.4 snaps to 0.5, and 0.8 to 1.
    const int sections = content ? content->GetTransform()->ChildCount() : 0;
    Debug::Log(fmt::format("numberSections: {0} eachLenght: {1} currVert: {2}  newPos: {3}", sections, 0.33f, current,
                           snapped));
    view->SetVerticalNormalizedPosition(snapped);
}

// --- Visibility watcher ---

void DisableIfNotVisible::Init(RectTransform* view) {
    if (!overlaping) overlaping = GetComponent<RectTransform>();
    mainView = view;
    Invoke([this] { OnValueOverlaping(); }, FirstCheckDelay);
}

void DisableIfNotVisible::OnValueOverlaping() {
    const RectTransform* own = overlaping.Get();
    const RectTransform* view = mainView.Get();
    if (!own || !view) return;
    auto cornersRect = [](const RectTransform* rect) {
        const auto corners = rect->GetWorldCorners();
        return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    };
    const bool overlapping = cornersRect(own).Overlaps(cornersRect(view), true);
    // Since isInside starts true, a section that is visible at the first check raises nothing,
    // while a hidden one raises onOutsideAction. The flag changes before the event, so a handler
    // that checks again does not raise it twice.
    if (isInside && !overlapping) {
        isInside = false;
        onOutsideAction.Invoke();
    } else if (!isInside && overlapping) {
        isInside = true;
        onInsideAction.Invoke();
    }
}
