#pragma once
// The gameplay scene's canvases: a fixed drawing order by layer, visibility by game context, and the
// board's own canvases faded out while a full-screen window is open. The board pipeline calls
// CustomAwake, CustomStart and Clean on every board load; the subscriptions are made once.

#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Canvas.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/contexts/GameContext.h"

namespace DV::ViewController {

// On each managed canvas. A canvas built apart from the controller (a template of its own) names the
// controller's layer it belongs to, and whether it is the board's own UI, faded while a window is open;
// the controller takes it in when both exist. It may also name the game contexts it is off in.
class CanvasComp : public Engine::Component {
public:
    Engine::Ref<Engine::Canvas> canvas;  // the one on its own object when not set
    std::string layer;                   // a `canvasLayerOrder` entry's label, or empty
    bool boardUI = false;
    std::vector<GameContext> hiddenInContexts;

    void SortOrderCanvas(int order);
    void HandleChangeContext(bool show) { GetGameObject()->SetActive(show); }
    // For a canvas that names its contexts: off in them, and back to the state it had before after them.
    void FollowContext(bool hidden);

protected:
    void Awake() override;
    void Start() override;

private:
    bool m_HiddenByContext = false;
    bool m_ActiveBeforeHidden = true;
};
DV_RECORD(CanvasComp, canvas, layer, boardUI, hiddenInContexts)

struct CanvasLayerOrder {
    std::string layer;
    std::vector<Engine::Ref<CanvasComp>> canvasComp;
};
DV_RECORD(CanvasLayerOrder, layer, canvasComp)

struct UIContext {
    std::vector<GameContext> gameContexts;
    std::vector<Engine::Ref<CanvasComp>> canvasComp;
};
DV_RECORD(UIContext, gameContexts, canvasComp)

class CanvasController : public SingletonAsComponent<CanvasController> {
public:
    int m_InitialOrderValue = 2;
    std::vector<CanvasLayerOrder> canvasLayerOrder;
    std::vector<UIContext> activateOnlyWithContext;
    std::vector<UIContext> deactivateOnlyWithContext;
    std::vector<Engine::Ref<Engine::CanvasGroup>> canvasDuringBoard;
    bool eventsSuscribed = false;
    bool avoidShowCanvasBoard = false;

    void CustomAwake();
    void CustomStart();
    void Clean() {}
    void SortCanvasOrder();
    void ShowCanvasInContext(GameContext context);
    void ShowCanvasBoard();
    void HideCanvasBoard();
    void AvoidShowCanvasBoard() { avoidShowCanvasBoard = true; }
    // Takes in a canvas that names a layer, is board UI or names contexts, and orders it.
    void Adopt(CanvasComp* comp);
    void EnableShowCanvasBoard() { avoidShowCanvasBoard = false; }

private:
    void SetBoardCanvases(float alpha, bool on);
    bool m_ContextSubscribed = false;
};
DV_RECORD(CanvasController, m_InitialOrderValue, canvasLayerOrder, activateOnlyWithContext, deactivateOnlyWithContext,
          canvasDuringBoard)

}  // namespace DV::ViewController
