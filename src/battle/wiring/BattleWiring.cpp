/*
 * Connects the battle classes to the board, the combat service, analytics, tips and the board
 * reset. BringUpBattle creates or finds the parts and hands them pointers to the plug objects kept
 * here. The raid and the gauge can be plugged before or after that: their pointers are held in
 * globals, which bring-up copies, and the Plug functions also pass them to whatever is already
 * alive. UnplugBattle takes the outward links away again. RegisterBattleContent stands apart and
 * only makes component names known.
 */
#include "src/battle/wiring/BattleWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/tutorial/tips/TutorialService.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/results/PopUpBoost.h"
#include "src/battle/system/BattleSystem.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/boss/BossSeams.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/queue/ContextQueueService.h"

namespace DV::BattleWiring {

namespace {

constexpr const char* kResults = "battle/BattleResults";
constexpr const char* kCameras = "battle/BattleCameras";

// The board's battle buttons, answered by the battle entry.
class EntryPlugs final : public ViewController::IBusinessBattles, public ViewController::IBankBattles, public ViewController::IBossBattles {
public:
    // Without a battle entry there can be no battle, so the answer is false.
    bool InCombat() const override { return TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat(); }
    void ShowCombatView_LocalBattle(const Model::BusinessState& business) override {
        TriggerBattle::Instance()->ShowCombatView_LocalBattle(business);
    }
    void ShowCombatView_LocalBattle(const Model::BankState& bank) override { TriggerBattle::Instance()->ShowCombatView_LocalBattle(bank); }
    // The second argument is not used: the battle needs only the configuration.
    void ShowCombatView_BossBattle(const Model::CombatTileConfig& config, int32_t) override {
        TriggerBattle::Instance()->ShowCombatView_BossBattle(config);
    }
};

// The pop-ups and the boss hold a bare pointer to this object. As a global it outlives the board
// objects that use it.
EntryPlugs g_Entry;

// The battle's reports, sent by the analytics facade while it exists. The combat service is the
// gameplay scene's, so its start report is plugged at each bring-up.
class AnalyticsPlug final : public IBattleAnalytics, public ServerMediation::ICombatAnalytics {
public:
    void Event_BattleStarted(const Model::CombatTurn& first, const Model::CombatTurn& last, Model::CombatContext context,
                             bool boostActive) override {
        if (auto* facade = Facade()) facade->Event_BattleStarted(first, last, context, boostActive);
    }
    void Event_BattleFinished() override {
        if (auto* facade = Facade()) facade->Event_BattleFinished();
    }
    void Event_BankUnlocked(const Model::BankState& bank) override {
        if (auto* facade = Facade()) facade->Event_BankUnlocked(bank);
    }

private:
    // Looked up at each report, so the facade may appear or vanish while the plug stays connected.
    // Reports made without one are dropped.
    static ServerMediation::AnalyticsMediationService* Facade() {
        using ServerMediation::AnalyticsMediationService;
        return AnalyticsMediationService::IsAlive() ? AnalyticsMediationService::Instance() : nullptr;
    }
};

AnalyticsPlug g_Analytics;

// The show-once tips of the tips service, while it exists.
class TipsPlug final : public IBattleTips {
public:
    void TryShowTutorial(const std::string& key) override {
        using ServerMediation::TutorialService;
        // Without the service the request is dropped, and it is not repeated later.
        if (TutorialService::IsAlive()) TutorialService::Instance()->TryShowTutorial(key);
    }
};

TipsPlug g_Tips;
IBattleRaid* g_Raid = nullptr;  // the raid service's, once plugged
IBattleEventGauge* g_Gauge = nullptr;  // the live event's, once plugged

// Tells the results screen whether a raid is on and whether the FTUE flag is set. A missing raid
// or game state counts as false. It runs at bring-up and again at each board start, since both
// facts can change between boards.
void StartResults() {
    if (!BattleResultsUI::IsAlive()) return;
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    BattleResultsUI::Instance()->CustomStart(g_Raid && g_Raid->InRaidMode(), state && state->InFTUE);
}

// The formation and action cameras, over the arena, handed to the camera hub and kept under it.
void BringUpBattleCameras() {
    auto* hub = Cameras::CameraController::Instance();
    // Makes a repeated bring-up harmless: a hub that already has both cameras keeps them, and no
    // second rig is created.
    if (hub->vCamBattleFormation && hub->vCamBattleExecution) return;
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(kCameras, &error);
    Engine::GameObject* rig = original ? Engine::Object::Instantiate(original) : nullptr;
    if (!rig) {
        Engine::Debug::LogError("[BATTLE] no battle cameras: " + error);
        return;
    }
    rig->GetTransform()->SetParent(hub->GetTransform(), false);
    // Gives null for a name the rig lacks, so the hub's field is then empty and the check below
    // reports it.
    auto child = [rig](const char* name) -> Engine::GameObject* {
        Engine::Transform* found = rig->GetTransform()->Find(name);
        return found ? found->GetGameObject() : nullptr;
    };
    hub->vCamBattleFormation = child("VCamBattleFormation");
    hub->vCamBattleExecution = child("VCamBattleExecution");
    if (!hub->vCamBattleFormation || !hub->vCamBattleExecution) Engine::Debug::LogError("[BATTLE] the battle cameras' content lacks a camera");
}

// Each name is checked first, because bring-up can run again while the reset still holds the
// earlier hooks. The hooks capture nothing and look up the instance when they run, so they don't
// hold on to a destroyed component.
void RegisterHooks() {
    if (!Pipeline::BoardReset::IsAlive()) return;
    Pipeline::BoardReset& reset = *Pipeline::BoardReset::Instance();
    if (!reset.IsRegistered("TriggerBattle"))
        reset.Register("TriggerBattle", {.clean = [] { TriggerBattle::Instance()->Clean(); },
                                         .controller = &Pipeline::LiveController<TriggerBattle>});
    // Each board load wires the results' buttons and sets the pop-ups up closed; its clean unwires them.
    if (!reset.IsRegistered("BattleResultsUI"))
        reset.Register("BattleResultsUI", {.awake = [] { if (BattleResultsUI::IsAlive()) BattleResultsUI::Instance()->CustomAwake(); },
                                           .start = [] { StartResults(); },
                                           .clean = [] { if (BattleResultsUI::IsAlive()) BattleResultsUI::Instance()->Clean(); },
                                           .controller = &Pipeline::LiveController<BattleResultsUI>});
}

}  // namespace

void RegisterBattleContent() {
    using Engine::ComponentRegistry;
    // One name stands for all four, as they are registered together. A second call does nothing.
    if (ComponentRegistry::IsRegistered("BattleResultsUI")) return;
    ComponentRegistry::Register<BattleResultsUI>("BattleResultsUI");
    ComponentRegistry::Register<PopUpVictory>("PopUpVictory");
    ComponentRegistry::Register<PopUpDefeat>("PopUpDefeat");
    ComponentRegistry::Register<PopUpBoost>("PopUpBoost");
}

// Can be repeated for each gameplay scene. The results screen and cameras come first, then the
// pointers between the parts, and the board's buttons are connected only after the entry and
// director have their neighbours.
void BringUpBattle() {
    // The results pop-ups queue in the battle's context: the queue must follow the contexts from now on.
    ContextQueueService::Instance();
    using Engine::Object;
    // The first argument says whether a results screen already exists, so that content need not be
    // brought up twice.
    if (BoardWiring::BringUpTemplate(Object::FindObjectOfType<BattleResultsUI>(true) != nullptr, kResults, "battle results"))
        BattleResultsUI::Instance();  // the one from content, stored
    BringUpBattleCameras();
    TriggerBattle* entry = TriggerBattle::Instance();
    BattleSystem* director = BattleSystem::Instance();
    // Copies whatever PlugRaid stored earlier. A null is allowed and means that InRaidMode stays
    // false.
    entry->m_Raid = g_Raid;
    director->m_Raid = g_Raid;
    director->m_Analytics = &g_Analytics;
    director->m_EventGauge = g_Gauge;
    director->m_Tips = &g_Tips;
    // Formation and director point at each other, so both links are set together or not at all.
    if (BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true)) {
        formation->m_Battle = director;
        director->m_BattleFormation = formation;
    }
    auto& combat = ServerMediation::ClientAPIService::Instance()->Combat();
    // The director itself is the boost source. The service keeps what it is given here until
    // UnplugBattle replaces it with null.
    combat.SetBoostSource(director);
    combat.SetRaidState(g_Raid);
    combat.SetAnalytics(&g_Analytics);
    ViewController::WorldPopupBusiness::SetBattles(&g_Entry);
    ViewController::WorldPopupBank::SetBattles(&g_Entry);
    ViewController::SetBossBattles(&g_Entry);
    // Needs the results screen from the first step; if that failed, the director's pointer is left
    // as it was.
    if (BattleResultsUI::IsAlive()) director->m_BattleResults = BattleResultsUI::Instance();
    StartResults();
    RegisterHooks();
}

// Works in either order with BringUpBattle: plugged early, the pointer waits in the global;
// plugged late, it goes straight to the live objects. Passing null takes the raid away from them
// all. The caller keeps ownership and must do so before destroying the raid.
void PlugRaid(IBattleRaid* raid) {
    g_Raid = raid;
    if (TriggerBattle::IsAlive()) TriggerBattle::Instance()->m_Raid = raid;
    if (BattleSystem::IsAlive()) BattleSystem::Instance()->m_Raid = raid;
    if (ServerMediation::ClientAPIService::IsAlive()) ServerMediation::ClientAPIService::Instance()->Combat().SetRaidState(raid);
}

void PlugEventGauge(IBattleEventGauge* gauge) {
    g_Gauge = gauge;
    // Only the director uses the gauge, so nothing else has to be told.
    if (BattleSystem::IsAlive()) BattleSystem::Instance()->m_EventGauge = gauge;
}

// The counterpart of the outward links made in BringUpBattle. The raid and gauge globals keep
// their values, so the next bring-up connects them again without another Plug call.
void UnplugBattle() {
    // Compared first, so that analytics set by someone else are left in place.
    if (BattleSystem::IsAlive() && BattleSystem::Instance()->m_Analytics == &g_Analytics) BattleSystem::Instance()->m_Analytics = nullptr;
    ViewController::WorldPopupBusiness::SetBattles(nullptr);
    ViewController::WorldPopupBank::SetBattles(nullptr);
    ViewController::SetBossBattles(nullptr);
    // Checked because the service may already be gone at teardown, and then it holds no pointers
    // to clear.
    if (ServerMediation::ClientAPIService::IsAlive()) {
        auto& combat = ServerMediation::ClientAPIService::Instance()->Combat();
        combat.SetBoostSource(nullptr);
        combat.SetRaidState(nullptr);
        combat.SetAnalytics(nullptr);
    }
}

}  // namespace DV::BattleWiring
