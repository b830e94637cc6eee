#pragma once
// The currency bar's row of trickster charges: one icon per possible charge, made once from the
// authored icon template, showing the count last given to it.
//
// UpdateValue with the count already shown does nothing and does not call back. Rising, the icons
// that were shown stay shown without animation and the new ones play their appear animation; falling,
// the icons that go play it backwards and those already hidden stay hidden. A count above the number
// of icons shows every icon. Waste plays the waste effect on every icon and calls back at once,
// without waiting for the effects. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "src/cards/trickster/TricksterItem.h"
#include "src/ui/pool/TemplatePool.h"

class TricksterCurrencyUI : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::LayoutGroup> layoutGroup;
    Engine::Ref<Engine::RectTransform> tricksterContainer;  // the row whose layout is rebuilt
    Engine::Ref<Engine::GameObject> tricksterTemplate;      // one icon
    Engine::Ref<Engine::Transform> container;               // the icons' parent
    int previousAmount = 0;                                 // the count on display

    std::vector<Engine::Ref<TricksterItem>> tricksters;
    std::shared_ptr<TemplatePool<TricksterItem>> poolTricksters;

    // Makes maxTricksters icons under the container, in order.
    void Initialize(int maxTricksters);
    void UpdateValue(int current, std::function<void()> callback = {});
    void RebuilLayoutGroup();
    void Waste(std::function<void()> callback);

    // Test buttons of the authoring tools.
    void TEST_0() { UpdateValue(0); }
    void TEST_1() { UpdateValue(1); }
    void TEST_2() { UpdateValue(2); }
    void TEST_3() { UpdateValue(3); }
};
DV_RECORD(TricksterCurrencyUI, layoutGroup, tricksterContainer, tricksterTemplate, container, previousAmount)
