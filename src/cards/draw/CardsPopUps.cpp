/*
 * Runs the paid-slot sale and the discard question, and holds the neighbour set and raid test that
 * other card code shares. For a sale, FillData must come first: it caches the item and its price
 * kind, which ConfirmBuy uses to choose the purchase route. The store's answer comes back through
 * OnComplete, which updates the local game state and tells the listeners of CardsSystem. The
 * discard question only leaves its answer in canDiscard and closes.
 */
#include "src/cards/draw/CardsPopUps.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::Cards {

namespace {

Model::GameState* Game() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

}  // namespace

CardsNeighbourSet& CardsNeighbours() {
    static CardsNeighbourSet set;
    return set;
}

// Either source is enough to say yes; with neither a plugged raid mode nor a game state the answer
// is no.
bool PlayerInRaid() {
    ICardsRaidMode* raid = CardsNeighbours().raid;
    const Model::GameState* game =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    return (raid && raid->InRaidMode()) || (game && game->InRaidMode);
}

void PopupBuyExtraSlot::Start() {

    if (btnConfirm && btnConfirm->button) btnConfirm->button->onClick.Add(this, [this] { ConfirmBuy(); });
    if (btnClose) btnClose->onClick.Add(this, [this] { DeclineBuy(); });
}

void PopupBuyExtraSlot::FillData(Model::Ref<Model::StoreItemConfig> storeItem) {
    CacheStoreItem = std::move(storeItem);
    if (!CacheStoreItem || !btnConfirm) return;
    const std::string priceType(Model::TextOrEmpty(CacheStoreItem->priceType));
    isIAP = priceType == "iap";
    if (isIAP) {
        btnConfirm->SetSpecificText(CacheStoreItem->StrPrice());
        btnConfirm->EnableButton(true);
        if (btnConfirm->iconCurrentType) btnConfirm->iconCurrentType->GetGameObject()->SetActive(false);
        return;
    }
    btnConfirm->SetAmount(CacheStoreItem->price, false);
    const Model::GameState* game = Game();
    const Model::CurrencyState* wallet = game ? game->CurrencyState.get() : nullptr;
    // A missing wallet counts as 0, and a price type other than "hc" is read against the soft
    // currency. At a price of 50, a balance of 49 disables the button and 50 enables it.
    const int64_t balance = !wallet ? 0 : priceType == "hc" ? wallet->HardCurrency : wallet->SoftCurrency;
    btnConfirm->EnableButton(balance >= CacheStoreItem->price);
    if (btnConfirm->iconCurrentType) {
        btnConfirm->iconCurrentType->GetGameObject()->SetActive(true);
        btnConfirm->SetIconCurrency(priceType == "hc" ? iconHc : iconSc);
    }
}

void PopupBuyExtraSlot::ConfirmBuy() {
    if (!CacheStoreItem) return;
    ICardsStore* store = CardsNeighbours().store;
    const std::string id(Model::TextOrEmpty(CacheStoreItem->id));
    // The answer may arrive after the pop-up is gone. The weak pointer expires with m_Life, so the
    // callback then returns without touching `this`.
    auto done = [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseStoreItemResponse> response) {
        if (!life.expired()) OnComplete(std::move(response));
    };
    if (!store) {
        Engine::Debug::LogError("[Cards] no store service: the slot cannot be bought");
        // Takes the same path as a failed purchase, so the pop-up still closes instead of waiting
        // for an answer.
        done(nullptr);
        return;
    }
    if (isIAP)
        store->PurchaseIAP(id, std::move(done));
    else
        store->PurchaseInternal(id, VPURCHASE_ACTION_ID_PAID_SLOT, std::move(done));
}

void PopupBuyExtraSlot::DeclineBuy() {
    if (CardsSystem::IsAlive()) CardsSystem::Instance()->OnExtraSlotDecline.Invoke();
    ClosePopup();
}

void PopupBuyExtraSlot::OnComplete(Model::Ref<Model::PurchaseStoreItemResponse> response) {
    // A failed purchase raises neither OnExtraSlotBuy nor OnExtraSlotDecline; listeners hear
    // nothing of it.
    if (!response) {
        ClosePopup();
        return;
    }
    Engine::Debug::Log("[Cards] new slot bought");
    if (ViewController::CurrencyController::IsAlive()) ViewController::CurrencyController::Instance()->Refresh(false, false);
    Model::GameState* game = Game();
    const Model::RewardData* reward = CacheStoreItem && CacheStoreItem->rewards && !CacheStoreItem->rewards->empty()
                                          ? CacheStoreItem->rewards->front().get()
                                          : nullptr;
    // The amount comes from the cached item, not from the response, and its fraction is dropped:
    // 1.9 adds one slot. Without a deck state or a first reward the count stays as it is.
    if (game && game->DeckState && reward) game->DeckState->PaidSlots += static_cast<int32_t>(std::trunc(reward->Amount));
    ClosePopup();
    // Announced last, so that listeners already read the raised PaidSlots and find the pop-up told
    // to close.
    if (CardsSystem::IsAlive()) CardsSystem::Instance()->OnExtraSlotBuy.Invoke();
}

void PopupBuyExtraSlot::PopInVisuals() {
    Engine::Debug::Log("[Cards] abriendo popup cards");
    AnimatedPopUp::PopInVisuals();
}

void PopupBuyExtraSlot::PopOutVisuals() {
    Engine::Debug::Log("[Cards] cerrando popup cards");
    AnimatedPopUp::PopOutVisuals();
}

bool PopupBuyExtraSlot::IsBusy() const { return player && player->isPlaying; }

void PopUpCardsConfirm::Start() {

    if (btnConfirm) btnConfirm->onClick.Add(this, [this] { ConfirmDiscard(); });
    if (btnClose) btnClose->onClick.Add(this, [this] { DeclineDiscard(); });
}

void PopUpCardsConfirm::ConfirmDiscard() {
    canDiscard = true;
    ClosePopup();
}

void PopUpCardsConfirm::DeclineDiscard() {
    canDiscard = false;
    ClosePopup();
}

void PopUpCardsConfirm::PopInVisuals() {
    Engine::Debug::Log("[Cards] abriendo popup cards");
    AnimatedPopUp::PopInVisuals();
}

void PopUpCardsConfirm::PopOutVisuals() {
    Engine::Debug::Log("[Cards] cerrando popup cards");
    AnimatedPopUp::PopOutVisuals();
}

bool PopUpCardsConfirm::IsBusy() const { return player && player->isPlaying; }

}  // namespace DV::Cards
