/*
 * Connects the live events to the store, the menu bar, the raid board and the board's lifecycle.
 * Small adapters implement the other systems' interfaces and look up the live service or
 * controller at the moment of the call, so they hold no scene object. PlugEvents and
 * RegisterBoardHooks hand out pointers to them, and UnplugEvents takes those back. At each board
 * start the registered hook brings up the rig, starts the controller and the gauge, and ties the
 * current raid board to the relay.
 */
#include "src/events/wiring/EventsWiring.h"

#include "platform/content/Content.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/core/services/GameStateService.h"
#include "src/events/gauge/EventGaugeWiring.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventsContent.h"
#include "src/events/window/EventsController.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"

namespace DV::EventsWiring {

namespace {

using ServerMediation::EventService;
using ViewController::EventsController;

constexpr const char* kRig = "events/Events";

// The store's "eventPremium" rewards reach the service of the scene that runs now, if any.
class PremiumActivator final : public ServerMediation::IEventPremiumActivator {
public:
    void ActivatePremium(std::string_view templateId) override {
        if (EventService::IsAlive()) EventService::Instance()->ActivatePremium(templateId);
    }
};

// The menu bar's events tab.
class MenuEvents final : public ViewController::IEventsWindow {
public:
    void Open() override {
        // The tab can be pressed before the rig exists, so it is brought up first.
        if (BringUpEvents()) EventsController::Instance()->Open();
    }
};

// After a raid: the events button pressed, then the rewards tab.
class RewardsOpener final : public Events::IEventsRewardsOpener {
public:
    void OpenRewardsTab() override {
        // Nothing is pressed unless both the menu and the rig are there; the rewards tab is chosen
        // after the button press.
        if (!ViewController::MenuController::IsAlive() || !BringUpEvents()) return;
        ViewController::MenuController::Instance()->SimulatePressMenuButton(ViewController::MenuCategory::evetns);
        EventsController::Instance()->AutoOpenRewardsTab();
    }
};

// These have static storage because other systems keep their raw addresses; UnplugEvents also
// compares against them.
PremiumActivator g_Activator;
MenuEvents g_MenuEvents;
RewardsOpener g_RewardsOpener;

// The service outlives the gameplay scenes and their raid boards: it listens to this relay, which each
// scene's raid board feeds for as long as that board lives.
Engine::Event<> g_ReturnedFromRaid;
Engine::Ref<ViewController::BoardControllerRaid> g_RaidBoardRelayed;

void RelayRaidReturn() {
    if (!ViewController::BoardControllerRaid::IsAlive()) return;
    ViewController::BoardControllerRaid* board = ViewController::BoardControllerRaid::Instance();
    // Board starts can repeat on the same board; a second listener would make one return from a
    // raid fire the relay twice.
    if (g_RaidBoardRelayed.Get() == board) return;
    g_RaidBoardRelayed = board;
    // Binding the listener to the board itself ends it together with the board.
    board->OnReturnedFromRaid.Add(board, [] { g_ReturnedFromRaid.Invoke(); });
}

}  // namespace

void RegisterEventsContent() {
    Engine::ComponentRegistry::Register<EventService>("EventService");
    ViewController::RegisterEventsWindowContent();
    EventGaugeWiring::RegisterGaugeContent();
}

void PlugEvents() {
    ServerMediation::GameStateService::Instance()->SetEventPremiumActivator(&g_Activator);
    Events::EventNeighbours().returnedFromRaid = &g_ReturnedFromRaid;
}

void UnplugEvents() {
    if (ServerMediation::GameStateService::IsAlive()) ServerMediation::GameStateService::Instance()->SetEventPremiumActivator(nullptr);
    // These slots are cleared only while they still hold this wiring's objects, so a replacement
    // set by someone else survives.
    if (ViewController::MenuNeighbours().events == &g_MenuEvents) ViewController::MenuNeighbours().events = nullptr;
    if (Events::EventNeighbours().rewardsOpener == &g_RewardsOpener) Events::EventNeighbours().rewardsOpener = nullptr;
    if (Events::EventNeighbours().returnedFromRaid == &g_ReturnedFromRaid) Events::EventNeighbours().returnedFromRaid = nullptr;
    EventGaugeWiring::UnplugGauge();
}

bool BringUpEvents() {
    // A controller that is alive or found in the scene counts as the rig being up. The final
    // Instance() test makes the result true only when there is a controller to use.
    return BoardWiring::BringUpTemplate(EventsController::IsAlive() || Engine::Object::FindObjectOfType<EventsController>(true), kRig,
                                        "events rig") &&
           EventsController::Instance();
}

void RegisterBoardHooks(Pipeline::BoardReset& reset) {
    // The slots are filled on each call, before the registration check, so they return after
    // UnplugEvents even though the lifecycle entry already exists.
    ViewController::MenuNeighbours().events = &g_MenuEvents;
    Events::EventNeighbours().rewardsOpener = &g_RewardsOpener;
    EventGaugeWiring::PlugGauge();
    if (reset.IsRegistered("EventsController")) return;
    reset.Register("EventsController", {.start = [] {
                                            // Only CustomStart depends on the rig; the gauge and
                                            // the raid relay start even when the content lacks it.
                                            if (BringUpEvents()) EventsController::Instance()->CustomStart();
                                            EventGaugeWiring::StartGauge();
                                            RelayRaidReturn();
                                        },
                                        .clean = [] {
                                            // Cleaning uses IsAlive so that it does not bring up a
                                            // rig just to clean it.
                                            if (EventsController::IsAlive()) EventsController::Instance()->Clean();
                                            EventGaugeWiring::CleanGauge();
                                        },
                                        .controller = &Pipeline::LiveController<EventsController>});
}

}  // namespace DV::EventsWiring
