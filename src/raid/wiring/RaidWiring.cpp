/*
 * Connects the raid service and the raid screens to the rest of the game through small adapters,
 * one static object for each. PlugRaid hands their addresses to start-up, the board, the HUD, the
 * battles and the result pop-up, and UnplugRaid withdraws adapters again. The adapters look the
 * service up on each call and keep no raid of their own, apart from the HUD's copy of the rewards.
 * The raid controllers and screens take part in the board reset through named awake, start and
 * clean hooks, and the first of these brings up the screens the later ones look for.
 */
#include "src/raid/wiring/RaidWiring.h"

#include <vector>

#include "platform/content/Content.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/raid/bar/RaidBarPlayerRaidedInfo.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/dice/DiceControllerRaid.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "src/battle/wiring/BattleWiring.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/HudSeams.h"

namespace DV::RaidWiring {

namespace {

using ServerMediation::RaidMediationService;

// Looked up anew on each use, so no adapter holds a pointer to a service that has been destroyed.
RaidMediationService* Service() { return RaidMediationService::IsAlive() ? RaidMediationService::Instance() : nullptr; }
// Null in two cases: no live service, or a service that has had no raid-state answer yet. Callers
// must allow for both.
Model::RaidState* State() {
    RaidMediationService* service = Service();
    return service ? service->RaidState() : nullptr;
}

// The two start-up requests go straight to Instance(), while IsReady goes through Service() and
// reads as not ready when none is alive.
class StartupRaid final : public Startup::IRaidService {
public:
    void InitializeService(ServiceReadyCallback ready) override { RaidMediationService::Instance()->InitializeService(std::move(ready)); }
    bool IsReady() const override { return Service() && Service()->IsReady(); }
    void LoadRaidState(std::function<void()> completion) override { RaidMediationService::Instance()->LoadRaidState(std::move(completion)); }
};

class BoardRaid final : public BoardStateSource::IRaidBoardState {
public:
    // This is the live raid state seen as its base record, not a copy, so a write through it
    // changes the raid itself.
    Model::RaidStateResponse* RaidState() const override { return State(); }
};

class HudLoot final : public ViewController::IRaidLoot {
public:
    // Flattens the state's list of references into plain values, skipping null entries: a list of
    // one reward, a null and another reward gives two. Null means there is no raid state, while an
    // empty vector means a raid without rewards. The vector is rebuilt on each call, so pointers
    // or iterators into an earlier result must not be kept.
    const std::vector<Model::RewardData>* Rewards() const override {
        const Model::RaidState* state = State();
        if (!state) return nullptr;
        m_Copy.clear();
        if (state->rewards)
            for (const auto& reward : *state->rewards)
                if (reward) m_Copy.push_back(*reward);
        return &m_Copy;
    }
    void IncrementSC(int value) override {
        // An amount that arrives while no display is set is dropped, not saved up for later.
        if (display) display(value);
    }
    std::function<void(int)> display;

private:
    // Mutable because the const Rewards() refills it; it lives here so that the returned pointer
    // stays valid after the call.
    mutable std::vector<Model::RewardData> m_Copy;
};

class BattleRaid final : public IBattleRaid {
public:
    // Reads the player state's flag, not the presence of a raid state, because the service keeps
    // the last raid after it has ended.
    bool InRaidMode() const override {
        const Model::GameState* state =
            ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
        return state && state->InRaidMode;
    }
    Model::Ref<Model::PlayerProfile> TargetProfile() const override { return State() ? State()->targetProfile : nullptr; }
    Model::Ref<Model::CombatBoostData> PendingCombatBoost() const override { return State() ? State()->nextCombatBoost : nullptr; }
    // Sets the flag directly on the live state and raises no event. The board pipeline reads the
    // same flag through raidGateDefeated.
    void SetGateDefeated() override {
        if (Model::RaidState* state = State()) state->gateDefeated = true;
    }
    void SetBankDefeated() override {
        if (Model::RaidState* state = State()) state->bankDefeated = true;
    }
    // The battle gets the state's own list, so changes to its records show in the raid; without a
    // raid the list is null.
    Model::RefList<Model::RaidCapoState> RaidCapos() const override { return State() ? State()->capos : Model::RefList<Model::RaidCapoState>(); }
    void UpdateRaidState(const Model::RaidCombatResponse& answer) override {
        if (RaidMediationService* service = Service()) service->UpdateRaidState(answer);
    }
};

// One object stands for three neighbours of the raid service. Analytics and event calls are
// dropped while their service is not alive; the curtain call has no such check and needs the
// transition controller.
class Neighbours final : public ServerMediation::IRaidAnalytics, public ServerMediation::IRaidCurtain, public ServerMediation::IRaidEventState {
public:
    void Event_RaidStarted(const std::vector<Model::RaidCapoState>& capos, Model::RaidType type) override {
        if (ServerMediation::AnalyticsMediationService::IsAlive()) ServerMediation::AnalyticsMediationService::Instance()->Event_RaidStarted(capos, type);
    }
    void Event_PlayerMove(const Model::BoardMoveInfo& move) override {
        if (ServerMediation::AnalyticsMediationService::IsAlive()) ServerMediation::AnalyticsMediationService::Instance()->Event_PlayerMove(move);
    }
    void Track_RaidCombat() override {
        if (ServerMediation::AnalyticsMediationService::IsAlive()) ServerMediation::AnalyticsMediationService::Instance()->Track_RaidCombat();
    }
    void SetManualModeForNextTransition() override { TransitionController::Instance()->SetManualMode(true); }
    void UpdateEventState(const Model::EventState* eventState) override {
        if (ServerMediation::EventService::IsAlive()) ServerMediation::EventService::Instance()->UpdateEventState(eventState);
    }
};

class RewardReport final : public ViewController::IRaidRewardReport {
public:
    void CreateAndSend_VPGameAction(const std::string& actionId, const Model::RefList<Model::RewardData>& rewards) override {
        if (ServerMediation::AnalyticsMediationService::IsAlive())
            ServerMediation::AnalyticsMediationService::Instance()->CreateAndSend_VPGameAction(actionId, rewards);
    }
    void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costId, int32_t cost,
                                      const Model::RefList<Model::RewardData>& rewards) override {
        if (ServerMediation::AnalyticsMediationService::IsAlive())
            ServerMediation::AnalyticsMediationService::Instance()->CreateAndSend_VPGameCurrency(actionId, costId, cost, rewards, "");
    }
};

// These have static storage because the slots filled in PlugRaid keep raw pointers to them;
// objects local to PlugRaid would leave those pointers dangling.
StartupRaid g_Startup;
RewardReport g_RewardReport;
BoardRaid g_Board;
HudLoot g_Loot;
BattleRaid g_Battle;
Neighbours g_Neighbours;

}  // namespace

// Reaches for the raid service and the server service through Instance(), so both must be
// obtainable at this point.
void PlugRaid() {
    RaidMediationService* service = RaidMediationService::Instance();
    // The same object is given under three interfaces. raidType is not named and so stays null,
    // which the service's neighbours define as Matchmaking.
    service->SetNeighbours({.analytics = &g_Neighbours, .curtain = &g_Neighbours, .events = &g_Neighbours});
    Startup::StartupNeighbours().raid = &g_Startup;
    // The service itself is plugged in here, since it implements the reload interface.
    ServerCom::ServerComService::Instance()->ErrorService().SetRaidStateReload(service);
    BoardStateSource::SetRaidSource(&g_Board);
    ServerMediation::RaidStateSource::Set(&service->PositionSource());
    ViewController::Neighbours().raid = &g_Loot;
    BattleWiring::PlugRaid(&g_Battle);
    ViewController::RaidResultPopUp::SetRewardReport(&g_RewardReport);
}

void PlugIntoBoardPipeline(Pipeline::BoardPipelineNeighbours& pipeline) {
    // Captures nothing and is evaluated at each call, so it sees a gate beaten after the plugging
    // and a raid state that was replaced; with no raid it is false.
    pipeline.raidGateDefeated = [] { return State() && State()->gateDefeated; };
}

void RegisterRaidContent() {
    using Engine::ComponentRegistry;
    // One name stands for the whole set: if it is registered, the rest are taken to be registered
    // too. It must therefore not be registered separately elsewhere, or the others would be left
    // out.
    if (ComponentRegistry::IsRegistered("DiceUIRaid")) return;
    ComponentRegistry::Register<ViewController::DiceUIRaid>("DiceUIRaid");
    ComponentRegistry::Register<ViewController::RaidBarPlayerRaidedInfo>("RaidBarPlayerRaidedInfo");
    ComponentRegistry::Register<ViewController::RaidResultView_Controller>("RaidResultView_Controller");
    ComponentRegistry::Register<ViewController::RaidResultPopUp>("RaidResultPopUp");
    ComponentRegistry::Register<ViewController::ShardsRewards>("ShardsRewards");
}

namespace {

// The raid dice, bar and result screens, once per gameplay scene.
void BringUpScreens() {
    using Engine::Object;
    using namespace ViewController;
    // The first argument of each call tells whether the scene, inactive objects included, already
    // holds the screen.
    BoardWiring::BringUpTemplate(Object::FindObjectOfType<DiceUIRaid>(true) != nullptr, "raid/RaidDice", "raid dice");
    // Instance() has to be called before the alive test further down, on which the loot display
    // depends, as do the bar's own hooks.
    if (BoardWiring::BringUpTemplate(Object::FindObjectOfType<RaidBarPlayerRaidedInfo>(true) != nullptr, "raid/RaidBar", "raid bar"))
        RaidBarPlayerRaidedInfo::Instance();
    if (BoardWiring::BringUpTemplate(Object::FindObjectOfType<RaidResultView_Controller>(true) != nullptr, "raid/RaidResult", "raid result"))
        RaidResultView_Controller::Instance();
    // The display is stored in a static adapter and can outlast this scene's bar, so the callback
    // tests again on each call and captures no pointer to the bar.
    if (RaidBarPlayerRaidedInfo::IsAlive())
        SetLootDisplay([](int value) {
            if (RaidBarPlayerRaidedInfo::IsAlive()) RaidBarPlayerRaidedInfo::Instance()->IncrementSC(value);
        });
}

}  // namespace

void RegisterRaidHooks(Pipeline::BoardReset& reset) {
    using namespace ViewController;
    // The name check lets this function run repeatedly without registering a hook twice. This
    // entry's awake brings up the screens, and the awake hooks of the bar and the result view do
    // nothing until those are alive, so it has to run ahead of them; it is registered first.
    if (!reset.IsRegistered("BoardControllerRaid"))
        reset.Register("BoardControllerRaid", {.awake = [] { BringUpScreens(); },
                                               .start = [] { BoardControllerRaid::Instance()->CustomStart(); },
                                               .clean = [] { if (BoardControllerRaid::IsAlive()) BoardControllerRaid::Instance()->Clean(); },
                                               .controller = &Pipeline::LiveController<BoardControllerRaid>});
    // Awake and start need the dice controller and go straight to Instance(). Clean acts only on a
    // live one, so tearing down does not reach for a controller that has gone.
    if (!reset.IsRegistered("DiceControllerRaid"))
        reset.Register("DiceControllerRaid", {.awake = [] { DiceControllerRaid::Instance()->CustomAwake(); },
                                              .start = [] { DiceControllerRaid::Instance()->CustomStart(); },
                                              .clean = [] { if (DiceControllerRaid::IsAlive()) DiceControllerRaid::Instance()->Clean(); },
                                              .controller = &Pipeline::LiveController<DiceControllerRaid>});
    // Even awake tests for life here, because the bar comes from a content template and may not
    // have been brought up.
    if (!reset.IsRegistered("RaidBarPlayerRaidedInfo"))
        reset.Register("RaidBarPlayerRaidedInfo",
                       {.awake = [] { if (RaidBarPlayerRaidedInfo::IsAlive()) RaidBarPlayerRaidedInfo::Instance()->CustomAwake(); },
                        .start = [] { if (RaidBarPlayerRaidedInfo::IsAlive()) RaidBarPlayerRaidedInfo::Instance()->CustomStart(); },
                        .clean = [] { if (RaidBarPlayerRaidedInfo::IsAlive()) RaidBarPlayerRaidedInfo::Instance()->Clean(); },
                        .controller = &Pipeline::LiveController<RaidBarPlayerRaidedInfo>});
    if (!reset.IsRegistered("RaidResultView_Controller"))
        reset.Register("RaidResultView_Controller",
                       {.awake = [] { if (RaidResultView_Controller::IsAlive()) RaidResultView_Controller::Instance()->CustomAwake(); },
                        .start = [] { if (RaidResultView_Controller::IsAlive()) RaidResultView_Controller::Instance()->CustomStart(); },
                        .clean = [] { if (RaidResultView_Controller::IsAlive()) RaidResultView_Controller::Instance()->Clean(); },
                        .controller = &Pipeline::LiveController<RaidResultView_Controller>});
}

// Replaces the earlier display; an empty function switches the loot display off.
void SetLootDisplay(std::function<void(int)> display) { g_Loot.display = std::move(display); }

void UnplugRaid() {
    // Cleared only if the slot still holds this adapter, so a replacement plugged in by someone
    // else stays. The HUD slot below follows the same rule.
    if (Startup::StartupNeighbours().raid == &g_Startup) Startup::StartupNeighbours().raid = nullptr;
    if (ServerCom::ServerComService::IsAlive()) ServerCom::ServerComService::Instance()->ErrorService().SetRaidStateReload(nullptr);
    // Unlike the start-up and HUD slots, this one is cleared whatever it holds, as are the battle
    // and reward-report slots.
    BoardStateSource::SetRaidSource(nullptr);
    if (ViewController::Neighbours().raid == &g_Loot) ViewController::Neighbours().raid = nullptr;
    BattleWiring::PlugRaid(nullptr);
    ViewController::RaidResultPopUp::SetRewardReport(nullptr);
    // A default set has all its pointers null, and the service skips neighbours that are absent.
    // The alive test keeps unplugging usable after the service has gone.
    if (RaidMediationService::IsAlive()) RaidMediationService::Instance()->SetNeighbours({});
    // The adapter is static and would otherwise keep the callback after the raid is unplugged.
    g_Loot.display = nullptr;
}

}  // namespace DV::RaidWiring
