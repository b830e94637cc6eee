/*
 * Runs the end of a board, from the boss to the loading of the next board. Changes of game state
 * and of context both lead to ShowCompletedBoardUI, which picks the step from the boss status:
 * spawn the boss, or open a pop-up once it is killed. The button then starts NextBoardSequence,
 * which puts up the blocker, closes the pop-up and asks for the board; Handle_OnNextBoardLoaded
 * reloads and lifts the blocker. Boss attacks take their own path through the context queue.
 * CustomAwake, CustomStart and Clean are called by the hooks registered at the end, and the
 * subscriptions live from CustomStart to Clean.
 */
#include "src/board/completion/BoardCompletedController.h"

#include <fmt/format.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/board/boss/BoardBossController.h"
#include "src/board/boss/BossRules.h"
#include "src/board/completion/CompletionRules.h"
#include "src/board/completion/CompletionSeams.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/token/TokenController.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/reset/ResetManager.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/popups/WindowController.h"
#include "src/ui/queue/ContextQueueService.h"

namespace DV::ViewController {

namespace {

using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

// Neither pointer is owned here. Null means that nobody is told about the next board, and a
// listener that goes away has to be unset first.
INextBoardListener* g_Bundles = nullptr;
INextBoardListener* g_DailyOffers = nullptr;

// Null while the state service is not alive, so callers must check the result.
Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

void PlaySfx(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

// A full-screen window (the menu's) is on screen, or a new capo's presentation is under way.
bool AWindowOpen() {
    if (WindowController::IsAlive() && WindowController::Instance()->aWindowOpen()) return true;
    if (!CapoUnlockController::IsAlive()) return false;
    const CapoUnlockController* unlock = CapoUnlockController::Instance();
    return unlock->newCapo && !unlock->done;
}

bool ResetUnderWay() {
    if (Startup::ResetManager::IsAlive() && Startup::ResetManager::Instance()->Waiting()) return true;
    // A fatal dialog is open: its button resets the game.
    return ServerCom::ServerComService::IsAlive() && ServerCom::ServerComService::Instance()->ErrorService().GameAboutToReset();
}

}  // namespace

void SetBundleService(INextBoardListener* bundles) { g_Bundles = bundles; }
void SetDailyOfferService(INextBoardListener* dailyOffers) { g_DailyOffers = dailyOffers; }
INextBoardListener* BundleService() { return g_Bundles; }
INextBoardListener* DailyOfferService() { return g_DailyOffers; }

void BoardCompletedController::Awake() {
    SingletonAsComponent::Awake();
    // The callback of LoadNextBoard holds this weakly. Once the controller is gone the pointer has
    // expired, and a late answer is dropped before it touches a dead object.
    m_Life = std::make_shared<bool>(true);
    m_Removers.clear();
    m_BossController = std::make_shared<BossOnBoardController>(m_BossScaleFactor);
    m_BossController->SetOwner(this);
    if (m_Identifier.empty()) m_Identifier = GetName();
    if (GoToNextBoardUIController* button = m_GoToNextBoardUI.Get()) button->OnButton = [this] { OnButtonTaskFees(); };
}

void BoardCompletedController::OnDestroy() {
    // The listeners capture this, so they have to leave their events before the object goes.
    RemoveSubscriptions();
    SingletonAsComponent::OnDestroy();
}

GameContext BoardCompletedController::CurrentContext() {
    // Without a transition controller the board counts as the current context, so the completion
    // screens still work.
    return TransitionController::IsAlive() ? TransitionController::Instance()->CurrentGameContext() : GameContext::board;
}

void BoardCompletedController::CustomAwake() {
    if (PopUpBoardCompleted* popUp = popUp_BoardCompleted.Get()) {
        // The button to the next board appears only when the pop-up has finished its entrance. The
        // reference is read again at that moment, as the button may be gone by then.
        popUp->OnEndPopIn = [this] {
            if (GoToNextBoardUIController* button = m_GoToNextBoardUI.Get()) button->Open();
        };
    }
}

void BoardCompletedController::CustomStart() {
    doneAnim = goingToNextBoard = false;
    SetInteraction_AllBtns(true);
    // A second start without a Clean in between would otherwise subscribe every handler twice.
    RemoveSubscriptions();
    // An event's owner may be gone first when the scene is torn down: only a living one is told.
    auto add = [this](auto& event, auto listener, std::function<bool()> alive) {
        // The events have different listener signatures. Wrapping the event's address and token in
        // a plain function lets one list hold the removers for all of them.
        auto* target = &event;
        const Engine::EventToken token = event.Add(std::move(listener));
        m_Removers.push_back([target, token, alive = std::move(alive)] {
            if (alive()) target->Remove(token);
        });
    };
    const std::function<bool()> transitions = [] { return TransitionController::IsAlive(); };
    if (GameStateService::IsAlive() && GameStateService::Instance()->Container()) {
        auto* container = GameStateService::Instance()->Container();
        // The service being alive is not enough: if it holds another container by now, the
        // remembered event belongs to the old one and must not be touched.
        const std::function<bool()> state = [container] {
            return GameStateService::IsAlive() && GameStateService::Instance()->Container() == container;
        };
        add(container->OnGameStateChanged, [this] { Handle_OnGameStateChanged(); }, state);
        add(TransitionController::Instance()->OnChangeGameContext, [this](GameContext context) { Handle_OnChangeGameContext(context); }, transitions);
        add(container->OnBuildingsBossDestroyed, [this] { Handle_OnBossAttack(); }, state);
    } else {
        // Without a game state container, context changes are still followed, but state changes
        // and boss attacks are not.
        add(TransitionController::Instance()->OnChangeGameContext, [this](GameContext context) { Handle_OnChangeGameContext(context); }, transitions);
    }
    add(Construction::BoardCreator::Instance()->OnBoardCreated, [this] { Handle_OnBoardCreated(); },
        [] { return Construction::BoardCreator::IsAlive(); });
    add(Token::TokenController::Instance()->OnPass, [this](Engine::Transform* tile) { Handle_OnPass(tile); },
        [] { return Token::TokenController::IsAlive(); });
    add(Token::TokenController::Instance()->OnLand, [this] { Handle_OnLand(); }, [] { return Token::TokenController::IsAlive(); });
    // The events report later changes only, so the state as it is now is shown once by hand.
    Handle_OnGameStateChanged();
}

void BoardCompletedController::RemoveSubscriptions() {
    // Clearing the list afterwards means each remover runs once, so Clean followed by OnDestroy
    // does no harm.
    for (auto& remove : m_Removers) remove();
    m_Removers.clear();
}

void BoardCompletedController::Clean() {
    if (GoToNextBoardUIController* button = m_GoToNextBoardUI.Get()) button->Hide();
    // NextBoardSequence raises this flag and does not lower it itself; a flag left up would block
    // the button and the completion pop-up on the following board.
    goingToNextBoard = false;
    if (BossFightUIController* panel = m_BossFightUI.Get()) panel->Hide();
    RemoveSubscriptions();
    if (m_BossController) m_BossController->Clean();
}

void BoardCompletedController::Handle_OnGameStateChanged() {
    const GameContext context = CurrentContext();
    Engine::Debug::LogVerbose(fmt::format("BOSS Handle_OnGameStateChanged: {0}", GameContextName(context)));
    // Outside the board only the panel is hidden. Nothing is lost by returning, because the change
    // back to the board context runs ShowCompletedBoardUI again.
    if (context != GameContext::board) {
        if (BossFightUIController* panel = m_BossFightUI.Get()) panel->Hide();
        return;
    }
    ShowCompletedBoardUI();
}

void BoardCompletedController::Handle_OnChangeGameContext(GameContext context) {
    Engine::Debug::LogVerbose(fmt::format("BOSS Handle_OnChangeGameContext: {0}", GameContextName(context)));
    // Uses the context that came with the event, so the result does not depend on when
    // CurrentGameContext itself changes.
    if (context != GameContext::board) {
        if (BossFightUIController* panel = m_BossFightUI.Get()) panel->Hide();
        return;
    }
    ShowCompletedBoardUI();
}

// Runs on every state change and every return to the board, often with nothing new to show. Each
// branch therefore checks that its boss or pop-up is not there already.
void BoardCompletedController::ShowCompletedBoardUI() {
    using Model::BossStatus;
    Engine::Debug::Log("BOSSFIGHT: ShowCompletedBoardUI ....");
    const Model::GameState* state = State();
    BossFightUIController* panel = m_BossFightUI.Get();
    // A missing state is treated like unfinished tasks: the panel shows notready, and neither the
    // boss nor a pop-up is started.
    if (!state || !state->AreAllTasksCompleted()) {
        if (panel) panel->SetStatus(BossStatus::notready);
        return;
    }
    Engine::Debug::Log("BOSSFIGHT: ShowCompletedBoardUI -> AreAllTasksCompleted");
    const auto& boards = ConfigMediationService::Instance()->BoardConfig();
    // Without a board configuration or a current board id this is false, and a killed boss then
    // leads to the ordinary completion pop-up.
    const bool lastBoard = boards && state->CurrentBoardID && IsLastBoard(*state->CurrentBoardID, *boards);
    Engine::Debug::Log(fmt::format("BOSSFIGHT: ShowCompletedBoardUI -> Is Last Board = {0}", lastBoard ? "True" : "False"));
    currentBossStatus = ParseBossStatus(state->BossStatus ? std::string_view(*state->BossStatus) : std::string_view());
    if (panel) panel->SetStatus(currentBossStatus);
    switch (currentBossStatus) {
        case BossStatus::ready:
        case BossStatus::survived:
            // A boss that survived is put back just like one that is ready, for instance after the
            // board was cleaned, unless it is still standing there.
            if (m_BossController && !m_BossController->bossInBoard) m_BossController->TrySpawnBoardBoss();
            break;
        case BossStatus::killed:
            if (lastBoard) {
                PopupNoMoreContent* last = popUp_NoMoreContent.Get();
                if (last && !last->isOpen && !last->Showed) last->Open();
            } else if (!IsVisibleBtnNextBoard() && !goingToNextBoard) {
                PopUpBoardCompleted* popUp = popUp_BoardCompleted.Get();
                // The pop-up counts as taken care of when it is queued, open, or waiting in
                // OpenBoardCompleted. Without the last check, each state change behind an open
                // window would ask for it again.
                if (popUp && !popUp->IsQueued() && !popUp->IsOpen() && !m_OpenCompleted.IsRunning()) {
                    if (AWindowOpen()) {
                        // The sound is left to the routine, so that it plays together with the
                        // pop-up and not under the window.
                        m_OpenCompleted.Run(this, OpenBoardCompleted(), Engine::RoutineMode::Keep);
                    } else {
                        PlaySfx(QRV::Audio::P_SfxID::BOARD_COMPLETE_STING);
                        popUp->Open();
                    }
                }
            }
            break;
        case BossStatus::notready: break;
    }
}

Engine::Routine BoardCompletedController::OpenBoardCompleted() {
    co_await Engine::Wait::Until([] { return !AWindowOpen(); });
    PopUpBoardCompleted* popUp = popUp_BoardCompleted.Get();
    // The wait can last many frames, and the pop-up may have been opened or the next board begun
    // meanwhile, so the conditions are tested again.
    if (!popUp || popUp->IsQueued() || popUp->IsOpen() || goingToNextBoard) co_return;
    PlaySfx(QRV::Audio::P_SfxID::BOARD_COMPLETE_STING);
    popUp->Open();
}

void BoardCompletedController::OnButtonTaskFees() {
    // Both checks are needed: the routine ends as soon as the request is sent, while
    // goingToNextBoard stays up until the board is cleaned or started again. A second tap during
    // the request is thus ignored.
    if (goingToNextBoard || m_NextBoard.IsRunning()) return;
    PlaySfx(QRV::Audio::P_SfxID::BOARD_COMPLETE);
    m_NextBoard.Run(this, NextBoardSequence(), Engine::RoutineMode::Keep);
}

void BoardCompletedController::OnButtonNextBoard() { OnButtonTaskFees(); }

Engine::Routine BoardCompletedController::NextBoardSequence() {
    if (GoToNextBoardUIController* button = m_GoToNextBoardUI.Get()) button->Hide();
    goingToNextBoard = true;
    // A dice roll under way keeps its own blocker until its move ends: one blocker at a time. The
    // blocker goes on before the pop-up closes, so that no roll starts while the board changes.
    co_await Engine::Wait::Until([] { return !ButtonProtectorController::IsAlive() || !ButtonProtectorController::Instance()->isProtecting(); });
    // Stays on past the end of this routine. Handle_OnNextBoardLoaded takes it off on both of its
    // ways out.
    ButtonProtectorController::Instance()->Protect();
    if (PopUpBoardCompleted* popUp = popUp_BoardCompleted.Get()) {
        popUp->Close();
        Engine::Ref<PopUpBoardCompleted> kept(popUp);
        // A pop-up that is destroyed instead of closed also ends the wait; otherwise the sequence
        // would hang with the blocker on.
        co_await Engine::Wait::Until([kept] { return !kept || kept.Get()->IsClosed(); });
    }
    doneAnim = true;
    ServerMediation::ClientAPIService::Instance()->LoadNextBoard([this, life = std::weak_ptr<bool>(m_Life)] {
        if (life.expired()) return;
        Handle_OnNextBoardLoaded();
    });
}

void BoardCompletedController::Handle_OnNextBoardLoaded() {
    if (ResetUnderWay()) {
        // The reset cleans and builds the board again itself.
        Engine::Debug::LogWarning("BOSSFIGHT: the next board came back empty while the game resets: no reload");
        // The blocker has to come off here too, although nothing is loaded and the listeners are
        // not told.
        ButtonProtectorController::Instance()->Unprotect();
        return;
    }
    // LoadBoard is called while input is still blocked, and the bundle and daily offer listeners
    // hear of the new board only after that call.
    Pipeline::BoardReset::Instance()->LoadBoard(false);
    ButtonProtectorController::Instance()->Unprotect();
    if (g_Bundles) g_Bundles->OnNextBoardLoaded();
    if (g_DailyOffers) g_DailyOffers->OnNextBoardLoaded();
}

// --- Boss ---

void BoardCompletedController::Handle_OnBoardCreated() {
    if (m_BossController) m_BossController->GetData();
}

void BoardCompletedController::Handle_OnPass(Engine::Transform* tile) {
    if (m_BossController) m_BossController->UpdateBossRotation(tile);
}

void BoardCompletedController::Handle_OnBossAttack() {
    // Lowered before queueing, so that BossAttack waits for the coming landing and not for a flag
    // left up by an earlier move.
    endTokenMove = false;
    m_Priority = ::DeployPriority::High;
    m_Context = GameContext::board;
    // This object is itself the queued item, so its priority and context are set before it goes
    // in.
    ContextQueueService::Instance()->Enqueue(this);
}

void BoardCompletedController::OnDequeue(std::function<void()> done) {
    // Kept until the end of BossAttack, which calls it to report that the visuals are over.
    OnFinishVisuals = std::move(done);
    m_Attack.Run(this, BossAttack(), Engine::RoutineMode::Queue);
}

Engine::Routine BoardCompletedController::BossAttack() {
    // The attack may leave the queue while the token is still moving; the buildings must not break
    // before it has landed.
    co_await Engine::Wait::Until([this] { return endTokenMove; });
    Engine::Debug::Log("BOSSFIGHT: boss attack after the landing");
    // At the routine's own scope: a shared local of a nested block was destroyed twice by the compiler's
    // coroutine frame (seen under the address sanitizer).
    auto attacked = std::make_shared<bool>(true);
    if (m_BossController && m_BossController->bossInBoard) {
        *attacked = false;
        // The flag is already false at this point, so a callback that fires at once is not
        // overwritten. Without a boss on the board it stays true, and the wait below ends
        // directly.
        m_BossController->BossDestroyBuildings([attacked] { *attacked = true; });
    }
    auto attackPlayed = Engine::Wait::Until([attacked] { return *attacked; });
    co_await attackPlayed;
    Engine::Debug::Log("BOSSFIGHT: boss attack: the buildings break");
    BoardBossController::Instance()->BuildingDestroy();
    // Leaves the breaking buildings half a second on screen before the end is reported.
    co_await Engine::Wait::Seconds(0.5f);
    // Empties the member before the call, so that a callback which leads to another OnDequeue can
    // store its own function without losing it.
    std::function<void()> done = std::exchange(OnFinishVisuals, nullptr);
    if (done) done();
}

void BoardCompletedController::ShowBossBoard() {
    if (!m_BossController) return;
    // The boss's data is fetched before the spawn. Unlike ShowCompletedBoardUI, this path looks
    // neither at the tasks nor at the boss status.
    m_BossController->GetData();
    m_BossController->TrySpawnBoardBoss();
}

void BoardCompletedController::CleanBoss() {
    if (m_BossController) m_BossController->Clean();
}

Engine::RectTransform* BoardCompletedController::GetBossFightTransform() const {
    const BossFightUIController* panel = m_BossFightUI.Get();
    // Null without a panel, so the caller has to check.
    return panel ? panel->BossBtnRectTransform() : nullptr;
}

// --- Tutorial switches ---

void BoardCompletedController::SetInteraction_AllBtns(bool interactable) {
    if (GoToNextBoardUIController* button = m_GoToNextBoardUI.Get()) button->SetInteraction_AllBtns(interactable);
}

void BoardCompletedController::SetInteraction_BossFight(bool interactable) {
    if (BossFightUIController* panel = m_BossFightUI.Get()) panel->SetInteraction(interactable);
}

void BoardCompletedController::Show_BossFightUI(bool show) {
    if (BossFightUIController* panel = m_BossFightUI.Get()) panel->ShowUI(show);
}

bool BoardCompletedController::IsVisibleBtnNextBoard() const {
    const GoToNextBoardUIController* button = m_GoToNextBoardUI.Get();
    return button && button->visible;
}

// --- Pipeline registration ---

bool BringUpBoardEnd() {
    // Tries the cheapest way first: a living controller, then one placed in the scene, then a new
    // one from the template. False means the board has to do without.
    if (BoardCompletedController::IsAlive()) return true;
    if (Engine::Object::FindObjectOfType<BoardCompletedController>()) {
        BoardCompletedController::Instance();  // the one of the scene
        return true;
    }
    constexpr const char* kTemplate = "ui/completion/BoardEnd";
    // Content without the template is an accepted case and gives a warning; a template that exists
    // but cannot be built is logged as an error.
    if (!Engine::Catalogue::HasTemplate(kTemplate)) {
        Engine::Debug::LogWarning("The content has no board end: the board goes on without its boss and completion screens");
        return false;
    }
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(kTemplate, &error);
    if (!original) {
        Engine::Debug::LogError("The board end cannot be built: " + error);
        return false;
    }
    Engine::Object::Instantiate(original);
    BoardCompletedController::Instance();
    return BoardCompletedController::IsAlive();
}

void RegisterBoardCompletedHooks() {
    auto* reset = Pipeline::BoardReset::Instance();
    reset->Register("BoardCompletedController",
                    {.awake = [] {
                         // The controller is brought up on each awake, so one that is gone is made
                         // again. Start and clean only look for a living one, since bringing it up
                         // may have failed.
                         if (BringUpBoardEnd()) BoardCompletedController::Instance()->CustomAwake();
                     },
                     .start = [] {
                         if (BoardCompletedController::IsAlive()) BoardCompletedController::Instance()->CustomStart();
                     },
                     .clean = [] {
                         if (BoardCompletedController::IsAlive()) BoardCompletedController::Instance()->Clean();
                     },
                     .controller = &Pipeline::LiveController<BoardCompletedController>});
}

}  // namespace DV::ViewController
