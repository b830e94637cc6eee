/*
 * Runs the screen where the player arranges the guardians of the bank or the gate. Open checks its
 * needs and starts a routine that takes over the arena's capo bar, loads the arena and then shows
 * the window. Arena changes come back as events that update the combat power and the apply button.
 * Closing goes through a transition that sends the layout if it was applied, and the answer, or
 * null, runs the teardown. isOpenArena spans the whole visit, while m_Closing marks its last part,
 * in which edits and further close calls are ignored.
 */
#include "src/raid/defense/DefenseController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/board/cameras/CameraController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/defense/DefenseChange.h"
#include "src/tutorial/tips/TutorialService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::ViewController {

using ServerMediation::GameStateService;

namespace {

const Model::GameState* State() {
    return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
}

Cameras::CameraController* CameraHub() {
    return Cameras::CameraController::IsAlive() ? Cameras::CameraController::Instance() : nullptr;
}

void PlayMusic(QRV::Audio::MusicID music) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlayMusic(music, false, false, false);
}

void ShowCurrencyHud(bool show) {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->ShowUI(show);
}

void OfferTip(const std::string& key) {
    if (ServerMediation::TutorialService::IsAlive()) ServerMediation::TutorialService::Instance()->TryShowTutorial(key);
}

}  // namespace

// An arena assigned to this controller takes precedence; the singleton is the fallback. The result
// can be null, so callers check it.
CapoArenaSystem* DefenseController::Arena() const {
    if (m_Arena) return m_Arena;
    return CapoArenaSystem::IsAlive() ? CapoArenaSystem::Instance() : nullptr;
}

// Subscribes once however often it is called, which lets Open call it when the screen is requested
// before the component's own start.
void DefenseController::Start() {
    if (m_Started) return;
    m_Started = true;
    if (CapoArenaSystem* arena = Arena()) {
        // Kept so that OnDestroy removes the token from the arena that issued it, even if Arena()
        // would return a different one by then.
        m_JoinedArena = arena;
        m_ArenaToken = arena->OnArenaChange.Add(this, [this](const std::vector<std::string>& ids) { RefreshBtnApplyAndCombtPower(ids); });
        arena->OnArenaLoadFailed.Add(this, [this](CombatScenes) {
            // A failure reported while no screen is open, or while one is already closing, is
            // ignored, as the teardown is then done or on its way.
            if (isOpenArena && !m_Closing) Abort("the guardians arena failed to load");
        });
    }
    if (DefenseManagerUI* ui = defenseManagerUI.Get()) {
        ui->OnFinishEditGuardians.Add(this, [this](bool apply) { CloseGuardiansManagement(apply); });
        ui->OnReturn.Add(this, [this] { AllowCapoDrag(true); });
        // The capos stand still while the confirmation pop-up is up; returning from it allows
        // dragging again.
        ui->OnOpenConfirmPopUp.Add(this, [this] { AllowCapoDrag(false); });
    }
}

void DefenseController::OnDestroy() {
    if (CapoArenaSystem* arena = m_JoinedArena.Get(); arena && m_ArenaToken) arena->OnArenaChange.Remove(m_ArenaToken);
    if (m_UpgradeToken && Capos::CapoManagementController::IsAlive())
        Capos::CapoManagementController::Instance()->OnUpgradeDone.Remove(m_UpgradeToken);
    SingletonAsComponent<DefenseController>::OnDestroy();
}

bool DefenseController::IsOpen() const {
    DefenseManagerUI* ui = defenseManagerUI.Get();
    return isOpenArena && ui && ui->IsOpen();
}

// True means that opening has begun, not that the window is visible. A failure after this point is
// reported through OnGuardiansClosed with null.
bool DefenseController::Open(bool bank) {
    if (!m_Started) Start();
    if (isOpenArena) {
        Engine::Debug::LogWarning("[GUARDIANS] the guardians screen is already open");
        return false;
    }
    const Model::GameState* state = State();
    if (!state || !defenseManagerUI.Get() || !Arena()) {
        Engine::Debug::LogError("[GUARDIANS] no player state, window or arena: the guardians screen is not opened");
        return false;
    }
    m_BoardConfig = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(state->CurrentBoardID);
    isABank = bank;
    m_Closing = false;
    m_OpenHandle.Run(this, OpenRoutine(), Engine::RoutineMode::Replace);
    return true;
}

// Lends the arena this window's bar, or gives the earlier one back. The drag parts are connected
// again after either swap, because they have to follow the bar now in use.
void DefenseController::UseOwnBar(bool own) {
    CapoArenaSystem* arena = Arena();
    DefenseManagerUI* ui = defenseManagerUI.Get();
    if (!arena || !ui || !ui->m_Bar.Get()) return;
    if (own) {
        // The earlier bar is saved only if it is a different one; otherwise a second call with
        // true would overwrite it with our own bar and leave nothing to give back.
        if (arena->m_Capo2DController.Get() != ui->m_Bar.Get()) m_PreviousBar = arena->m_Capo2DController;
        arena->m_Capo2DController = ui->m_Bar;
    } else if (Capo2dController* previous = m_PreviousBar.Get()) {
        arena->m_Capo2DController = previous;
        m_PreviousBar = nullptr;
    }
    arena->ConnectDragParts();
}

// Prepares data and bar, stages the arena, and opens the window only after the scene has loaded.
// Open has checked window, arena and state just before, so they are used here without another
// test.
Engine::Routine DefenseController::OpenRoutine() {
    DefenseManagerUI* ui = defenseManagerUI.Get();
    CapoArenaSystem* arena = Arena();
    const Model::GameState* state = State();
    // The token test prevents a double subscription. Both ways of closing remove the handler and
    // reset the token to 0, so the next opening can subscribe again.
    if (Capos::CapoManagementController::IsAlive() && !m_UpgradeToken)
        m_UpgradeToken = Capos::CapoManagementController::Instance()->OnUpgradeDone.Add(this, [this] {
            if (DefenseManagerUI* screen = defenseManagerUI.Get()) screen->RefreshIcons();
        });
    // Set before the arena is requested, because the load failure handler and the wait below both
    // read it.
    isOpenArena = true;
    // False marks the next arena change as the first one, which is the placing of the saved
    // guardians and does not count as an edit.
    wasChanges = false;
    guardiansInBank = state->BankState ? DV::Raid::GuardianIds(state->BankState->Guardians) : std::vector<std::string>{};
    guardiansInGate = DV::Raid::GuardianIds(state->GateDefenses);
    allGuardiansInDefense = guardiansInBank;
    allGuardiansInDefense.insert(allGuardiansInDefense.end(), guardiansInGate.begin(), guardiansInGate.end());

    UseOwnBar(true);
    ui->CreateCaposUI(DV::Raid::CaposInOtherDefense(isABank, *state));
    ShowCurrencyHud(false);
    // Stays empty if the bank state, its tile configuration or the board configuration is missing;
    // an empty tile then aborts the opening just like an arena that cannot be created.
    std::string combatTile;
    if (isABank) {
        if (state->BankState && state->BankState->TileConfig) combatTile = Model::TextOrEmpty(state->BankState->TileConfig->CombatTileID);
    } else if (m_BoardConfig) {
        combatTile = Model::TextOrEmpty(m_BoardConfig->GateId);
    }
    if (combatTile.empty() ||
        !arena->CreateGuardiansArena(isABank ? CombatScenes::CombatEnv_Bank : CombatScenes::CombatEnv_Gate, combatTile, isABank)) {
        Abort(fmt::format("no arena for the {} (combat tile \"{}\")", isABank ? "bank" : "gate", combatTile));
        co_return;
    }
    // Also ends when the screen is closed during loading; the check after it then stops the
    // routine before a window opens over an arena that is gone.
    co_await Engine::Wait::Until([this] { CapoArenaSystem* staged = Arena(); return !isOpenArena || (staged && staged->EnvSceneLoaded); });
    if (!isOpenArena) co_return;

    ui->Open(nullptr);
    // A tip shown over the screen takes its input until it is tapped away.
    OfferTip(isABank ? "ft_bank_defense" : "ft_gate_defense");
    co_await Engine::Wait::Seconds(kOpenSettle);

    ui->SetInitialPosition();
    if (Cameras::CameraController* cameras = CameraHub()) {
        cameras->EnableCamGuardians();
        cameras->LayerMaskRestore();
    }
    PlayMusic(QRV::Audio::MusicID::Intro_Combat);
    // Taken last, when the arena is loaded and has had time to settle; these cells are the
    // baseline for telling whether a capo was moved.
    initialPositions = CurrentCells();
}

// Cells come in the arena's own order, and the comparison with the baseline relies on that order.
std::vector<Engine::Vector2Int> DefenseController::CurrentCells() const {
    std::vector<Engine::Vector2Int> cells;
    if (CapoArenaSystem* arena = Arena())
        for (const auto& [id, cell] : arena->PlayerCaposInArena()) cells.push_back(cell);
    return cells;
}

void DefenseController::AllowCapoDrag(bool allow) {
    if (CapoArenaSystem* arena = Arena()) arena->AllowCapo3DDrag = allow;
    if (Cameras::CameraController* cameras = CameraHub()) cameras->SetCameraOutliner(allow);
}

// Handles each arena change. On the first call wasChanges is false, so the apply button stays off;
// if a capo is then moved to another cell, the second call finds equal ids but different cells and
// turns it on.
void DefenseController::RefreshBtnApplyAndCombtPower(const std::vector<std::string>& caposInArena) {
    if (!isOpenArena || m_Closing) return;
    DefenseManagerUI* ui = defenseManagerUI.Get();
    if (!ui) return;
    ui->UpdateCombatPower(ServerMediation::FormulaService::GetCombatPower(caposInArena, false));
    const bool changed = DV::Raid::GuardiansChanged(!wasChanges, caposInArena, isABank ? guardiansInBank : guardiansInGate, CurrentCells(),
                                                    initialPositions);
    ui->EnableApplyButton(changed);
    // Set after the comparison; set earlier, the placing of the saved guardians would already be
    // compared as an edit.
    wasChanges = true;
}

// Stops a running opening and all editing at once, but leaves the teardown to the answer handler.
// isOpenArena therefore stays true for now, and m_Closing is what rejects a second call.
void DefenseController::CloseGuardiansManagement(bool changed) {
    if (!isOpenArena || m_Closing) return;
    m_Closing = true;
    wasChanges = false;
    m_OpenHandle.Stop();
    if (m_UpgradeToken && Capos::CapoManagementController::IsAlive())
        Capos::CapoManagementController::Instance()->OnUpgradeDone.Remove(m_UpgradeToken);
    m_UpgradeToken = 0;
    AllowCapoDrag(false);
    Engine::Ref<DefenseController> self(this);
    // Handed to the transition as a callback, or called directly if there is no transition
    // controller. It checks its reference first, because the controller may be gone by then.
    auto covered = [self, changed] {
        DefenseController* controller = self.Get();
        if (!controller) return;
        CapoArenaSystem* arena = controller->Arena();
        // Only an applied layout goes to the server. Otherwise the answer handler is called right
        // away with null, so both cases share one teardown.
        if (changed && arena) {
            Model::RefList<Model::LayoutCapo> layout = std::vector<Model::Ref<Model::LayoutCapo>>{};
            for (auto& entry : arena->GetGuardiansInArena()) layout->push_back(std::make_shared<Model::LayoutCapo>(std::move(entry)));
            const Model::PlaceType place = controller->isABank ? Model::PlaceType::bank : Model::PlaceType::gate;
            ++controller->m_Requests;
            ServerMediation::ClientAPIService::Instance()->SetDefenses(layout, place, [self](Model::Ref<Model::SetDefenseResponse> answer) {
                if (DefenseController* live = self.Get()) live->ResponseCommandSetGuardians(std::move(answer));
            });
        } else {
            controller->ResponseCommandSetGuardians(nullptr);
        }
        // Runs without waiting for the server's answer, so the currency display and board music
        // are back while the request may still be pending.
        ShowCurrencyHud(true);
        PlayMusic(QRV::Audio::MusicID::Loop_Board_Gameplay);
    };
    // The curtain stays down until the answer has been handled and the arena is gone.
    auto done = [self] {
        DefenseController* controller = self.Get();
        // A destroyed controller counts as finished, otherwise the transition would wait for a
        // flag that nobody can clear.
        return !controller || !controller->isOpenArena;
    };
    if (TransitionController::IsAlive()) {
        TransitionController::Instance()->GameContextTransition(GameContext::board, TransitionStyle::Loading, covered, done);
    } else {
        covered();
    }
}

// The shared teardown after an applied or a discarded edit. The arena is cleaned before the
// earlier bar returns, and the flags are cleared after that, since a false isOpenArena is what
// lets the curtain rise.
void DefenseController::ResponseCommandSetGuardians(Model::Ref<Model::SetDefenseResponse> answer) {
    DefenseManagerUI* ui = defenseManagerUI.Get();
    if (ui) ui->Close();
    const Model::GameState* state = State();
    // Reported only for a bank whose layout the server answered; a discarded edit arrives here
    // with a null answer.
    if (answer && isABank && state && state->BankState && ServerMediation::AnalyticsMediationService::IsAlive())
        ServerMediation::AnalyticsMediationService::Instance()->Event_BankManaged(*state->BankState);
    if (Cameras::CameraController* cameras = CameraHub()) cameras->EnableCamBoard(nullptr);
    if (CapoArenaSystem* arena = Arena()) arena->CleanArena();
    if (ui) ui->Clean();
    UseOwnBar(false);
    isOpenArena = false;
    m_Closing = false;
    if (!isABank) OfferTip("ft_leave_defense");
    // Invoked last, with the flags already cleared, so a listener may open the screen again. The
    // raw pointer is owned by this call's argument, so a listener must not keep it.
    OnGuardiansClosed.Invoke(answer.get());
}

// Closes a failed opening directly, without a transition or a request to the server. It also
// brings back the currency display, which the opening routine had hidden and the normal way
// restores in its callback.
void DefenseController::Abort(const std::string& why) {
    Engine::Debug::LogError(fmt::format("[GUARDIANS] {}; the guardians screen closes", why));
    m_OpenHandle.Stop();
    if (m_UpgradeToken && Capos::CapoManagementController::IsAlive())
        Capos::CapoManagementController::Instance()->OnUpgradeDone.Remove(m_UpgradeToken);
    m_UpgradeToken = 0;
    if (DefenseManagerUI* ui = defenseManagerUI.Get()) {
        // The failure may come before the window was opened, so it is closed only if it is not
        // closed already; Clean runs in both cases, because the capo icons are created earlier.
        if (!ui->IsClosed()) ui->Close();
        ui->Clean();
    }
    if (CapoArenaSystem* arena = Arena()) arena->CleanArena();
    UseOwnBar(false);
    ShowCurrencyHud(true);
    isOpenArena = false;
    wasChanges = false;
    OnGuardiansClosed.Invoke(nullptr);
}

}  // namespace DV::ViewController
