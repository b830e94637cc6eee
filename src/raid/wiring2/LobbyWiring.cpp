/*
 * Joins the raid lobby and the raided pop-up to the board's lifecycle, the turn loop and the raid
 * service. The awake hook brings both screens up and gives the board controller a hand-over
 * object, through which the turn loop asks whether raid notices are finished and starts the raid.
 * The start and clean hooks pass on to the two controllers. Separately, PlugLobby lets the raid
 * service read the raid type from the lobby's tab. The two adapters are static and stateless, and
 * find their controllers at call time.
 */
#include "src/raid/wiring2/LobbyWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/turn/BoardController.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/raid/lobby/RaidPassController.h"
#include "src/raid/lobby/RaidSocialController.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/raid/suffered/RaidedNotifications.h"

namespace DV::RaidWiring {

namespace {

using ViewController::RaidPassController;
using ViewController::RaidSocialController;

constexpr const char* kLobbyScreen = "raid/RaidLobby";
constexpr const char* kRaidedScreen = "raid/Raided";

using ViewController::RaidedNotifications;

// The turn loop's view of the raid screens. A missing pop-up answers true, so the hand-over is not
// held up waiting for notices that nobody can show.
class HandOver final : public ViewController::IRaidHandOver {
public:
    // Without the raided pop-up in the scene nothing is pending.
    bool AllRaidedNotificationsDisplayed() const override {
        return !RaidedNotifications::IsAlive() || RaidedNotifications::Instance()->allRaidedNotificationsDisplayed();
    }
    void GoToRaid() override {
        if (RaidPassController::IsAlive()) RaidPassController::Instance()->GoToRaid();
        else Engine::Debug::LogError("[RAID] no go-to-raid controller in this scene");
    }
};

class LobbyType final : public ServerMediation::IRaidTypeSource {
public:
    Model::RaidType TypeTarget() const override {
        // Without a lobby the type falls back to matchmaking, so the service still gets a usable
        // answer.
        return RaidSocialController::IsAlive() ? RaidSocialController::Instance()->TypeTarget() : Model::RaidType::Matchmaking;
    }
};

HandOver g_HandOver;
LobbyType g_Type;

// The two screens are handled independently: failing to bring up one does not stop the other.
// Instance is called only after a successful bring-up, to make the controller alive for the
// IsAlive checks elsewhere.
void BringUpLobby() {
    const bool present = RaidSocialController::IsAlive() || Engine::Object::FindObjectOfType<RaidSocialController>(true);
    if (BoardWiring::BringUpTemplate(present, kLobbyScreen, "raid lobby")) RaidSocialController::Instance();
    const bool raided = RaidedNotifications::IsAlive() || Engine::Object::FindObjectOfType<RaidedNotifications>(true);
    if (BoardWiring::BringUpTemplate(raided, kRaidedScreen, "raided pop-up")) RaidedNotifications::Instance();
}

// Reads the whole neighbour set, changes the raid entry and writes the set back, so neighbours
// plugged by others survive. Repeating it is harmless, as the same adapter is set again.
void PlugHandOver() {
    if (!ViewController::BoardController::IsAlive()) return;
    ViewController::BoardController* board = ViewController::BoardController::Instance();
    ViewController::BoardController::Neighbours neighbours = board->GetNeighbours();
    neighbours.Raid = &g_HandOver;
    board->SetNeighbours(neighbours);
}

}  // namespace

void RegisterLobbyContent() {
    using Engine::ComponentRegistry;
    // One name is checked for the whole group, so a second call registers nothing.
    if (ComponentRegistry::IsRegistered("RaidSocialController")) return;
    ComponentRegistry::Register<RaidSocialController>("RaidSocialController");
    ComponentRegistry::Register<ViewController::RaidSocialUI>("RaidSocialUI");
    ComponentRegistry::Register<ViewController::RaidSocial_Target>("RaidSocial_Target");
    ComponentRegistry::Register<RaidPassController>("RaidPassController");
    ComponentRegistry::Register<RaidedNotifications>("RaidedNotifications");
    ComponentRegistry::Register<ViewController::PopupHasBeenRaided>("PopupHasBeenRaided");
}

void RegisterLobbyHooks(Pipeline::BoardReset& reset) {
    if (reset.IsRegistered("RaidPassController")) return;
    // The order in awake matters: the screens come up before the pass controller's own awake, and
    // the hand-over is plugged last.
    reset.Register("RaidPassController", {.awake = [] {
                                              BringUpLobby();
                                              RaidPassController::Instance()->CustomAwake();
                                              PlugHandOver();
                                          },
                                          .start = [] {
                                              // Plugging does nothing while the board controller
                                              // is not alive, so start tries again in case awake
                                              // came too early.
                                              PlugHandOver();
                                              // The raided half of the result view, in its place of the start list.
                                              if (RaidedNotifications::IsAlive()) RaidedNotifications::Instance()->CustomStart();
                                              RaidPassController::Instance()->CustomStart();
                                          },
                                          .clean = [] {
                                              // Clean checks both singletons first, since either
                                              // may be gone by then.
                                              if (RaidedNotifications::IsAlive()) RaidedNotifications::Instance()->Clean();
                                              if (RaidPassController::IsAlive()) RaidPassController::Instance()->Clean();
                                          },
                                          .controller = &Pipeline::LiveController<RaidPassController>});
}

void PlugLobby() {
    // Without a live raid service nothing is plugged or remembered, so the service has to be
    // created before this call.
    if (!ServerMediation::RaidMediationService::IsAlive()) return;
    ServerMediation::RaidMediationService* service = ServerMediation::RaidMediationService::Instance();
    ServerMediation::RaidNeighbours neighbours = service->Neighbours();
    neighbours.raidType = &g_Type;
    service->SetNeighbours(neighbours);
}

void UnplugLobby() {
    if (!ServerMediation::RaidMediationService::IsAlive()) return;
    ServerMediation::RaidMediationService* service = ServerMediation::RaidMediationService::Instance();
    ServerMediation::RaidNeighbours neighbours = service->Neighbours();
    // Cleared only while it is still this adapter; a source set later by someone else is kept.
    if (neighbours.raidType == &g_Type) neighbours.raidType = nullptr;
    service->SetNeighbours(neighbours);
}

}  // namespace DV::RaidWiring
