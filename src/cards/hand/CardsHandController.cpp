/*
 * Ties the hand row and the play of a card to the rest of the game through events and one server
 * request. Between CustomStart and Clean, state and board events only redraw, show or hide the
 * row, while the carousel's event starts a chain: LaunchCurrentCard sends the request,
 * Handle_CommandActivateCard takes the answer, and a routine passes it to ExecuteEffectCard. The
 * steps share m_LastCardUsed, m_CardConfig and previousTrickster, so each must be set before the
 * step that reads it. Whoever adds a way out of the chain must see that input is given back there
 * too.
 */
#include "src/cards/hand/CardsHandController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/board/turn/BoardController.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::Cards {

namespace {

using QRV::Audio::P_SfxID;
using ServerMediation::ClientAPIService;

Model::GameState* Game() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

void Sfx(P_SfxID id) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id, 1.0f);
}

// Counts as zero when there is no game or bank state, so callers can compare counts without a null
// test.
int TricksterCharges() {
    const Model::GameState* game = Game();
    return game && game->BankState ? game->BankState->TricksterCharges : 0;
}

}  // namespace

CarousellController* CardsHandController::Carousell() const {
    return cardsHandUI ? cardsHandUI->carousellController.Get() : nullptr;
}

void CardsHandController::CustomStart() {
    // A second start without Clean in between would overwrite the tokens, and the older
    // subscriptions could then no longer be removed.
    Unsubscribe();
    auto refresh = [this] { RefreshMiniaturesCards(); };
    // A source that is not alive at this moment is passed over and not tried again here, so the
    // services must exist before this runs.
    if (ServerMediation::GameStateService::IsAlive())
        m_LoadedToken = ServerMediation::GameStateService::Instance()->Container()->OnGameStateLoaded.Add(this, refresh);
    if (Construction::BoardCreator::IsAlive()) m_CreatedToken = Construction::BoardCreator::Instance()->OnBoardCreated.Add(this, refresh);
    if (CardsSystem::IsAlive()) {
        CardsSystem* system = CardsSystem::Instance();
        if (system->cardsWorldController) m_AnimEndToken = system->cardsWorldController->OnCardAnimEnd.Add(this, refresh);
        m_RowToken = system->OnShowHandRow.Add(this, [this](bool shown) { shown ? OpenMiniatures() : CloseMiniatures(); });
    }
    if (CarousellController* carousell = Carousell())
        m_UseToken = carousell->OnUseCard.Add(this, [this](const std::string& cardId) { LaunchCurrentCard(cardId); });
    else
        Engine::Debug::LogError("[Cards] the hand has no carousel: no card can be played");
}

void CardsHandController::Clean() { Unsubscribe(); }

// Tests each source again, since one that was there at the start may be gone by now.
void CardsHandController::Unsubscribe() {
    if (ServerMediation::GameStateService::IsAlive())
        ServerMediation::GameStateService::Instance()->Container()->OnGameStateLoaded.Remove(m_LoadedToken);
    if (Construction::BoardCreator::IsAlive()) Construction::BoardCreator::Instance()->OnBoardCreated.Remove(m_CreatedToken);
    if (CardsSystem::IsAlive()) {
        CardsSystem* system = CardsSystem::Instance();
        if (system->cardsWorldController) system->cardsWorldController->OnCardAnimEnd.Remove(m_AnimEndToken);
        system->OnShowHandRow.Remove(m_RowToken);
    }
    if (CarousellController* carousell = Carousell()) carousell->OnUseCard.Remove(m_UseToken);
    m_UseToken = m_LoadedToken = m_CreatedToken = m_AnimEndToken = m_RowToken = 0;
}

void CardsHandController::RefreshMiniaturesCards() {
    if (cardsHandUI) cardsHandUI->RefreshMiniatureCards();
}

void CardsHandController::ForceTimeUpdateLayout() {
    if (cardsHandUI) cardsHandUI->TimeToRefreshHorizontalLayout();
}

void CardsHandController::OpenMiniatures() {
    if (cardsHandUI) cardsHandUI->OpenMiniatureCards();
}

void CardsHandController::CloseMiniatures() {
    if (cardsHandUI) cardsHandUI->CloseMiniatureCards();
}

void CardsHandController::LaunchCurrentCard(const std::string& cardId) {
    Sfx(P_SfxID::CARD_USE);
    // The answer's callback is not given the id, so the later steps look the card up and name it
    // in the log through this field.
    m_LastCardUsed = cardId;
    // Input is blocked before the request goes out, so that a second tap cannot start another use
    // while this one is pending.
    ViewController::ButtonProtectorController::Instance()->Protect();
    const Model::GameState* game = Game();
    // Taken before the request, because the answer changes the player state. With 2 charges before
    // and 3 after, the card had an effect; with 3 before and 3 after, it counts as wasted. During
    // the tutorial the field keeps its earlier value.
    if (game && !game->InFTUE) previousTrickster = TricksterCharges();
    // A move card answered without a move must not replay an older one.
    ClientAPIService* api = ClientAPIService::Instance();
    api->CachedBoardMoveInfo = nullptr;
    // The weak pointer expires with the controller, so a late answer does not reach through a
    // dangling this.
    api->UseCardFromDeck(cardId, [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::UseCardResponse> response) {
        if (!life.expired()) Handle_CommandActivateCard(std::move(response));
    });
}

void CardsHandController::Handle_CommandActivateCard(Model::Ref<Model::UseCardResponse> response) {
    if (!response) {
        // A resynchronisation made the use obsolete: nothing to play.
        Engine::Debug::LogWarning("[Cards] the card use has no answer: nothing is played");
        GiveInputBack();
        return;
    }
    m_Effect.Run(this, _Handle_CommandActivateCard(response), Engine::RoutineMode::Queue);
    // Set after Run, which is in time only because the routine waits before it reads the field.
    // Without those waits the effect could be chosen by the type of the card played before.
    m_CardConfig = ServerMediation::ConfigMediationService::Instance()->GetCardConfig(m_LastCardUsed);
    if (ICardsAnalytics* analytics = CardsNeighbours().analytics; analytics && m_CardConfig) analytics->Event_CardUsed(*m_CardConfig);
}

// The answer is a by-value parameter, so the coroutine frame holds it across the waits; a
// reference could dangle by then. The row is redrawn a frame ahead of the effect, so it already
// shows the hand as it is after the use.
Engine::Routine CardsHandController::_Handle_CommandActivateCard(Model::Ref<Model::UseCardResponse> response) {
    co_await Engine::Wait::Frame();
    RefreshMiniaturesCards();
    co_await Engine::Wait::Frame();
    ExecuteEffectCard(response.get(), m_CardConfig ? std::string(Model::TextOrEmpty(m_CardConfig->Type)) : std::string());
}

// Undoes the block set in LaunchCurrentCard. The protection is lifted only if it is still on,
// while the dice button is enabled in either case.
void CardsHandController::GiveInputBack() {
    auto* blocker = ViewController::ButtonProtectorController::Instance();
    if (blocker->isProtecting()) blocker->Unprotect();
    if (ViewController::DiceController::IsAlive()) ViewController::DiceController::Instance()->SetInteraction_BtnDice(true);
}

void CardsHandController::ExecuteEffectCard(const Model::UseCardResponse* response, const std::string& cardType) {
    const std::optional<CardType> type = ParseCardType(cardType);
    if (!type) {
        Engine::Debug::LogError(fmt::format("Cards effect of type {0} isn't defined yet", cardType));
        GiveInputBack();
        return;
    }
    switch (*type) {
        case CardType::freemove:
        case CardType::tilemove: {
            Model::Ref<Model::BoardMoveInfo> move = ClientAPIService::Instance()->CachedBoardMoveInfo;
            // The cached move was cleared before the request, so a move found here arrived since
            // then. The answer must also report a non-zero moveAmount, and a board must exist to
            // play it on.
            if (!move || !response || response->moveAmount == 0 || !ViewController::BoardController::IsAlive()) {
                Engine::Debug::LogError(fmt::format("[Cards] the move card {0} was answered without a move: nothing is replayed",
                                                    m_LastCardUsed));
                GiveInputBack();
                return;
            }
            // Input stays blocked on this path: the board gives it back after the landing, and
            // doing it here would free the dice button during the move.
            ViewController::BoardController::Instance()->HandleNextMove(std::move(move), true);
            return;
        }
        case CardType::trickster: {
            const bool waste = TricksterCharges() == previousTrickster;
            if (TricksterViewController::IsAlive())
                TricksterViewController::Instance()->RefreshTricksterUI(waste, [this, life = std::weak_ptr<bool>(m_Life)] {
                    if (!life.expired()) TrisckterCallback();
                });
            // Does not wait for the icons' callback, and also runs when there is no trickster view
            // to refresh.
            GiveInputBack();
            return;
        }
    }
}

void CardsHandController::TrisckterCallback() {
    using ViewController::CurrencyController;
    if (CurrencyController::IsAlive() && !CurrencyController::Instance()->ToggleShowTricksterUI())
        CurrencyController::Instance()->ToggleShowTricksterUI(true);
    Sfx(P_SfxID::TRICKSTER_USE);
}

}  // namespace DV::Cards
