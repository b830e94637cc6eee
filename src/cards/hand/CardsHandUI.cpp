/*
 * Shows the hand held in the player state as a short row of pooled miniatures, and swaps that row
 * with the carousel. Awake wires the button and the carousel's open and close events and makes the
 * pool, so it must run before the first refresh. RefreshMiniatureCards rebuilds the row from
 * nothing on each call, then leaves the layout pause and the sparks to a routine that runs on over
 * the next frames.
 */
#include "src/cards/hand/CardsHandUI.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/core/services/GameStateService.h"

namespace DV::Cards {

namespace {

// Returns a reference, hence the static empty list: it gives callers something that outlives the
// call when there is no state or deck.
const std::vector<std::string>& Hand() {
    static const std::vector<std::string> none;
    const Model::GameState* game =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    return game && game->DeckState && game->DeckState->Cards ? *game->DeckState->Cards : none;
}

void SetShown(Engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void CardsHandUI::Awake() {
    if (btnCards)
        m_Open = btnCards->onClick.Add(this, [this] {
            if (carousellController) carousellController->OpenCarousell();
        });
    if (carousellController) {
        m_CarouselOpen = carousellController->OnOpenCarousell.Add(this, [this] { CloseMiniatureCards(); });
        m_CarouselClose = carousellController->OnCloseCarousell.Add(this, [this] { OpenMiniatureCards(); });
    }
    // Without a template there is no pool, and a refresh then stops at the first card it would
    // have to show.
    if (cardMiniatureTemplate)
        m_Pool = std::make_shared<TemplatePool<CardMiniatureComp>>(cardMiniatureTemplate.Get(), 0, containerCardsMiniature.Get());
}

void CardsHandUI::OnDestroy() {
    if (btnCards) btnCards->onClick.Remove(m_Open);
    if (carousellController) {
        carousellController->OnOpenCarousell.Remove(m_CarouselOpen);
        carousellController->OnCloseCarousell.Remove(m_CarouselClose);
    }
}

void CardsHandUI::RefreshMiniatureCards() {
    Engine::Debug::Log("[Cards Sys] star refresh miniatures");
    const std::vector<std::string>& cards = Hand();
    for (auto& miniature : miniaturesCardsPool) {
        // A miniature destroyed in the meantime gives null here and is simply dropped from the
        // list.
        if (CardMiniatureComp* live = miniature.Get()) live->GetGameObject()->SetActive(false);
    }
    miniaturesCardsPool.clear();
    // During a raid the token is on the raided board: no card is played from the hand there.
    if (btnCards) btnCards->SetInteractable(!cards.empty() && !PlayerInRaid());
    if (cards.empty()) {
        SetShown(sparksOnRefreshMiniature.Get(), false);
        return;
    }
    for (const std::string& id : cards) {
        // Counts miniatures made, not cards looked at, so a skipped card does not use up a place:
        // of A, B, C, D with B not in the catalogue, the row shows A, C and D.
        if (static_cast<int>(miniaturesCardsPool.size()) >= MAX_CARDS_MINIATURE) break;
        CardInfo* info = cardsData ? cardsData->GetCardInfo(id) : nullptr;
        if (!info) {
            Engine::Debug::LogError(fmt::format("[Cards] the card \"{0}\" has no entry in the card catalogue: no miniature", id));
            continue;
        }
        CardMiniatureComp* miniature = m_Pool ? m_Pool->Pick() : nullptr;
        if (!miniature) break;
        miniaturesCardsPool.emplace_back(miniature);
        miniature->GetTransform()->SetParent(containerCardsMiniature.Get(), false);
        // A reused miniature may sit anywhere among its siblings; moving each one to the end in
        // turn makes the row follow the order of the hand.
        miniature->GetTransform()->SetAsLastSibling();
        miniature->FillData(*info, id);
    }
    // Replacing the running routine means that refreshes in quick succession restart the pause,
    // and only the last one switches the layout on again.
    m_Layout.Run(this, HotFixHorizontalLayoutGroup(), Engine::RoutineMode::Replace);
    cachedMiniatures = cards;
}

Engine::Routine CardsHandUI::HotFixHorizontalLayoutGroup() {
    if (horizontalLayoutGroup) horizontalLayoutGroup->SetEnabled(false);
    co_await Engine::Wait::Seconds(timeForceUpdateLayout);
    // Ends the one-time short pause: 0.1 goes back to 0.3, while a longer authored value such as
    // 0.5 stays. It comes after the wait, which still needs the short value.
    if (timeForceUpdateLayout < kLayoutPause) timeForceUpdateLayout = kLayoutPause;
    if (horizontalLayoutGroup) horizontalLayoutGroup->SetEnabled(true);
    Engine::Debug::Log("[Cards Sys] refresh miniatures ends");
    if (!sparksOnRefreshMiniature) co_return;
    // The sparks play once.
    sparksOnRefreshMiniature->SetActive(false);
    // Activating an object that is already active does nothing, so it is switched off first to
    // make the sparks start afresh.
    sparksOnRefreshMiniature->SetActive(true);
    co_await Engine::Wait::Seconds(kSparksSeconds);
    // Tested again because the object may have been destroyed during the wait.
    if (sparksOnRefreshMiniature) sparksOnRefreshMiniature->SetActive(false);
}

void CardsHandUI::OpenMiniatureCards() {
    if (containerCardsMiniature) containerCardsMiniature->GetGameObject()->SetActive(true);
    if (btnCards) btnCards->GetGameObject()->SetActive(true);
}

void CardsHandUI::CloseMiniatureCards() {
    if (containerCardsMiniature) containerCardsMiniature->GetGameObject()->SetActive(false);
    if (btnCards) btnCards->GetGameObject()->SetActive(false);
}

}  // namespace DV::Cards
