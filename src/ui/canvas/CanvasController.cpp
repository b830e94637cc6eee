/*
 * Orders canvases by layer, shows or hides them by game context, and blanks the board's canvases
 * when the window controller reports an opening. Each CanvasComp comes in through Adopt, from the
 * search in CustomAwake or from its own Start, and Adopt files it in the lists that the other
 * methods walk. CustomAwake hooks the window events; CustomStart hooks the context change and
 * applies the starting context. References in the lists may have died, so the loops skip empty
 * ones.
 */
#include "src/ui/canvas/CanvasController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/popups/WindowController.h"

using namespace Engine;

namespace DV::ViewController {

void CanvasComp::Awake() {
    if (!canvas) canvas = GetComponent<Canvas>();
}

void CanvasComp::Start() {
    // Brings in a canvas created after the controller's search. Without a controller nothing is
    // lost, as CustomAwake searches for canvases itself.
    if (CanvasController::IsAlive()) CanvasController::Instance()->Adopt(this);
}

void CanvasComp::FollowContext(bool hidden) {
    GameObject* object = GetGameObject();
    if (hidden) {
        // Stored only on the first of several hides in a row. A second hide would store the false
        // set below, and the object would then stay off when its context returns.
        if (!m_HiddenByContext) m_ActiveBeforeHidden = object->ActiveSelf();
        m_HiddenByContext = true;
        object->SetActive(false);
    } else if (m_HiddenByContext) {
        m_HiddenByContext = false;
        object->SetActive(m_ActiveBeforeHidden);
    }
}

void CanvasComp::SortOrderCanvas(int order) {
    if (Canvas* own = canvas.Get()) own->SetSortingOrder(order);
}

void CanvasController::Adopt(CanvasComp* comp) {
    if (!comp) return;
    auto listed = [comp](const std::vector<Ref<CanvasComp>>& list) {
        return std::any_of(list.begin(), list.end(), [comp](const Ref<CanvasComp>& ref) { return ref.Get() == comp; });
    };
    bool placed = false;
    for (auto& entry : canvasLayerOrder) {
        // An empty layer name joins no entry, not even one whose own name is empty.
        if (comp->layer.empty() || entry.layer != comp->layer || listed(entry.canvasComp)) continue;
        entry.canvasComp.push_back(comp);
        placed = true;
    }
    if (comp->boardUI) {
        CanvasGroup* group = comp->GetComponent<CanvasGroup>();
        // Hiding works through a CanvasGroup, so a board canvas without one is given one.
        if (!group) group = comp->GetGameObject()->AddComponent<CanvasGroup>();
        const bool known = std::any_of(canvasDuringBoard.begin(), canvasDuringBoard.end(),
                                       [group](const Ref<CanvasGroup>& ref) { return ref.Get() == group; });
        if (!known) canvasDuringBoard.push_back(group);
    }
    if (!comp->hiddenInContexts.empty()) {
        // An entry that already holds this canvas, authored or added earlier, keeps its contexts,
        // and no second one is made.
        const bool known = std::any_of(deactivateOnlyWithContext.begin(), deactivateOnlyWithContext.end(),
                                       [&listed](const UIContext& entry) { return listed(entry.canvasComp); });
        if (!known) deactivateOnlyWithContext.push_back(UIContext{comp->hiddenInContexts, {comp}});
    }
    // Only the layer lists affect the sorting order, so the other two lists need no new sort.
    if (placed) SortCanvasOrder();
}

void CanvasController::CustomAwake() {
    for (CanvasComp* comp : Object::FindObjectsOfType<CanvasComp>(true)) Adopt(comp);
    SortCanvasOrder();
    // The search and sort above may be repeated, but subscribing twice would run the hide and show
    // twice for each event.
    if (eventsSuscribed) return;
    WindowController* windows = WindowController::Instance();
    windows->OnOpen.Add(this, [this] { HideCanvasBoard(); });
    windows->OnClose.Add(this, [this] { ShowCanvasBoard(); });
    eventsSuscribed = true;
}

void CanvasController::CustomStart() {
    if (!m_ContextSubscribed) {
        TransitionController::Instance()->OnChangeGameContext.Add(this, [this](GameContext c) { ShowCanvasInContext(c); });
        m_ContextSubscribed = true;
    }
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    // Without a service or a state the starting context is the board.
    ShowCanvasInContext(state && state->InRaidMode ? GameContext::raid : GameContext::board);
}

void CanvasController::SortCanvasOrder() {
    const int n = static_cast<int>(canvasLayerOrder.size());
    for (int i = 0; i < n; ++i) {
        for (auto& comp : canvasLayerOrder[static_cast<size_t>(i)].canvasComp) {
            // The first entry ends on top: with 3 entries and m_InitialOrderValue 10 the orders
            // are 13, 12 and 11. A canvas in two entries keeps the later, lower value.
            if (CanvasComp* live = comp.Get()) live->SortOrderCanvas(n + m_InitialOrderValue - i);
        }
    }
}

void CanvasController::ShowCanvasInContext(GameContext context) {
    auto listed = [context](const UIContext& entry) {
        return std::find(entry.gameContexts.begin(), entry.gameContexts.end(), context) != entry.gameContexts.end();
    };
    for (const auto& entry : activateOnlyWithContext) {
        const bool show = listed(entry);
        for (auto& comp : entry.canvasComp) {
            if (CanvasComp* live = comp.Get()) live->HandleChangeContext(show);
        }
    }
    for (const auto& entry : deactivateOnlyWithContext) {
        const bool show = !listed(entry);
        for (auto& comp : entry.canvasComp) {
            CanvasComp* live = comp.Get();
            if (!live) continue;
            // Canvases that name their own contexts go through FollowContext, which gives back the
            // active state they had before; the others just get the show flag.
            if (live->hiddenInContexts.empty()) live->HandleChangeContext(show);
            else live->FollowContext(!show);
        }
    }
}

void CanvasController::SetBoardCanvases(float alpha, bool on) {
    for (auto& group : canvasDuringBoard) {
        if (CanvasGroup* live = group.Get()) {
            live->SetAlpha(alpha);
            // Alpha alone would leave an invisible canvas catching touches, so raycasts and
            // interaction are switched with it.
            live->SetBlocksRaycasts(on);
            live->SetInteractable(on);
        }
    }
}

void CanvasController::HideCanvasBoard() {
    Debug::Log("STATS-> HideCanvasBoard");
    SetBoardCanvases(0.0f, false);
}

void CanvasController::ShowCanvasBoard() {
    // Holds back only the showing: a window that opens still hides the board canvases, and they
    // stay hidden after it closes while this is set.
    if (avoidShowCanvasBoard) return;
    Debug::Log("STATS-> ShowCanvasBoard");
    SetBoardCanvases(1.0f, true);
}

}  // namespace DV::ViewController
