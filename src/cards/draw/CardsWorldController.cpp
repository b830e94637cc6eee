/*
 * Starts a card draw when the token lands on a Club tile and plays its stages on the deck, the
 * card in front of the camera and the card face. A landing enters the context queue; once
 * dequeued, the draw goes to CardsSystem, which calls back into the Run methods one stage at a
 * time. The stages share one routine handle, m_Callback and cardIsPlaying, which also opens the
 * skip gesture. The closing flight or discard goes through FinishVisual, which frees the queue for
 * the next entry.
 */
#include "src/cards/draw/CardsWorldController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/routines/Wait.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tiles/TileController.h"
#include "src/board/token/TokenController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/queue/ContextQueueService.h"

namespace DV::Cards {

namespace {

using QRV::Audio::P_SfxID;

void Sfx(P_SfxID id) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id, 1.0f);
}

void ShowBoardUI(bool shown) {
    using ViewController::DiceController;
    using ViewController::TaskController;
    if (TaskController::IsAlive()) shown ? TaskController::Instance()->ShowUI() : TaskController::Instance()->HideUI();
    if (DiceController::IsAlive()) shown ? DiceController::Instance()->ShowUI() : DiceController::Instance()->HideUI();
}

}  // namespace

// --- Hooks ---

void CardsWorldController::CustomAwake() {
    Token::TokenController* token = Token::TokenController::Instance();
    // Removing the old token first keeps a repeated awake from subscribing twice, which would
    // queue two draws for one landing.
    token->OnLand.Remove(m_LandToken);
    m_LandToken = token->OnLand.Add(this, [this] { CheckMustPlay(); });
    if (!m_ContextToken && TransitionController::IsAlive())
        m_ContextToken = TransitionController::Instance()->OnChangeGameContext.Add(this, [this](GameContext c) { ShowDeckInContext(c); });
}

void CardsWorldController::CustomStart() {
    cardConfigs = ServerMediation::ConfigMediationService::Instance()->CardConfig();
}

void CardsWorldController::Clean() {
    // The singletons may already be gone at teardown, hence the checks. Zeroing m_ContextToken
    // matters beyond tidiness: CustomAwake subscribes to context changes only while it is zero.
    if (Token::TokenController::IsAlive()) Token::TokenController::Instance()->OnLand.Remove(m_LandToken);
    m_LandToken = 0;
    if (m_ContextToken && TransitionController::IsAlive()) TransitionController::Instance()->OnChangeGameContext.Remove(m_ContextToken);
    m_ContextToken = 0;
}

// The deck stands on the board: a battle's arena takes the screen without it.
void CardsWorldController::ShowDeckInContext(GameContext context) {
    if (!cardsDeck) return;
    // Both conditions are needed: leaving a battle must not bring up a deck that PutDeckInScene
    // decided to keep off this board.
    cardsDeck->GetGameObject()->SetActive(m_DeckOnBoard && !IsBattleContext(context));
}

// --- Trigger and queue ---

void CardsWorldController::CheckMustPlay() {
    if (PlayerInRaid()) return;
    if (!TransitionController::IsAlive() || TransitionController::Instance()->CurrentGameContext() != GameContext::board) return;
    if (!ViewController::TileController::IsAlive()) return;
    if (ViewController::TileController::Instance()->GetPlayerTileType() != Model::TileType::Club) return;
    ContextQueueService::Instance()->Enqueue(this);
}

void CardsWorldController::OnDequeue(std::function<void()> done) {
    // Stored before the draw starts, because PlayCardGotten can fail within the call and release
    // the queue at once; stored later, the release would find nothing and the queue would stay
    // held.
    OnFinishVisual = std::move(done);
    CardsSystem::Instance()->PlayCardGotten(nullptr);
}

void CardsWorldController::ReleaseQueue() {
    // Emptied before the call, so a second release does nothing and a draw started from inside
    // `done` keeps its own callback.
    auto done = std::move(OnFinishVisual);
    OnFinishVisual = nullptr;
    if (done) done();
}

// --- Skip gesture ---

void CardsWorldController::Update() {
    if (!cardIsPlaying || !Engine::Input::PrimaryPressedThisFrame()) return;
    const double now = Engine::Time::UnscaledTime();
    // Two presses within tapThreshold make a skip. With a threshold of 0.3, presses at 10.0 and
    // 10.2 skip, while 10.0 and 10.6 do not. Unscaled time keeps the gesture the same at any game
    // speed. The time is stored after a skip too, so a quick third press skips again.
    if (now - timeOfLastTap <= tapThreshold) Skip();
    timeOfLastTap = now;
}

void CardsWorldController::ApplySpeed(float speed) {
    animSpeedFactor = speed;
    if (cardsDeck) cardsDeck->RefreshPlaybackSpeed(speed);
    if (cardsUI) cardsUI->RefreshPlaybackSpeed(speed);
    if (cardsFrontOfCam) cardsFrontOfCam->RefreshPlaybackSpeed(speed);
}

// A missing part counts as done, so a wait ends when its object is absent or disappears in the
// middle of a clip.
bool CardsWorldController::PartDone(Part part) const {
    switch (part) {
        case Part::Deck: return !cardsDeck || cardsDeck->animationDone;
        case Part::FrontOfCam: return !cardsFrontOfCam || cardsFrontOfCam->animationDone;
        case Part::Face: return !cardsUI || cardsUI->animationDone;
    }
    return true;
}

// The predicate captures only plain values: what a co_await holds must be trivially copyable here.
Engine::Wait::Awaiter CardsWorldController::WaitClip(Part part, float seconds, const char* what) {
    // The deadline is fixed here in scaled time: a 1.2 s clip begun at 10.0 may run until 11.2
    // plus the grace, and a paused game does not use it up. `what` is kept as a bare pointer, so
    // it must outlive the wait; the callers pass string literals.
    const double until = Engine::Time::ScaledTime() + seconds + kClipGraceSeconds;
    return Engine::Wait::Until([this, part, until, seconds, what] {
        if (PartDone(part)) return true;
        if (Engine::Time::ScaledTime() < until) return false;
        Engine::Debug::LogError(fmt::format("[Cards] the {0} clip did not end within {1:.2f} s; the draw goes on", what,
                                            seconds + kClipGraceSeconds));
        return true;
    });
}

// --- Stages ---

void CardsWorldController::RunCardObtained(std::function<void()> callback) {
    // This pattern serves all the Run methods. The lambda captures nothing and takes its data as
    // parameters, because parameters are kept in the coroutine's frame while captures would die
    // with the temporary lambda. m_Callback is set inside the routine, not at the call, so a stage
    // queued behind a running one does not replace the callback that one still has to make.
    handlePlayCard.Run(this, [](CardsWorldController* self, std::function<void()> cb) -> Engine::Routine {
        self->m_Callback = std::move(cb);
        co_await self->DeckToFrontOfCam();
    }(this, std::move(callback)), Engine::RoutineMode::Queue);
}

void CardsWorldController::RunCardOnScreen(std::function<void()> callback) {
    handlePlayCard.Run(this, [](CardsWorldController* self, std::function<void()> cb) -> Engine::Routine {
        self->m_Callback = std::move(cb);
        co_await self->CardFaceShows();
    }(this, std::move(callback)), Engine::RoutineMode::Queue);
}

void CardsWorldController::RunCardReclaim(std::function<void()> callback) {
    handlePlayCard.Run(this, [](CardsWorldController* self, std::function<void()> cb) -> Engine::Routine {
        self->m_Callback = std::move(cb);
        co_await self->ActionChoice();
    }(this, std::move(callback)), Engine::RoutineMode::Queue);
}

void CardsWorldController::RunScreenToMiniatures(std::function<void()> callback) {
    handlePlayCard.Run(this, [](CardsWorldController* self, std::function<void()> cb) -> Engine::Routine {
        self->m_Callback = std::move(cb);
        // The zero position is a filler: FlyToHand reads it only when its first argument is true.
        co_await self->FlyToHand(false, glm::vec3(0.0f));
    }(this, std::move(callback)), Engine::RoutineMode::Queue);
}

void CardsWorldController::RunDiscardCard(std::function<void()> callback) {
    handlePlayCard.Run(this, [](CardsWorldController* self, std::function<void()> cb) -> Engine::Routine {
        self->m_Callback = std::move(cb);
        co_await self->Discard();
    }(this, std::move(callback)), Engine::RoutineMode::Queue);
}

void CardsWorldController::RunScreenToTarget(std::function<void()> callback, glm::vec3 targetPos) {
    handlePlayCard.Run(this, [](CardsWorldController* self, std::function<void()> cb, glm::vec3 target) -> Engine::Routine {
        self->m_Callback = std::move(cb);
        co_await self->FlyToHand(true, target);
    }(this, std::move(callback), targetPos), Engine::RoutineMode::Queue);
}

Engine::Routine CardsWorldController::DeckToFrontOfCam() {
    cardIsPlaying = true;
    ShowBoardUI(false);
    if (cardsDeck && cardsDeck->deckTransform() && Cameras::CameraController::IsAlive())
        Cameras::CameraController::Instance()->EnableCamFocus(cardsDeck->deckTransform());
    // Gives the camera time to reach the deck before the card leaves it. The pause applies even
    // without a deck or camera, so the stage keeps its timing.
    co_await Engine::Wait::Seconds(kDeckFocusSeconds);
    if (ViewController::BoardPopUpsController::IsAlive()) ViewController::BoardPopUpsController::Instance()->CloseLastPop();
    Sfx(P_SfxID::CARD_FLY);
    ClearSkip();
    if (cardsDeck) {
        cardsDeck->Play();
        Sfx(P_SfxID::CARD_TO_HAND);
        co_await WaitClip(Part::Deck, ClipLength(cardsDeck->animationComp.Get(), kClipDeckPick), "deck pick");
    }
    ClearSkip();
    if (cardsFrontOfCam) {
        cardsFrontOfCam->PlayArriveFrontOfCam();
        co_await WaitClip(Part::FrontOfCam, ClipLength(cardsFrontOfCam->animationComp.Get(), kClipFrontOfCam), "front of camera");
        // Checked again because the object may have been destroyed during the wait; the same holds
        // for the checks after the other waits.
        if (cardsFrontOfCam) cardsFrontOfCam->CardOff();
    }
    // Lowered before the callback, so presses between two stages do not count towards a skip.
    cardIsPlaying = false;
    if (m_Callback) m_Callback();
    ClearSkip();
}

Engine::Routine CardsWorldController::CardFaceShows() {
    cardIsPlaying = true;
    ShowBoardUI(true);
    ClearSkip();
    if (cardsUI) {
        cardsUI->PlayCardHighlight();
        co_await WaitClip(Part::Face, cardsUI->ClipSeconds(kClipCardsUI), "card face");
    }
    cardIsPlaying = false;
    if (m_Callback) m_Callback();
}

// Offers the buttons until the player settles on something other than Redraw. Suppose Redraw is
// pressed: the choice is cleared and the clip plays. A Discard pressed during the clip leaves
// `offer` false, so the next round goes straight to Discard and ends; with no press, `offer` is
// true and the buttons are shown anew.
Engine::Routine CardsWorldController::ActionChoice() {
    cardIsPlaying = true;
    // The choice lives with the controller (no coroutine local): the buttons' callback keeps its own share.
    bool offer = true;
    for (;;) {
        if (offer) {
            *m_Choice = DrawAction::none;
            if (cardsUI) cardsUI->ShowCardReclaim([c = m_Choice](DrawAction action) { *c = action; });
            co_await Engine::Wait::Frame();
            // With no buttons nothing could ever set the choice, and the wait below would hold the
            // draw and the board's queue for good. Reclaim lets it pass immediately.
            if (!cardsUI || !cardsUI->redrawCardController) {
                Engine::Debug::LogError("[Cards] the card face has no action buttons: the card goes into the hand");
                *m_Choice = DrawAction::Reclaim;
            }
            co_await Engine::Wait::Until([this] { return *m_Choice != DrawAction::none; });
        }
        Engine::Debug::Log(fmt::format("[Cards] Card action: {0}", DrawActionName(*m_Choice)));
        if (*m_Choice != DrawAction::Redraw || !cardsUI) break;
        // The buttons stay while the redraw clip plays: a press meanwhile is the next choice.
        *m_Choice = DrawAction::none;
        cardsUI->PlayRedrawCard();
        co_await WaitClip(Part::Face, cardsUI->ClipSeconds(kClipReroll), "redraw");
        // The face swaps on the clip's stop event; a clip that never told it still shows the new card.
        if (cardsUI && cardsUI->responseCompleted) cardsUI->AnimEvent_StopParticlesReroll();
        auto* blocker = ViewController::ButtonProtectorController::Instance();
        if (blocker->isProtecting()) blocker->Unprotect();
        offer = *m_Choice == DrawAction::none;
    }
    // CardsSystem is waiting for this write. Redraw gets here only when the card face vanished
    // before the redraw could play, and then the card goes to the hand, so the sequence sees just
    // Reclaim or Discard.
    CardsSystem::Instance()->drawAction = *m_Choice == DrawAction::Redraw ? DrawAction::Reclaim : *m_Choice;
    if (cardsUI) cardsUI->HideCardReclaim();
    if (cardsUI && cardsUI->redrawCardController) cardsUI->redrawCardController->ForgetCallback();
    cardIsPlaying = false;
    if (m_Callback) m_Callback();
}

void CardsWorldController::FinishVisual(bool targetOrder) {
    // Copied first because releasing the queue may start the next entry, whose stage could replace
    // m_Callback. The order differs by kind: a target flight raises OnCardAnimEnd before the
    // release and the callback, the others raise it after both.
    auto callback = m_Callback;
    if (targetOrder) OnCardAnimEnd.Invoke();
    ReleaseQueue();
    if (callback) callback();
    if (!targetOrder) OnCardAnimEnd.Invoke();
}

Engine::Routine CardsWorldController::FlyToHand(bool target, glm::vec3 targetPos) {
    cardIsPlaying = true;
    ClearSkip();
    if (cardsUI) {
        target ? cardsUI->PlayToTarget(targetPos) : cardsUI->PlayToMiniatures();
        // The flight lasts about a second (plus the pause of the test target).
        co_await WaitClip(Part::Face, 1.0f + (target ? cardsUI->TimeToWait : 0.0f),
                          "fly to the hand");
    }
    cardIsPlaying = false;
    // Outside the cardsUI check on purpose: without a card face there is no flight, but the queue
    // and the callback must still be served.
    FinishVisual(target);
}

Engine::Routine CardsWorldController::Discard() {
    cardIsPlaying = true;
    ClearSkip();
    if (cardsUI) {
        cardsUI->PlayDiscardCard();
        co_await WaitClip(Part::Face, cardsUI->ClipSeconds(kClipDiscard), "discard");
        // Hides the face once its clip has ended or timed out; earlier would cut the discard
        // short.
        if (cardsUI && cardsUI->cardFace) cardsUI->cardFace->SetActive(false);
    }
    cardIsPlaying = false;
    FinishVisual(false);
}

bool CardsWorldController::InsertCardData(const Model::CardConfig& cardConfig) {
    if (cardsFrontOfCam) cardsFrontOfCam->InsertInfo(cardConfig);
    // Only the card face decides the result, since the card in front of the camera is optional.
    // False makes CardsSystem end the draw without showing it.
    return cardsUI && cardsUI->InsertInfo(cardConfig);
}

void CardsWorldController::PutDeckInScene(const Data::BoardLayoutData& layout) {
    if (!cardsDeck) return;
    Engine::GameObject* deck = cardsDeck->GetGameObject();
    ServerMediation::GameStateContainer* store =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->Container() : nullptr;
    const bool show = !PlayerInRaid() && store && store->HasTileType(Model::TileType::Club);
    // Remembered so that ShowDeckInContext can restore the right visibility after a battle.
    // Without a game state the deck counts as absent.
    m_DeckOnBoard = show;
    if (show) {
        deck->GetTransform()->SetPosition(layout.m_DeckPosition.position);
        deck->GetTransform()->SetEulerAngles(layout.m_DeckPosition.rotation);
    }
    deck->SetActive(show);
}

void CardsWorldController::SetInteraction_ReclaimCard(bool allow) {
    if (cardsUI) cardsUI->SetInteraction_ReclaimCard(allow);
}

}  // namespace DV::Cards
