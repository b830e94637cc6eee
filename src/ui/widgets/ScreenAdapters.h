#pragma once
// Adapters of UI elements to the device: the safe area, small resolutions, and the shared count of
// overlays that block touches on the world.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"

// At creation the element's anchors become the device's safe area over the screen size.
class UIAdjustSafeArea : public Engine::Component {
public:
    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{1.0f};

protected:
    void Awake() override;
};
DV_RECORD(UIAdjustSafeArea)

// When it starts on a screen smaller than 1080 x 1920 on both sides, scales x and y by the larger
// of the two ratios.
class UIScaleWithResolution : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;  // its own object when not set

    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

protected:
    void Start() override;
};
DV_RECORD(UIScaleWithResolution, target)

// Each enabled instance is one overlay over the world; while any is enabled the board camera and the
// buildings' animations hold still.
class UIOverlap : public Engine::Component {
public:
    static int overlapCount;
    static bool IsOverlapping() { return overlapCount > 0; }

protected:
    void OnEnable() override { ++overlapCount; }
    void OnDisable() override { --overlapCount; }
};
DV_RECORD(UIOverlap)
