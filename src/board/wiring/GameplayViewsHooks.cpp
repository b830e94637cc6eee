/*
 * Builds the gameplay views on demand and registers their hooks under the controllers' names. The
 * dice panel, HUD, menu and canvases are built in awake; the world pop-ups, new-capo window and
 * profile in start. A view that cannot be built makes its controller's own start-up be skipped,
 * except the profile's, and later hooks test for a live controller. The turn loop needs no
 * template, and the dice panel's start also arranges for the 3D dice to get their landing spots at
 * each board build.
 */
#include "src/board/wiring/GameplayViewsHooks.h"

#include <memory>
#include <set>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/dice/Dice.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/dicepanel/DicePanelContent.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/turn/ScreensForTurn.h"
#include "src/board/wiring/TurnLoopPlugs.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/profile/ProfileController.h"
#include "src/startup/profile/ProfileUI.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/WindowController.h"

namespace DV::BoardWiring {

namespace {

using Pipeline::LiveController;
using namespace ViewController;

// Catalogue names of the templates. BringUpTemplate also uses them as keys to remember which
// missing ones it has reported.
constexpr const char* kCurrencyHud = "ui/hud/CurrencyHUD";
constexpr const char* kMenuBar = "ui/menu/MenuBar";
constexpr const char* kDicePanel = "ui/dicepanel/DicePanel";
constexpr const char* kWorldPopUps = "ui/worldpopups/WorldPopUps";
constexpr const char* kCapoUnlock = "ui/capounlock/CapoUnlock";
constexpr const char* kProfile = "startup/profile/Profile";
constexpr const char* kCanvases = "ui/canvas/Canvases";
constexpr const char* kCurtainCanvas = "ui/canvas/CurtainCanvas";
constexpr const char* kBackgroundCurtain = "ui/popups/BackgroundCurtain";

// A view whose controller is the scene singleton T: built once, then the singleton is the built one.
template <class T>
bool BringUpSingleton(const char* name, const char* what) {
    // An object already in the scene counts as built even when the singleton is not set yet, so no
    // second copy is made.
    if (!BringUpTemplate(T::IsAlive() || Engine::Object::FindObjectOfType<T>(true), name, what)) return false;
    T::Instance();
    // Tested again because a template can be instantiated and still not hold the controller; the
    // callers then skip CustomAwake or CustomStart.
    return T::IsAlive();
}

bool BringUpHud() { return BringUpSingleton<CurrencyController>(kCurrencyHud, "currency HUD"); }
bool BringUpMenu() { return BringUpSingleton<MenuController>(kMenuBar, "menu bar"); }
bool BringUpDicePanel() {
    // Runs before the template is looked up, and at each call, even when the panel is already
    // there.
    RegisterDicePanelContent();
    return BringUpSingleton<DiceController>(kDicePanel, "dice panel");
}
bool BringUpCanvases() { return BringUpSingleton<CanvasController>(kCanvases, "canvas order"); }

// The curtain behind full-screen windows, on a canvas of its own that the canvas order puts under the
// board's UI. A bare controller made on demand before it (nothing to show) gives way to it.
void BringUpBackgroundCurtain() {
    if (BackgroundCurtainController::IsAlive()) {
        if (BackgroundCurtainController::Instance()->ui) return;
        // Destroyed at once, so that Instance() further down gives the controller of the new
        // curtain and not this bare one.
        Engine::Object::DestroyImmediate(BackgroundCurtainController::Instance()->GetGameObject());
    }
    // Both templates are needed: with one missing, nothing is built. The flag keeps the warning to
    // one, however often the menu's awake runs.
    if (!Engine::Catalogue::HasTemplate(kCurtainCanvas) || !Engine::Catalogue::HasTemplate(kBackgroundCurtain)) {
        static bool told = false;
        if (!told) Engine::Debug::LogWarning("The content has no background curtain: the game goes on without it");
        told = true;
        return;
    }
    std::string error;
    Engine::GameObject* canvas = Engine::Catalogue::Template(kCurtainCanvas, &error);
    // When the canvas fails, the curtain is not tried, so the error text still tells why the
    // canvas failed.
    Engine::GameObject* curtain = canvas ? Engine::Catalogue::Template(kBackgroundCurtain, &error) : nullptr;
    if (!curtain) {
        Engine::Debug::LogError("The background curtain cannot be built: " + error);
        return;
    }
    // Nothing is instantiated until both templates are at hand, so a failed curtain leaves no
    // empty canvas in the scene.
    Engine::GameObject* holder = Engine::Object::Instantiate(canvas);
    Engine::Object::Instantiate(curtain, holder->GetTransform());
    // Every full-screen window (the menu's, the new-capo window) opens over it and it goes with the last.
    BackgroundCurtainController* built = BackgroundCurtainController::Instance();  // the one just built
    if (!built->ui) return;
    // A curtain with its ui returns early at the top of this function, so each built curtain
    // subscribes once. A request with a null window closes it.
    WindowController::Instance()->OnWindowRequest.Add(built, [built](Window* window) {
        if (window) built->Open();
        else built->Close();
    });
}

BoardPopUpsController* FindWorldPopUps() { return Engine::Object::FindObjectOfType<BoardPopUpsController>(true); }
// This controller is found by a search and not as a singleton. The second search makes the result
// false when the template was instantiated but holds no BoardPopUpsController.
bool BringUpWorldPopUps() { return BringUpTemplate(FindWorldPopUps() != nullptr, kWorldPopUps, "world pop-ups") && FindWorldPopUps(); }
bool BringUpCapoUnlock() { return BringUpSingleton<CapoUnlockController>(kCapoUnlock, "new-capo window"); }
bool BringUpProfile() {
    // Looks for the view, not for ProfileController, which can be alive without it.
    return BringUpTemplate(Engine::Object::FindObjectOfType<Startup::ProfileUI>(true) != nullptr, kProfile, "player profile");
}

Engine::Component* LiveWorldPopUps() { return FindWorldPopUps(); }

void RegisterTurnLoop(Pipeline::BoardReset& reset) {
    // The board controller keeps a pointer to this object, so it is static and outlives each
    // scene.
    static ScreensForTurn screens;
    reset.Register("BoardController", {
        .awake = [] { BoardController::Instance()->CustomAwake(); },
        .start = [] {
            // The board's neighbours first: its start subscribes the token's placement to the build.
            PlugTurnLoopNeighbours();
            BoardController* board = BoardController::Instance();
            // Starts from the current neighbours because PlugTurnLoopNeighbours has just set the
            // token, camera and effects there; a fresh struct would drop them. All must be in
            // place before CustomStart.
            BoardController::Neighbours neighbours = board->GetNeighbours();
            neighbours.Screens = &screens;
            neighbours.BoardCreated = &Construction::BoardCreator::Instance()->OnBoardCreated;
            board->SetNeighbours(neighbours);
            board->CustomStart();
        },
        .clean = [] { BoardController::Instance()->Clean(); },
        .controller = &LiveController<BoardController>});
}

// Start and clean share one event token through the shared pointer: start stores its subscription
// there, clean removes it and puts back 0. A clean has to come between two starts, since a second
// start overwrites the token and the first subscription could no longer be removed.
void RegisterDicePanel(Pipeline::BoardReset& reset, DiceRoller::DieThrower* (*dice)()) {
    // The 3D dice land on the built board's spots.
    auto spots = std::make_shared<Engine::EventToken>(0);
    reset.Register("DiceController", {
        .awake = [] {
            if (!BringUpDicePanel()) return;
            // The thrower is plugged in between building the panel and its CustomAwake, so the
            // panel wakes with its dice world already connected.
            PlugDiceThrower();
            DiceController::Instance()->CustomAwake();
        },
        .start = [spots, dice] {
            *spots = Construction::BoardCreator::Instance()->OnBoardCreated.Add([dice] {
                // Layout and thrower are looked up at each build, not when subscribing, so a
                // rebuilt board hands over its own spots. Without either one, nothing is
                // initialized.
                auto layout = Containers::BoardLayoutContainer::Instance()->Layout();
                if (DiceRoller::DieThrower* thrower = dice ? dice() : nullptr; thrower && layout)
                    thrower->Initialize(std::make_shared<DiceRoller::DiceSpotsHandler>(layout->GetDiceSpots()));
            });
            if (DiceController::IsAlive()) DiceController::Instance()->CustomStart();
        },
        .clean = [spots] {
            Construction::BoardCreator::Instance()->OnBoardCreated.Remove(*spots);
            *spots = 0;
            if (DiceController::IsAlive()) DiceController::Instance()->Clean();
        },
        .present = [] {
            if (DiceController::IsAlive()) DiceController::Instance()->ShowUI();
        },
        .controller = &LiveController<DiceController>});
}

// Only awake builds these three views. If that fails, start, clean and present find no live
// controller and do nothing, so the pipeline can run them regardless.
void RegisterHudAndMenu(Pipeline::BoardReset& reset) {
    reset.Register("CurrencyController", {
        .awake = [] {
            if (BringUpHud()) CurrencyController::Instance()->CustomAwake();
        },
        .start = [] {
            if (CurrencyController::IsAlive()) CurrencyController::Instance()->CustomStart();
        },
        .clean = [] {
            if (CurrencyController::IsAlive()) CurrencyController::Instance()->Clean();
        },
        .present = [] {
            if (CurrencyController::IsAlive()) CurrencyController::Instance()->ShowUI();
        },
        .controller = &LiveController<CurrencyController>});
    reset.Register("MenuController", {
        .awake = [] {
            // The menu's windows open over the background curtain.
            BringUpBackgroundCurtain();
            // The curtain's result is not looked at: the menu comes up with or without it.
            if (BringUpMenu()) MenuController::Instance()->CustomAwake();
        },
        .start = [] {
            if (MenuController::IsAlive()) MenuController::Instance()->CustomStart();
        },
        .clean = [] {
            if (MenuController::IsAlive()) MenuController::Instance()->Clean();
        },
        .present = [] {
            if (MenuController::IsAlive()) MenuController::Instance()->ShowUI();
        },
        .controller = &LiveController<MenuController>});
    reset.Register("CanvasController", {
        .awake = [] {
            if (BringUpCanvases()) CanvasController::Instance()->CustomAwake();
        },
        .start = [] {
            if (CanvasController::IsAlive()) CanvasController::Instance()->CustomStart();
        },
        .clean = [] {
            if (CanvasController::IsAlive()) CanvasController::Instance()->Clean();
        },
        .controller = &LiveController<CanvasController>});
}

void RegisterWorldPopUps(Pipeline::BoardReset& reset) {
    reset.Register("BoardPopUpsController", {
        .start = [] {
            // PlugWorldPopUps calls CustomStart itself once the event sources are set, so this
            // hook must not call it again.
            if (BringUpWorldPopUps()) PlugWorldPopUps();
        },
        .clean = [] {
            // Searched for again and not remembered from start, since the pop-ups may never have
            // been built.
            if (BoardPopUpsController* popUps = FindWorldPopUps()) popUps->Clean();
        },
        .controller = &LiveWorldPopUps});
    // Only cleaned: its tap boxes go with the board.
    reset.Register("TileInfoController", {.clean = [] { TileInfoController::Instance()->Clean(); },
                                          .controller = &LiveController<TileInfoController>});
}

void RegisterScreens(Pipeline::BoardReset& reset) {
    reset.Register("CapoUnlockController", {
        .start = [] {
            // This controller has no clean hook, so its CustomStart has to bear being run again at
            // a later start.
            if (BringUpCapoUnlock()) CapoUnlockController::Instance()->CustomStart();
        },
        .controller = &LiveController<CapoUnlockController>});
    using Startup::ProfileController;
    reset.Register("ProfileController", {
        .start = [] {
            // The result is ignored on purpose: the profile controller starts even when its view
            // cannot be built.
            BringUpProfile();
            ProfileController::Instance()->CustomStart();
        },
        .clean = [] {
            if (ProfileController::IsAlive()) ProfileController::Instance()->Clean();
        },
        .controller = &LiveController<ProfileController>});
}

}  // namespace

// The dice function is only passed on here; it is first called when a board has been built.
void RegisterGameplayViewsHooks(Pipeline::BoardReset& reset, DiceRoller::DieThrower* (*dice)()) {
    RegisterTurnLoop(reset);
    RegisterDicePanel(reset, dice);
    RegisterHudAndMenu(reset);
    RegisterWorldPopUps(reset);
    RegisterScreens(reset);
}

// The caller works out whether the view is alive before the call, so a live view costs no
// catalogue lookup. The template's absence and its failure to build are told apart: absence is
// warned about once per name, failure is logged as an error at each call.
bool BringUpTemplate(bool alive, const char* name, const char* what) {
    if (alive) return true;
    static std::set<std::string> told;
    if (!Engine::Catalogue::HasTemplate(name)) {
        // insert gives true only for a new name. Without a menu bar template, the first call warns
        // that the content has no menu bar and returns false; a second call returns false
        // silently.
        if (told.insert(name).second)
            Engine::Debug::LogWarning(std::string("The content has no ") + what + ": the game goes on without it");
        return false;
    }
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
    if (!original) {
        Engine::Debug::LogError(std::string("The ") + what + " cannot be built: " + error);
        return false;
    }
    Engine::Object::Instantiate(original);
    // True means that the template was instantiated, not that it holds the expected controller;
    // callers that need one check for it themselves.
    return true;
}

}  // namespace DV::BoardWiring
