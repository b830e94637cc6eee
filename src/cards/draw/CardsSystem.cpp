/*
 * Checks that the last drawn card can be shown, then leads it through its stages on the draw
 * scene. The first two stages and the last report back by clearing m_Busy; the choice stage
 * instead reports by writing drawAction, which the sequence polls. Both ways out, the played
 * sequence and EndWithoutShowing, reset drawAction and hand onComplete its single call. The draw
 * scene gives the board's queue back at the end of a played draw, so only the failing path does it
 * here.
 */
#include "src/cards/draw/CardsSystem.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::Cards {

namespace {

Model::GameState* Game() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

}  // namespace

void CardsSystem::PlayCardGotten(std::function<void()> callback) {
    onComplete = std::move(callback);
    OnRunningCardsSteps = true;
    const Model::GameState* game = Game();
    const std::string cardId(game ? Model::TextOrEmpty(game->LastDrawnCard) : std::string_view());
    Model::Ref<Model::CardConfig> config =
        cardId.empty() ? nullptr : ServerMediation::ConfigMediationService::Instance()->GetCardConfig(cardId);
    if (!config) {
        EndWithoutShowing("the drawn card \"" + cardId + "\" has no configuration");
        return;
    }
    if (!cardData || !cardData->GetCardInfo(cardId)) {
        EndWithoutShowing("the drawn card \"" + cardId + "\" has no entry in the card catalogue");
        return;
    }
    if (!cardsWorldController) {
        EndWithoutShowing("there is no draw scene");
        return;
    }
    CacheCardConfig = config;
    m_Sequence.Run(this, _RunCardFromDeckToHand(config), Engine::RoutineMode::Queue);
}

// Without the release the board's queue would keep waiting, because the closing stage that
// normally frees it never runs for this draw.
void CardsSystem::EndWithoutShowing(const std::string& why) {
    Engine::Debug::LogError("[Cards] " + why + ": the draw is not shown");
    if (cardsWorldController) cardsWorldController->ReleaseQueue();
    drawAction = DrawAction::none;
    OnRunningCardsSteps = false;
    // Moved out and cleared before the call, so a callback that starts another draw can store its
    // own onComplete without losing it here.
    auto done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
}

Engine::Routine CardsSystem::_RunCardFromDeckToHand(Model::Ref<Model::CardConfig> cardConfig) {
    OnRunningCardsSteps = true;
    CacheCardConfig = cardConfig;
    // The raw pointer serves only up to the first wait. Later steps read cardsWorldController
    // again, since the scene may go away while the routine is suspended.
    CardsWorldController* world = cardsWorldController.Get();
    if (!world || !world->InsertCardData(*cardConfig)) {
        EndWithoutShowing("the drawn card cannot be shown");
        co_return;
    }
    OnShowHandRow.Invoke(false);
    // Set before the stage starts: set afterwards, it could overwrite a callback that had already
    // fired, and the wait would not end.
    m_Busy = true;
    world->RunCardObtained([this] { m_Busy = false; });
    co_await Engine::Wait::Until([this] { return !m_Busy; });

    m_Busy = true;
    if (cardsWorldController) cardsWorldController->RunCardOnScreen([this] { m_Busy = false; });
    co_await Engine::Wait::Until([this] { return !m_Busy || !cardsWorldController; });

    // Cleared before the choice stage, or a leftover action would satisfy the wait at once. The
    // stage gets an empty callback because its result in drawAction is the signal.
    drawAction = DrawAction::none;
    if (cardsWorldController) cardsWorldController->RunCardReclaim({});
    co_await Engine::Wait::Until([this] { return drawAction != DrawAction::none || !cardsWorldController; });

    m_Busy = true;
    if (cardsWorldController) {
        // The choice stage turns an unfinished Redraw into Reclaim, so the other branch means
        // Discard.
        if (drawAction == DrawAction::Reclaim)
            cardsWorldController->RunScreenToMiniatures([this] { m_Busy = false; });
        else
            cardsWorldController->RunDiscardCard([this] { m_Busy = false; });
    }
    co_await Engine::Wait::Until([this] { return !m_Busy || !cardsWorldController; });

    drawAction = DrawAction::none;
    m_Busy = false;
    OnShowHandRow.Invoke(true);
    auto done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
    OnRunningCardsSteps = false;
}

Model::Ref<Model::CardConfig> CardsSystem::DebugCard(int index) const {
    const auto& list = ServerMediation::ConfigMediationService::Instance()->CardConfig();
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

CardInfo* CardsSystem::GetCardInfo(int index) {
    if (!cardData) return nullptr;
    // A set debug id wins outright: if the catalogue lacks it the result is null, even when
    // `index` names a valid card.
    if (!cardDebugID.empty()) return cardData->GetCardInfo(cardDebugID);
    Model::Ref<Model::CardConfig> config = DebugCard(index);
    return config ? cardData->GetCardInfo(Model::TextOrEmpty(config->ID)) : nullptr;
}

}  // namespace DV::Cards
