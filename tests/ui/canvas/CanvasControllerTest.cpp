// Canvas order by layer, visibility by context, and the board's canvases faded while a window is open.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/ui/Canvas.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/popups/WindowController.h"

using namespace Engine;
using namespace DV::ViewController;

namespace {

// The tests call one CanvasController directly and read the effect from sorting orders, active
// flags and CanvasGroup values. SetUp creates the controller and steps the manual-clock engine
// once, so each test starts from a controller that has already had a frame. A test then fills the
// lists it needs and only afterwards calls CustomAwake, CustomStart or ShowCanvasInContext. Window
// and context changes are raised by invoking the events of the two singleton controllers, so no
// real window or transition is needed.
struct CanvasControllerTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    CanvasController* controller = nullptr;

    void SetUp() override {
        controller = GameObject::Create("CanvasController")->AddComponent<CanvasController>();
        engine.Step();
    }
    CanvasComp* Comp(const char* name) {
        auto* object = GameObject::Create(name);
        object->AddComponent<Canvas>();
        // Order reads the Canvas through CanvasComp::canvas, so each object carries both
        // components.
        return object->AddComponent<CanvasComp>();
    }
    static int Order(CanvasComp* c) { return c->canvas->GetSortingOrder(); }
};

}  // namespace

// Three layers over the initial value 2: 5, 4 and 3, the first on top.
TEST_F(CanvasControllerTest, LayersGiveDescendingSortOrders) {
    CanvasComp* hud = Comp("Hud");
    CanvasComp* hud2 = Comp("Hud2");
    CanvasComp* popups = Comp("Popups");
    CanvasComp* world = Comp("World");
    // The order depends on the layer and not on the number of canvases: hud and hud2 share 5, so
    // four canvases take up only three values.
    controller->canvasLayerOrder = {{"hud", {hud, hud2}}, {"popups", {popups}}, {"world", {world}}};
    controller->CustomAwake();
    EXPECT_EQ(5, Order(hud));
    EXPECT_EQ(5, Order(hud2));
    EXPECT_EQ(4, Order(popups));
    EXPECT_EQ(3, Order(world));
}

// A canvas in both lists ends with the second list's verdict.
TEST_F(CanvasControllerTest, ContextListsShowAndHideCanvases) {
    CanvasComp* raidUi = Comp("RaidUI");
    CanvasComp* boardUi = Comp("BoardUI");
    CanvasComp* both = Comp("Both");
    controller->activateOnlyWithContext = {{{GameContext::raid}, {raidUi, both}}};
    // For "both" in raid, the first list shows it and the second hides it, so it ends hidden; in
    // board the first hides it and the second shows it.
    controller->deactivateOnlyWithContext = {{{GameContext::battle, GameContext::raid}, {boardUi, both}}};
    struct Case {
        GameContext context;
        bool raid, board, bothShown;
    };
    // The cases run in turn on the same objects, so raidUi must go off, on and off again; state
    // left over from the previous context would fail.
    for (const Case c : {Case{GameContext::board, false, true, true}, Case{GameContext::raid, true, false, false},
                         Case{GameContext::battle, false, false, false}}) {
        controller->ShowCanvasInContext(c.context);
        EXPECT_EQ(c.raid, raidUi->GetGameObject()->ActiveSelf());
        EXPECT_EQ(c.board, boardUi->GetGameObject()->ActiveSelf());
        EXPECT_EQ(c.bothShown, both->GetGameObject()->ActiveSelf());
    }
}

// Opening a window fades the board canvases; closing restores them unless held back, and releasing
// the hold alone restores nothing.
TEST_F(CanvasControllerTest, WindowsFadeTheBoardCanvases) {
    auto* group = GameObject::Create("BoardHud")->AddComponent<CanvasGroup>();
    controller->canvasDuringBoard = {group};
    controller->CustomAwake();
    controller->CustomAwake();  // a second board load subscribes nothing more
    WindowController* windows = WindowController::Instance();
    windows->OnOpen.Invoke();
    EXPECT_FLOAT_EQ(0.0f, group->GetAlpha());
    EXPECT_FALSE(group->GetBlocksRaycasts());
    EXPECT_FALSE(group->GetInteractable());
    EXPECT_TRUE(logs.Sink().Contains("STATS-> HideCanvasBoard"));
    controller->AvoidShowCanvasBoard();
    windows->OnClose.Invoke();
    EXPECT_FLOAT_EQ(0.0f, group->GetAlpha());
    controller->EnableShowCanvasBoard();
    EXPECT_FLOAT_EQ(0.0f, group->GetAlpha());
    // The hold is gone by now, so this second close is the one that restores the group.
    windows->OnClose.Invoke();
    EXPECT_FLOAT_EQ(1.0f, group->GetAlpha());
    EXPECT_TRUE(group->GetInteractable());
    // Two closes were raised and the first was held back, so a single message is due. A second
    // subscription from the repeated CustomAwake would log it twice.
    size_t shows = 0;
    for (const auto& e : logs.Sink().Entries()) shows += e.message == "STATS-> ShowCanvasBoard" ? 1 : 0;
    EXPECT_EQ(1u, shows) << "subscribed once";
}

// After many board loads a context change still shows the canvases, through one subscription.
TEST_F(CanvasControllerTest, ContextChangeSubscribedOnce) {
    CanvasComp* raidUi = Comp("RaidUI");
    controller->activateOnlyWithContext = {{{GameContext::raid}, {raidUi}}};
    auto& changed = TransitionController::Instance()->OnChangeGameContext;
    // The count is compared with a baseline, because the singleton's event may already have other
    // subscribers.
    const size_t before = changed.Count();
    for (int load = 0; load < 3; ++load) controller->CustomStart();
    EXPECT_EQ(before + 1, changed.Count());
    // No event has been raised yet, so CustomStart itself must have applied the context lists.
    EXPECT_FALSE(raidUi->GetGameObject()->ActiveSelf()) << "not in raid mode: the board's canvases";
    changed.Invoke(GameContext::raid);
    EXPECT_TRUE(raidUi->GetGameObject()->ActiveSelf());
    auto& windows = WindowController::Instance()->OnOpen;
    const size_t opens = windows.Count();
    controller->CustomAwake();
    controller->CustomAwake();
    EXPECT_EQ(opens + 1, windows.Count());
}
