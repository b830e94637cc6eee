/*
 * Directs a battle from the staging of its arena to the return to the board. Execute starts a
 * chain of stages, each awaited in turn, and the chain ends by launching the loop that replays the
 * turns. The state lies in three turns: the initial one, the current one as the combat service
 * gave it, and an editable copy that the skills' effects change. Victory, defeat, cancel and
 * failure all leave through ReturnToBoard, which cleans the arena at once and keeps the rest for a
 * callback under the curtain.
 */
#include "src/battle/system/BattleSystem.h"

#include <fmt/format.h>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/routines/Wait.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/hud/BattleAnimations.h"
#include "src/battle/hud/BattleUI.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/hud/HPDeltas.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/results/PopUpBoost.h"
#include "src/battle/skills/SkillsSetup.h"
#include "src/battle/system/ReplayArithmetic.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/buildings/Bank.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/gestures/Gestures.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/profile/ProfileController.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/localization/LanguageService.h"

using DV::Model::CombatContext;
using DV::Model::CombatTurn;
using DV::Model::Ref;

namespace {

// Null without the service, so callers test the result before reading it.
DV::Model::GameState* State() {
    using DV::ServerMediation::GameStateService;
    return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
}

CapoArenaSystem* Arena() { return CapoArenaSystem::IsAlive() ? CapoArenaSystem::Instance() : nullptr; }

void PlayMusic(QRV::Audio::MusicID music) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlayMusic(music, false, false, false);
}

void PlaySfx(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound);
}

DV::Cameras::CameraController* Cameras() {
    using DV::Cameras::CameraController;
    return CameraController::IsAlive() ? CameraController::Instance() : nullptr;
}

// The undo removes the listener only while the event's owner is still there.
template <class E, class F>
std::function<void()> Subscribe(Engine::Component* owner, E& event, F handler) {
    // The event is kept by address, so `owner` must be the component that holds it: the one
    // reference then answers for both.
    const Engine::EventToken token = event.Add(std::move(handler));
    return [owner = Engine::Ref<Engine::Component>(owner), &event, token] {
        if (owner.Get()) event.Remove(token);
    };
}

}  // namespace

void BattleSystem::Awake() { SingletonAsComponent<BattleSystem>::Awake(); }

// A first try; Execute tries again in case no main camera was there yet.
void BattleSystem::Start() { MakeSkillPresenter(); }

void BattleSystem::MakeSkillPresenter() {
    // A presenter already in place is kept, which lets both Start and Execute call this.
    if (m_Presenter) return;
    Engine::Camera* camera = Engine::Camera::main();
    // Without a camera the presenter stays null, and AnimationSequenceOfCurrentTurn applies the
    // skills directly.
    if (!camera) return;
    skillViewManager = DV::BattleSkills::CreateSkillViewManager(*this, camera->GetTransform());
    m_Presenter = skillViewManager.get();
}

void BattleSystem::OnDestroy() {
    *m_Life = false;
    // Compared before the reset: afterwards get() gives null, and a pointer to the freed manager
    // would no longer match. A presenter that isn't this manager is left as it is.
    if (m_Presenter == skillViewManager.get()) m_Presenter = nullptr;
    skillViewManager.reset();
    for (auto& undo : m_Unsubscribe) undo();
    m_Unsubscribe.clear();
    SingletonAsComponent<BattleSystem>::OnDestroy();
}

// Looks the screen up on first use and keeps a reference to it; the lookup runs again whenever
// that reference is empty. Results, Header and Animations work the same way, and each may give
// null, which the callers have to expect.
BattleFormation* BattleSystem::Formation() {
    if (!m_BattleFormation) m_BattleFormation = Engine::Object::FindObjectOfType<BattleFormation>(true);
    return m_BattleFormation.Get();
}

BattleResultsUI* BattleSystem::Results() {
    if (!m_BattleResults) m_BattleResults = BattleResultsUI::IsAlive() ? BattleResultsUI::Instance() : nullptr;
    return m_BattleResults.Get();
}

BattleUI* BattleSystem::Header() {
    if (!m_BattleUI) m_BattleUI = Engine::Object::FindObjectOfType<BattleUI>(true);
    return m_BattleUI.Get();
}

BattleAnimations* BattleSystem::Animations() {
    if (!m_BattleAnimations) m_BattleAnimations = Engine::Object::FindObjectOfType<BattleAnimations>(true);
    return m_BattleAnimations.Get();
}

// A missing arena counts as done, so a wait on this condition doesn't hang when the arena goes
// away during the replay.
bool BattleSystem::ArenaDone() const {
    CapoArenaSystem* arena = Arena();
    return !arena || arena->AnimationsDone();
}

// --- Flow ---

void BattleSystem::Execute(CombatScenes scene) {
    MakeSkillPresenter();
    m_CombatScene = scene;
    // Lets OnCancelBattle and OnArenaLoadFailed act; they ignore calls while it is false. The
    // callback of ReturnToBoard clears it.
    m_Running = true;
    // Must be cleared before the chain starts: a failure left from the battle before would end the
    // new chain after its first stage.
    m_StageFailed = false;
    m_StageFlowHandle = StartRoutine(ExecuteStages());
    OnBattleOpen.Invoke();
}

// Tells a stage that ran to its end from one that was stopped, since the flag is set only when
// control comes back from the await. A stage that leaves early with co_return counts as completed
// too, so a failing stage has to set m_StageFailed itself.
Engine::Routine BattleSystem::Completing(Engine::Routine stage) {
    co_await std::move(stage);
    m_StageCompleted = true;
}

// A stage that was stopped (a cancel, the director going away) ends the chain as well.
#define DV_RUN_STAGE(stage)                                       \
    m_StageCompleted = false;                                     \
    m_StageHandle = StartRoutine(Completing(stage));              \
    co_await Engine::Wait::ForRoutine(m_StageHandle);             \
    if (!m_StageCompleted || m_StageFailed) co_return;

// Each stage builds on those before it, and the chain returns as soon as one was stopped or
// failed. The enemies are therefore presented, and the loop started, only with a first turn in
// hand.
Engine::Routine BattleSystem::ExecuteStages() {
    DV_RUN_STAGE(Stage_InitSystems())
    if (m_CombatScene == CombatScenes::CombatEnv_Gate && m_Tips) m_Tips->TryShowTutorial(kGateTip);
    DV_RUN_STAGE(Stage_MoveToBattleSetup())
    DV_RUN_STAGE(Stage_FetchCapos())
    DV_RUN_STAGE(Stage_CraftLocalTeam())
    DV_RUN_STAGE(Stage_GetFirstTurnFromServer())
    DV_RUN_STAGE(Stage_PresentTheEnemyTeam())
    // The loop runs on its own; the chain ends here.
    m_LoopHandle = StartRoutine(Stage_BattleLoop());
}

#undef DV_RUN_STAGE

Engine::Routine BattleSystem::Stage_InitSystems() {
    // Dropped before subscribing again, or a second battle would hear each event twice.
    for (auto& undo : m_Unsubscribe) undo();
    m_Unsubscribe.clear();
    CapoArenaSystem* arena = Arena();
    BattleFormation* formation = Formation();
    if (formation) {
        m_Unsubscribe.push_back(Subscribe(formation, formation->OnStartBattle, [this] { OnStartBattle(); }));
        m_Unsubscribe.push_back(Subscribe(formation, formation->OnCancelBattle, [this] { OnCancelBattle(); }));
        using DV::Capos::CapoManagementController;
        if (CapoManagementController::IsAlive())
            m_Unsubscribe.push_back(Subscribe(CapoManagementController::Instance(), CapoManagementController::Instance()->OnUpgradeDone, [this] {
                // Looked up when the event comes rather than captured, because the screen may be
                // gone by then. The handlers below do the same.
                if (BattleFormation* panel = Formation()) panel->RefreshIcons();
            }));
    }
    if (CombatantUIManager::IsAlive())
        m_Unsubscribe.push_back(Subscribe(this, OnBattleResults, [] {
            if (CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->Clear();
        }));
    m_Unsubscribe.push_back(Subscribe(this, OnBoostActivated, [this](const DV::Model::CombatBoostData& boost) {
        // Stored first, so that the header's m_Boost already gives the boost while the formation,
        // the figures and the panels react to it.
        OnBoostActive(boost);
        if (BattleFormation* panel = Formation()) panel->OnBoost(boost);
        if (CapoArenaSystem* staged = Arena())
            if (Capo3dController* figures = staged->m_Capo3DController.Get()) figures->OnBoostActived(boost);
        if (CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->OnBoostActived(&boost);
    }));
    if (BattleUI* header = Header(); header && arena)
        m_Unsubscribe.push_back(Subscribe(arena, arena->OnArenaChange, [this](const std::vector<std::string>& ids) {
            if (BattleUI* live = Header()) live->OnArenaChange(ids);
        }));
    // Frees the panel of a capo whose faint the animations report. ApplyDamageToCapo plays the
    // faint on the figure directly and so frees the panel itself.
    if (BattleAnimations* animations = Animations())
        m_Unsubscribe.push_back(Subscribe(animations, animations->OnCapoFaint, [](int side, const std::string& capoId) {
            if (CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->ReleaseCombatantUI(side, capoId);
        }));
    if (arena) {
        m_Unsubscribe.push_back(Subscribe(this, OnFormationFinish, [] {
            if (CapoArenaSystem* staged = Arena()) {
                staged->EndBattleFormation();
                if (Capo3dController* figures = staged->m_Capo3DController.Get()) figures->OnFormationCompleted();
            }
        }));
        // A load can fail after CreateBattleArena has accepted the scene. The handler then stops
        // the stage, which could otherwise go on waiting for EnvSceneLoaded.
        m_Unsubscribe.push_back(Subscribe(arena, arena->OnArenaLoadFailed, [this](CombatScenes) { OnArenaLoadFailed(); }));
    }
    FinishLastTurn = false;
    co_await Engine::Wait::Frame();
}

Engine::Routine BattleSystem::Stage_MoveToBattleSetup() {
    CapoArenaSystem* arena = Arena();
    // The board camera's drags would fight the formation's.
    DV::Gestures::Gestures::DisableGestures();
    if (auto* cameras = Cameras()) cameras->EnableCamBattleFormation();
    if (!arena || !arena->CreateBattleArena(m_CombatScene)) {
        Engine::Debug::LogError(fmt::format("[BATTLE] the arena {} cannot be staged; the battle is cancelled", CombatSceneName(m_CombatScene)));
        // The stage itself still ends normally after this, so the flag is what keeps the chain
        // from going on to the next one.
        m_StageFailed = true;
        ReturnToBoard(true);
        co_return;
    }
    // First the scene, then a frame, then the camera's move. The waits on the arena and the
    // cameras also end when either is missing, so the stage doesn't hang without them.
    co_await Engine::Wait::Until([] { CapoArenaSystem* staged = Arena(); return !staged || staged->EnvSceneLoaded; });
    co_await Engine::Wait::Frame();
    co_await Engine::Wait::Until([] { auto* cameras = Cameras(); return !cameras || !cameras->camInTransition(); });
    // The battle curtain may lift now.
    if (TransitionController::IsAlive()) TransitionController::Instance()->OverrideWaitExpression([] { return true; });
    // Comes after the staging because the header reads the capos that stand in the arena.
    ShowHeader();
    PlayMusic(TriggerBattle::Instance()->CachedCombatContext == CombatContext::bossCombat ? QRV::Audio::MusicID::Intro_Boss_Combat
                                                                                           : QRV::Audio::MusicID::Intro_Combat);
}

Engine::Routine BattleSystem::Stage_FetchCapos() {
    using DV::Capos::CapoFetchController;
    if (!CapoFetchController::IsAlive()) co_return;
    // The player's capos and the defenders' are fetched in two rounds. Both are awaited through
    // the same ready(), so the second round starts only when the first is over.
    CapoFetchController::Instance()->FetchOwnedCapos();
    co_await Engine::Wait::Until([] { return !CapoFetchController::IsAlive() || CapoFetchController::Instance()->ready(); });
    // The wait above also ends when the controller goes away, so it is tested again before use.
    if (!CapoFetchController::IsAlive()) co_return;
    CapoFetchController::Instance()->FetchSpecificCapos(TriggerBattle::Instance()->CachedDefenseCapoIds);
    co_await Engine::Wait::Until([] { return !CapoFetchController::IsAlive() || CapoFetchController::Instance()->ready(); });
}

Engine::Routine BattleSystem::Stage_CraftLocalTeam() {
    BattleFormation* formation = Formation();
    if (formation) {
        // Raid battles hide the button each time; m_HideCancelNextOpen hides it for this opening
        // alone and is cleared right after.
        if (m_HideCancelNextOpen || InRaidMode()) formation->HideBtnCancelCombat();
        m_HideCancelNextOpen = false;
        formation->Open();
        // InRaidMode is true only with a raid plugged in, so m_Raid can be used here without a
        // test of its own.
        if (InRaidMode()) {
            formation->CreateCaposUI(m_Raid->RaidCapos());
        } else if (const DV::Model::GameState* state = State()) {
            formation->CreateCaposUI(state->CapoStates);
        }
    } else {
        Engine::Debug::LogError("[BATTLE] no formation screen: the battle starts with the capos placed");
        // With no screen to confirm the battle, the wait below would not end.
        m_ConfirmBattle = true;
    }
    co_await Engine::Wait::Until([this] { return m_ConfirmBattle; });
    PlaySfx(QRV::Audio::P_SfxID::START_BATTLE);
    if (formation && formation->isOpen) formation->Close();
    co_await Engine::Wait::Frame();
    // The arena and its figures leave the formation through the subscription made in
    // Stage_InitSystems. Raised after the screen has been told to close and a frame has passed.
    OnFormationFinish.Invoke();
}

Engine::Routine BattleSystem::Stage_GetFirstTurnFromServer() {
    DV::ServerMediation::CombatService::Combatants entries;
    // Makes an empty list, so that a battle with no capo placed sends an empty team rather than
    // none.
    entries.emplace();
    if (CapoArenaSystem* arena = Arena()) {
        for (const auto& [capoId, cell] : arena->PlayerCaposInArena()) {
            auto entry = std::make_shared<DV::Model::CombatantData>();
            entry->capoId = capoId;
            entry->position = std::make_shared<DV::Model::CombatPosition>();
            entry->position->x = cell.x;
            entry->position->y = cell.y;
            entries->push_back(std::move(entry));
        }
    }
    m_CurrentTurn = nullptr;
    // Cleared before the request is made: if the answer came within the call, clearing afterwards
    // would lose it and the wait would not end.
    m_TurnArrived = false;
    TriggerBattle* entry = TriggerBattle::Instance();
    const CombatContext context = entry->CachedCombatContext;
    Engine::Debug::Log(fmt::format("COMBAT CONTEXT -> {0}", Engine::Json::EnumToName(context)));
    auto arrived = [this, life = std::weak_ptr<bool>(m_Life)](Ref<CombatTurn> turn) {
        // The answer may come after the director is destroyed; the weak pointer has then expired
        // and no member is touched.
        if (life.expired()) return;
        m_CurrentTurn = std::move(turn);
        // Set for a null turn as well, so the wait also ends when there is no fight; the null is
        // dealt with after it.
        m_TurnArrived = true;
    };
    auto& combat = DV::ServerMediation::ClientAPIService::Instance()->Combat();
    switch (context) {
        case CombatContext::bossCombat: combat.StartBossCombat(std::move(entries), entry->m_CachedGuardians, arrived); break;
        case CombatContext::raidGateCombat:
            combat.StartRaidCombat(DV::Model::PlaceType::gate, std::move(entries), entry->m_CachedGuardians, arrived);
            break;
        case CombatContext::raidBankCombat:
            combat.StartRaidCombat(DV::Model::PlaceType::bank, std::move(entries), entry->m_CachedGuardians, arrived);
            break;
        // The remaining contexts are fought as local combats, localBankCombat among them.
        default: combat.StartLocalCombat(std::move(entries), entry->m_CachedGuardians, arrived); break;
    }
    co_await Engine::Wait::Until([this] { return m_TurnArrived; });
    if (context == CombatContext::bossCombat && DV::ViewController::CurrencyController::IsAlive())
        DV::ViewController::CurrencyController::Instance()->Refresh();
    if (!m_CurrentTurn) {
        // The combat service has logged why (a reset that overtook the request, or an answer without turns).
        Engine::Debug::Log("[BATTLE] no fight to replay: back to the board as a cancelled battle");
        // Set for the same reason as in Stage_MoveToBattleSetup: without it the chain would go on
        // to present the enemies with no turn to play.
        m_StageFailed = true;
        ReturnToBoard(true);
        co_return;
    }
    m_InitialTurn = combat.GetInitialCombatState(*m_CurrentTurn);
    // A deep clone, so that the effects applied during the replay don't reach the initial turn,
    // which the panels and the victory animation read. Without an initial turn it stays a blank
    // turn rather than null.
    m_EditableTurn = std::make_shared<CombatTurn>();
    if (m_InitialTurn) m_EditableTurn->DeepClone(m_InitialTurn.get());
    if (BattleUI* header = Header(); header && m_InitialTurn) header->UpdateTurn(*m_InitialTurn, true);
}

Engine::Routine BattleSystem::Stage_PresentTheEnemyTeam() {
    if (auto* cameras = Cameras()) cameras->EnableCamBattleAction();
    // The two waits leave 1.0 + 0.18 = 1.18 seconds between the camera's switch and the call on
    // the enemies' figures.
    co_await Engine::Wait::Seconds(1.0);
    co_await Engine::Wait::Seconds(0.18);
    if (CapoArenaSystem* arena = Arena())
        for (Capo3d* figure : arena->GetAllEnemyCapos()) figure->ShowStylized();
    co_await Engine::Wait::Frame();
}

// --- Replay ---

Engine::Routine BattleSystem::Stage_BattleLoop() {
    CombatEnd = false;
    co_await Engine::Wait::Seconds(1.0);
    // The panels start from the initial turn because the current one already holds the HP after
    // its shooting: UpdateHP treats it as the result.
    if (m_InitialTurn && CombatantUIManager::IsAlive()) {
        CombatantUIManager* hud = CombatantUIManager::Instance();
        if (m_InitialTurn->LocalTeam) hud->SpawnCombatantsUI(CapoArenaSystem::kPlayerTeam, *m_InitialTurn->LocalTeam);
        if (m_InitialTurn->EnemyTeam) hud->SpawnCombatantsUI(CapoArenaSystem::kEnemyTeam, *m_InitialTurn->EnemyTeam);
    }
    if (m_InitialTurn && HPDeltas::IsAlive()) {
        // Finds the figure whenever it is called instead of holding on to it. The figure's own
        // transform stands in for a missing pivot, and no figure gives null.
        auto anchor = [](int side, const std::string& capoId) -> Engine::Transform* {
            CapoArenaSystem* arena = Arena();
            Capo3d* figure = arena ? arena->GetCapo3d(side, capoId) : nullptr;
            if (!figure) return nullptr;
            return figure->pivotHPDelta ? figure->pivotHPDelta.Get() : figure->GetTransform();
        };
        if (m_InitialTurn->LocalTeam) HPDeltas::Instance()->SpawnHPDeltas(CapoArenaSystem::kPlayerTeam, *m_InitialTurn->LocalTeam, anchor);
        if (m_InitialTurn->EnemyTeam) HPDeltas::Instance()->SpawnHPDeltas(CapoArenaSystem::kEnemyTeam, *m_InitialTurn->EnemyTeam, anchor);
    }
    PlayIdle();
    // The turn is played before LastTurn is tested, so the last one is shown too: a fight of three
    // turns plays three sequences and asks for two further turns.
    for (;;) {
        co_await AnimationSequenceOfCurrentTurn();
        if (!m_CurrentTurn || m_CurrentTurn->LastTurn) break;
        co_await GetNextTurnFromServer();
        // In manual mode each further turn waits for DEBUG_CONTINUE. Clearing it makes one signal
        // release one turn.
        if (ManualSequence()) {
            co_await Engine::Wait::Until([this] { return DEBUG_CONTINUE; });
            DEBUG_CONTINUE = false;
        }
    }
    co_await EndOfBattle();
}

Engine::Routine BattleSystem::GetNextTurnFromServer() {
    // The turn just played becomes the base for the next turn's effects, which also brings the
    // editable copy in line with the shooting. This has to precede the request, since the answer
    // replaces m_CurrentTurn with a turn whose results have not been shown yet.
    m_EditableTurn->DeepClone(m_CurrentTurn.get());
    // Counts the mods down once per turn, on the copy only, before the next skills are applied.
    m_EditableTurn->DecreaseModsTurns();
    m_TurnArrived = false;
    auto arrived = [this, life = std::weak_ptr<bool>(m_Life)](Ref<CombatTurn> turn) {
        if (life.expired()) return;
        m_CurrentTurn = std::move(turn);
        m_TurnArrived = true;
    };
    // Passes the number of the turn just played, not the number of the one wanted.
    DV::ServerMediation::ClientAPIService::Instance()->Combat().GetNextTurn(m_CurrentTurn->Turn, arrived);
    co_await Engine::Wait::Until([this] { return m_TurnArrived; });
}

// Plays one turn in a fixed order: the skills, then the shooting unless the skills have settled
// the fight, then the faints and the idles. The waits on ArenaDone between the steps keep one
// step's animations from running into those of the next.
Engine::Routine BattleSystem::AnimationSequenceOfCurrentTurn() {
    co_await Engine::Wait::Until([this] { return ArenaDone(); });
    if (m_Presenter) {
        m_Presenter->ExecuteSkills(*m_CurrentTurn);
        co_await Engine::Wait::Until([this] { return m_Presenter->SkillsExecuted(); });
    } else {
        // Without a presenter the effects are applied with no views, so the HP and the mods still
        // follow the turn.
        BattleReplay::ApplySkillsDirectly(*this, *m_CurrentTurn, &BattleSystem::OverflowTurnsOf);
    }
    co_await Engine::Wait::Until([this] { return ArenaDone(); });
    // Once a team's total has reached zero through skills, there is no shooting and no UpdateHP,
    // so the header keeps the totals of the editable turn.
    if (!CheckWinnerTeamBySkill()) {
        if (BattleAnimations* animations = Animations()) {
            animations->AnimShooting(CapoArenaSystem::kPlayerTeam, m_CurrentTurn->LocalShootingInfo);
            animations->AnimShooting(CapoArenaSystem::kEnemyTeam, m_CurrentTurn->EnemyShootingInfo);
        }
        // Called right after the shots are asked for, so the HP changes while they play; the wait
        // below then lets the animations finish.
        UpdateHP();
        co_await Engine::Wait::Until([this] { return ArenaDone(); });
    }
    co_await Engine::Wait::Until([this] { return ArenaDone(); });
    PlayFaints();
    PlayIdle();
}

void BattleSystem::PlayFaints() {
    BattleAnimations* animations = Animations();
    if (!animations || !m_CurrentTurn) return;
    animations->AnimFaint(CapoArenaSystem::kPlayerTeam, m_CurrentTurn->LocalTeam);
    animations->AnimFaint(CapoArenaSystem::kEnemyTeam, m_CurrentTurn->EnemyTeam);
}

void BattleSystem::PlayIdle() {
    BattleAnimations* animations = Animations();
    if (!animations || !m_CurrentTurn) return;
    animations->AnimIdle(CapoArenaSystem::kPlayerTeam, m_CurrentTurn->LocalTeam);
    animations->AnimIdle(CapoArenaSystem::kEnemyTeam, m_CurrentTurn->EnemyTeam);
}

// Reads the totals that ShowEditable brings up to date after each effect, so it belongs after the
// skills and before the shooting. Without an editable turn there is no winner yet.
bool BattleSystem::CheckWinnerTeamBySkill() const {
    // The HUD's bars show the editable turn's totals.
    return m_EditableTurn && (m_EditableTurn->LocalHP <= 0 || m_EditableTurn->EnemyHP <= 0);
}

// Shows what the shooting took: the editable turn holds the HP after the skills, the current turn
// the HP after everything. A capo at 80 in the first and 55 in the second pops 80 - 55 = 25. The
// editable turn is not changed here; GetNextTurnFromServer brings it up to date.
void BattleSystem::UpdateHP() {
    if (!m_CurrentTurn || !m_EditableTurn) return;
    CombatantUIManager* hud = CombatantUIManager::IsAlive() ? CombatantUIManager::Instance() : nullptr;
    HPDeltas* deltas = HPDeltas::IsAlive() ? HPDeltas::Instance() : nullptr;
    for (int side = 0; side < 2; ++side) {
        const auto& server = side == 0 ? m_CurrentTurn->LocalTeam : m_CurrentTurn->EnemyTeam;
        const auto& editable = side == 0 ? m_EditableTurn->LocalTeam : m_EditableTurn->EnemyTeam;
        if (!server || !editable) continue;
        // The shorter team: a server team that grew or shrank is matched as far as both go.
        const size_t count = std::min(server->size(), editable->size());
        // Capos are paired by their place in the team and not by id, so both turns must list them
        // in the same order.
        for (size_t i = 0; i < count; ++i) {
            const auto& before = (*editable)[i];
            const auto& after = (*server)[i];
            if (!before || !after) continue;
            if (deltas)
                deltas->PopHPDelta(side, std::string(DV::Model::TextOrEmpty(before->CapoId)), before->CurrentHP - after->CurrentHP,
                                   SkillEffect::damage);
            if (hud) hud->UpdateCombatantState(side, *after);
        }
    }
    if (BattleUI* header = Header()) header->UpdateTurn(*m_CurrentTurn, false);
}

Engine::Routine BattleSystem::EndOfBattle() {
    FinishLastTurn = true;
    // Ending without a current turn counts as a defeat.
    m_PlayerVictory = m_CurrentTurn && m_CurrentTurn->LocalVictory;
    if (m_Analytics) m_Analytics->Event_BattleFinished();
    if (BattleAnimations* animations = Animations(); animations && m_InitialTurn) {
        const int side = m_PlayerVictory ? CapoArenaSystem::kPlayerTeam : CapoArenaSystem::kEnemyTeam;
        // The winners are passed as the initial turn lists them, not with the state they ended in.
        animations->AnimVictory(side, m_PlayerVictory ? m_InitialTurn->LocalTeam : m_InitialTurn->EnemyTeam);
    }
    co_await Engine::Wait::Until([this] { return ArenaDone(); });
    CombatEnd = true;
    LaunchBattleResults();
    // A missing results screen counts as done, so the return to the board isn't held up.
    co_await Engine::Wait::Until([this] { BattleResultsUI* results = Results(); return !results || results->resultsDone(); });
    // Copied because the callback of ReturnToBoard resets m_PlayerVictory, and without a
    // transition controller it does so before the call returns.
    const bool victory = m_PlayerVictory;
    ReturnToBoard(false);
    OnBattleConcluded.Invoke(victory);
    // A boost lasts for one battle: the copy, the flag and the figures' own boost are cleared
    // together.
    m_CacheBoostData = DV::Model::CombatBoostData{};
    m_BoostActive = false;
    if (CapoArenaSystem* arena = Arena())
        if (Capo3dController* figures = arena->m_Capo3DController.Get()) figures->ClearBoost();
    if (BattleUI* header = Header()) header->Close();
    co_await Engine::Wait::Seconds(1.0);
    co_await Engine::Wait::Frame();
}

void BattleSystem::LaunchBattleResults() {
    // Raised before the results open, so that the combatants' panels are cleared first through the
    // subscription of Stage_InitSystems.
    OnBattleResults.Invoke();
    using QRV::Audio::AudioManager;
    // With the music muted the intro is played as a sound effect instead, on victory and on
    // defeat.
    const bool muted = AudioManager::IsAlive() && AudioManager::Instance()->MutedMusic();
    BattleResultsUI* results = Results();
    if (!m_PlayerVictory) {
        if (muted) PlaySfx(QRV::Audio::P_SfxID::Intro_Combat_Defeat);
        else PlayMusic(QRV::Audio::MusicID::Intro_Combat_Defeat);
        if (results) results->LauncheDefeatAnim();
        return;
    }
    if (muted) PlaySfx(QRV::Audio::P_SfxID::Intro_Combat_Victory);
    else PlayMusic(QRV::Audio::MusicID::Intro_Combat_Victory);
    // Without a transition controller the results are shown as for the battle context.
    const GameContext context = TransitionController::IsAlive() ? TransitionController::Instance()->CurrentGameContext() : GameContext::battle;
    if (results) results->LaunchVictoryAnim(context, TriggerBattle::Instance()->CachedCombatContext);
    // A defeat has returned above, so this reports only a bank that was won.
    if (TriggerBattle::Instance()->CachedCombatContext == DV::Model::CombatContext::localBankCombat && m_Analytics)
        if (const DV::Model::GameState* state = State(); state && state->BankState) m_Analytics->Event_BankUnlocked(*state->BankState);
}

// --- Cancel and return ---

void BattleSystem::KillStages() {
    // Stopping the stage leaves m_StageCompleted false, so the chain waiting on it could not go on
    // either.
    m_StageHandle.Stop();
    m_StageFlowHandle.Stop();
}

void BattleSystem::OnCancelBattle() {
    if (!m_Running) return;
    // The stages end before the return, because they use the arena that ReturnToBoard is about to
    // clean.
    KillStages();
    ReturnToBoard(true);
}

void BattleSystem::OnArenaLoadFailed() {
    if (!m_Running) return;
    Engine::Debug::LogError("[BATTLE] the arena did not load; the battle is cancelled");
    m_StageFailed = true;
    KillStages();
    ReturnToBoard(true);
}

// Works in two halves. The plan, the closing of the formation and the cleaning of the arena happen
// in the call itself; the cameras, the music, the end of the battle and the reset of the flags
// wait in `covered` until the transition runs it.
void BattleSystem::ReturnToBoard(bool cancelled) {
    TriggerBattle* entry = TriggerBattle::Instance();
    const DV::Model::GameState* state = State();
    auto config = DV::ServerMediation::ConfigMediationService::IsAlive() ? DV::ServerMediation::ConfigMediationService::Instance()->GetGameConfig()
                                                                          : nullptr;
    BattleReplay::ReturnInputs in;
    in.context = entry->CachedCombatContext;
    // A cancelled battle is never a win, whatever m_PlayerVictory holds.
    in.victory = !cancelled && m_PlayerVictory;
    in.skipGuardians = m_SkipGuardiansNextBattle;
    in.inTutorial = state && state->InFTUE;
    in.stage = state ? state->CurrentStageID : 0;
    // With no config the level is 0, and a stage of 0 is not below it, so the raid rule doesn't
    // apply. With a level of 3 and no game state, 0 < 3 sends the player to the board.
    in.raidUnlockedAtLevel = config ? config->RaidUnlockedAtLevel : 0;
    const BattleReplay::ReturnPlan plan = BattleReplay::PlanReturn(in);
    LastReturn = plan;
    // Kept in a member for `covered`, which may run long after this call has returned.
    m_GoToGuardians = plan.goToGuardians;
    // The request holds for one return, and PlanReturn has already used it.
    m_SkipGuardiansNextBattle = false;
    // A cancel or a failure leaves the formation open: its strip would cover the board.
    if (BattleFormation* formation = Formation(); formation && formation->isOpen) formation->Close();
    // Has to come before the transition, whose arenaGone condition waits for EnvSceneLoaded to
    // turn false.
    if (CapoArenaSystem* arena = Arena()) arena->CleanArena();
    Engine::Debug::Log(fmt::format("##### GameContextTransition WIN?: {0} wanBankRaid {1} winGateRaid {2}", in.victory, plan.wonRaidBank,
                                   plan.wonRaidGate));
    // The result is captured by value: `in` is gone when this runs later, and m_PlayerVictory is
    // reset inside.
    auto covered = [this, cancelled, victory = in.victory, life = std::weak_ptr<bool>(m_Life)] {
        if (life.expired()) return;
        if (auto* cameras = Cameras()) cameras->EnableCamBoard(nullptr);
        DV::Gestures::Gestures::EnableGestures();
        PlayMusic(InRaidMode() ? QRV::Audio::MusicID::Loop_Raid : QRV::Audio::MusicID::Loop_Board_Gameplay);
        OnBattleExit.Invoke();
        if (cancelled) TriggerBattle::Instance()->CancelBattle();
        else TriggerBattle::Instance()->BattleComplete(victory);
        DisableSystems();
        // Comes after DisableSystems, so the bank's defense opens with the battle's header and
        // panels already taken down.
        if (m_GoToGuardians) {
            using DV::ViewController::BankController;
            if (BankController::IsAlive()) BankController::Instance()->OpenBankDefense();
        }
        m_GoToGuardians = false;
        m_PlayerVictory = false;
        CombatEnd = false;
        // From here on a late cancel or load failure is ignored.
        m_Running = false;
        // Read again instead of using the state from the start of the call, since time has passed
        // and the battle has been closed in between. While InFTUE is set the protection stays on.
        const DV::Model::GameState* now = State();
        if (!(now && now->InFTUE) && DV::ViewController::ButtonProtectorController::IsAlive())
            DV::ViewController::ButtonProtectorController::Instance()->Unprotect();
    };
    auto arenaGone = [] { CapoArenaSystem* arena = Arena(); return !arena || !arena->EnvSceneLoaded; };
    // Without a controller there is no curtain to wait for: `covered` runs at once, before the
    // gauge and the raid events below.
    if (TransitionController::IsAlive())
        TransitionController::Instance()->GameContextTransition(plan.destination, TransitionStyle::Loading, covered, arenaGone, plan.phase);
    else
        covered();
    if (m_EventGauge) m_EventGauge->UpdatePoints_OnSpecific(true);
    if (plan.wonRaidBank) OnWinRaidBank.Invoke();
    if (plan.wonRaidGate) OnWinRaidGate.Invoke();
    // Cleared on each way out, or the next battle would pass its formation without waiting for the
    // player.
    m_ConfirmBattle = false;
}

void BattleSystem::DisableSystems() {
    if (BattleUI* header = Header()) header->Hide();
    if (CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->Clear();
    if (HPDeltas::IsAlive()) HPDeltas::Instance()->Clear();
    // The subscriptions end with the battle; Stage_InitSystems makes them anew for the next one.
    for (auto& undo : m_Unsubscribe) undo();
    m_Unsubscribe.clear();
}

// Only leaves a request that Stage_CraftLocalTeam reads and clears, so it has to be called before
// the formation opens.
void BattleSystem::HideBtnCloseBattle() { m_HideCancelNextOpen = true; }

// --- Effect operations ---

void BattleSystem::ShowEditable(bool localTeam, const DV::Model::CombatantState& combatant) {
    const int side = localTeam ? CapoArenaSystem::kPlayerTeam : CapoArenaSystem::kEnemyTeam;
    if (CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->UpdateCombatantState(side, combatant);
    // The team's stats are worked out again before the header reads them, or it would show the
    // totals from before the effect. The callers have already made sure that m_EditableTurn is
    // set.
    DV::ServerMediation::FormulaService::CalculateTeamStats(m_EditableTurn.get(), localTeam);
    if (BattleUI* header = Header()) header->UpdateTurn(*m_EditableTurn, false);
}

void BattleSystem::ApplyDamageToCapo(bool localTeam, const std::string& capoId, int damage) {
    if (!m_EditableTurn) return;
    DV::Model::CombatantState* c = BattleReplay::FindCombatant(*m_EditableTurn, localTeam, capoId);
    if (!c) return;
    // The capo's mods have their say first, so d and not `damage` is what comes off the HP and is
    // shown.
    const int d = BattleReplay::ConfrontDamageWithMods(*c, damage);
    // With 30 HP, a MaxHP of 100 and d = 45, 30 - 45 = -15 is clamped to 0, while the popped delta
    // still shows 45. The inner max keeps the upper bound from falling below 0, which std::clamp
    // doesn't allow.
    c->CurrentHP = std::clamp(c->CurrentHP - d, 0, std::max(c->MaxHP, 0));
    const int side = localTeam ? CapoArenaSystem::kPlayerTeam : CapoArenaSystem::kEnemyTeam;
    if (HPDeltas::IsAlive()) HPDeltas::Instance()->PopHPDelta(side, capoId, d, SkillEffect::damage);
    ShowEditable(localTeam, *c);
    if (c->CurrentHP == 0) {
        if (CapoArenaSystem* arena = Arena())
            if (Capo3d* figure = arena->GetCapo3d(side, capoId)) figure->PlayAnim_Faint();
        // Released after ShowEditable has shown the zero; a heal that revives the capo spawns a
        // new panel.
        if (CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->ReleaseCombatantUI(side, capoId);
    }
}

void BattleSystem::ApplyHealToCapo(bool localTeam, const std::string& capoId, int heal, int overflowTurns) {
    if (!m_EditableTurn) return;
    DV::Model::CombatantState* c = BattleReplay::FindCombatant(*m_EditableTurn, localTeam, capoId);
    if (!c) return;
    // Works on the combatant in place, so the refresh below already sees the new HP; the outcome
    // only says what to show and whether the capo came back.
    const BattleReplay::HealOutcome outcome = BattleReplay::Heal(*c, heal, overflowTurns);
    const int side = localTeam ? CapoArenaSystem::kPlayerTeam : CapoArenaSystem::kEnemyTeam;
    if (HPDeltas::IsAlive()) HPDeltas::Instance()->PopHPDelta(side, capoId, outcome.shown, SkillEffect::heal);
    // The panel went when the capo fell, so it is spawned again before ShowEditable updates it.
    if (outcome.revived && CombatantUIManager::IsAlive()) CombatantUIManager::Instance()->SpawnCombatantUI(side, *c);
    ShowEditable(localTeam, *c);
}

void BattleSystem::AddModToCapo(bool localTeam, DV::Model::SkillModType type, const std::string& capoId, int amount, int turns) {
    if (!m_EditableTurn) return;
    DV::Model::CombatantState* c = BattleReplay::FindCombatant(*m_EditableTurn, localTeam, capoId);
    if (!c) return;
    BattleReplay::AddMod(*c, type, amount, turns);
    // No delta pops for a mod, but the panel and the team's totals are still refreshed, as the mod
    // may change what they show.
    ShowEditable(localTeam, *c);
}

bool BattleSystem::ManualSequence() const {
#if DV_DEV_TOOLS
    return ENABLE_MANUAL_SEQUENCE;
#else
    // Without DV_DEV_TOOLS the loop never stops between turns, whatever the fields hold.
    return false;
#endif
}

bool BattleSystem::TakeContinue() {
    // Reads and clears in one call, so each signal is taken once.
    if (!DEBUG_CONTINUE) return false;
    DEBUG_CONTINUE = false;
    return true;
}

int BattleSystem::OverflowTurnsOf(const DV::Model::SkillState& skill) {
    using DV::ServerMediation::ConfigMediationService;
    if (!ConfigMediationService::IsAlive()) return 0;
    auto config = ConfigMediationService::Instance()->GetSkillConfig(skill.skillId);
    // The configured turns count only for an effect that overflows: 2 turns without `overflow`
    // give 0, as a missing service or config does.
    if (!config || !config->EffectConfig || !config->EffectConfig->overflow) return 0;
    return config->EffectConfig->turns;
}

// --- Formation and boost ---

bool BattleSystem::InFirstTimeTutorial() const {
    const DV::Model::GameState* state = State();
    return state && state->InFTUE;
}

bool BattleSystem::InRaidMode() const { return m_Raid && m_Raid->InRaidMode(); }

Ref<DV::Model::CombatBoostData> BattleSystem::PendingCombatBoost() const {
    // In a raid the raid's answer is final: when it has no boost, the one in the game state is not
    // used instead.
    if (InRaidMode()) return m_Raid->PendingCombatBoost();
    const DV::Model::GameState* state = State();
    return state ? state->PendingCombatBoost : nullptr;
}

void BattleSystem::OpenBoostOffer() {
    if (!m_BoostOffer) m_BoostOffer = Engine::Object::FindObjectOfType<PopUpBoost>(true);
    PopUpBoost* offer = m_BoostOffer.Get();
    if (!offer) {
        Engine::Debug::LogWarning("[Boost] no boost offer pop-up in the content");
        return;
    }
    // Set again at each opening. Raising OnBoostActivated is what spreads the boost, through the
    // subscription of Stage_InitSystems, so that stage must have run.
    offer->m_Activate = [this, life = std::weak_ptr<bool>(m_Life)](const DV::Model::CombatBoostData& boost) {
        if (!life.expired()) OnBoostActivated.Invoke(boost);
    };
    offer->Open();
}

void BattleSystem::OnBoostActive(const DV::Model::CombatBoostData& boost) {
    // Copied, because the header and CacheBoostData read it long after this call.
    m_CacheBoostData = boost;
    m_BoostActive = true;
    if (BattleUI* header = Header()) header->BoostActive(boost);
}

// The header over the staged arena: the arena's name, both sides' profiles and totals.
void BattleSystem::ShowHeader() {
    BattleUI* header = Header();
    if (!header) return;
    TriggerBattle* entry = TriggerBattle::Instance();
    BattleUI::BattleInfo info;
    if (const auto& tile = entry->m_CachedCombatTileConfig) {
        const std::string key(DV::Model::TextOrEmpty(tile->ContextKey));
        // Without a language service the raw key is shown.
        info.combatScenario = LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
    }
    using DV::Startup::ProfileController;
    if (ProfileController::IsAlive()) info.userProfile = ProfileController::Instance()->CachedProfile;
    const auto& guardians = entry->m_CachedGuardians;
    const CombatContext context = entry->CachedCombatContext;
    if (context == CombatContext::raidGateCombat || context == CombatContext::raidBankCombat) {
        // Raid battles show the raided player's profile; with no raid plugged in it stays null.
        info.enemyProfile = m_Raid ? m_Raid->TargetProfile() : nullptr;
    } else {
        // The first enemy's capo for a local battle, the last one (the boss) for a boss battle; none without a team.
        std::string avatar = "none";
        if (guardians && !guardians->empty()) {
            const auto& bot = context == CombatContext::bossCombat ? guardians->back() : guardians->front();
            if (bot && bot->CapoId) avatar = *bot->CapoId;
        }
        info.enemyProfile = std::make_shared<DV::Model::PlayerProfile>(avatar, std::string(BattleUI::KEY_ENEMY_TEAM), "none", "none");
    }
    // Hands out a pointer to the director's own copy, or null while no boost is active, so the
    // header must ask each time and not keep it.
    header->m_Boost = [this, life = std::weak_ptr<bool>(m_Life)]() -> const DV::Model::CombatBoostData* {
        return !life.expired() && m_BoostActive ? &m_CacheBoostData : nullptr;
    };
    // Counts at each call, so the number follows the formation, while the list passed to
    // SetTeamStats below is taken once.
    header->m_PlacedCount = [] { CapoArenaSystem* arena = Arena(); return arena ? static_cast<int>(arena->PlayerCaposInArena().size()) : 0; };
    if (guardians) header->SetTeamStats(guardians, true);
    std::vector<std::string> placed;
    if (CapoArenaSystem* arena = Arena())
        for (const auto& [capoId, cell] : arena->PlayerCaposInArena()) placed.push_back(capoId);
    header->SetTeamStats(placed, false);
    header->SetBattleInfo(info);
    // Opened last, when the callbacks, both teams' stats and the info are in place.
    header->Open();
}

Ref<DV::Model::CombatBoostData> BattleSystem::CacheBoostData() const {
    // Gives a copy that stays as it is when the end of the battle resets the cached boost; null
    // while none is active.
    return m_BoostActive ? std::make_shared<DV::Model::CombatBoostData>(m_CacheBoostData) : nullptr;
}
