#pragma once
// Scroll helpers of the store: the page snapper of a vertical scroll view and the watcher that
// tells whether a section is inside the visible viewport.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

// Sizes each page of the content to the viewport's width (on both axes) and snaps the vertical
// scroll position to the nearest of three stops.
class LayoutClamp : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> content;
    Engine::Ref<Engine::RectTransform> viewport;
    Engine::Ref<Engine::ScrollRect> scroll;
    std::vector<Engine::Ref<Engine::RectTransform>> elements;

    void ClampTarget();
    void OnEndDrag() {}

protected:
    void Awake() override;
};
DV_RECORD(LayoutClamp, content, viewport)

// Raises onInsideAction when its rectangle comes into the viewport and onOutsideAction when it leaves.
class DisableIfNotVisible : public Engine::Component {
public:
    Engine::Event<> onInsideAction;
    Engine::Event<> onOutsideAction;
    Engine::Ref<Engine::RectTransform> overlaping;
    Engine::Ref<Engine::RectTransform> mainView;
    bool isInside = true;

    void Init(Engine::RectTransform* view);
    void OnValueOverlaping();

    static constexpr float FirstCheckDelay = 0.5f;
};
DV_RECORD(DisableIfNotVisible, overlaping)
