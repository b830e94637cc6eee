/*
 * Fits UI elements to the screen once, as they wake or start, and holds the static overlay counter
 * that all UIOverlap instances share.
 */
#include "src/ui/widgets/ScreenAdapters.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"

using namespace Engine;

int UIOverlap::overlapCount = 0;

void UIAdjustSafeArea::Awake() {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    if (width <= 0.0f || height <= 0.0f) return;
    const ScreenRect area = Screen::SafeArea();
    // Anchors are fractions of the screen: a safe area from y 100 with height 1800 on a screen
    // 2000 high gives 0.05 and 0.95.
    anchorMin = {area.x / width, area.y / height};
    anchorMax = {(area.x + area.width) / width, (area.y + area.height) / height};
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = GetGameObject()->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
}

void UIScaleWithResolution::Start() {
    const float a = static_cast<float>(Screen::Width()) / ReferenceWidth;
    const float b = static_cast<float>(Screen::Height()) / ReferenceHeight;
    if (a >= 1.0f || b >= 1.0f) return;
    Transform* scaled = target ? target.Get() : GetTransform();
    // At 540 x 1440 the ratios are 0.5 and 0.75, so the scale is 0.75.
    const float s = std::max(a, b);
    const glm::vec3 scale = scaled->GetLocalScale();
    scaled->SetLocalScale({s, s, scale.z});
}
