/*
 * Offers the choices for a drawn card and reports the one taken to the draw that is waiting.
 * OpenItems stores the callback and enables one of three button sets: for a player with InFTUE
 * set, for a card that fits, or for a full deck. Reclaim and discard go straight to Choose, while
 * a redraw first passes through the feature's action and its consumption, then publishes the new
 * card and only then reports. SetUp must have run before buttons are enabled, and it needs a
 * living CardsSystem.
 */
#include "src/cards/draw/DrawCardActionsController.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace DV::Cards {

namespace {

using ServerMediation::ConfigMediationService;
using ServerMediation::ExtraFeatureController;
using ServerMediation::ExtraFeatureService;

// May be null, and callers read that mildly: OpenItems treats the card as fitting, and slot counts
// become 0.
Model::GameState* Game() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

void Sfx(QRV::Audio::P_SfxID id) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id, 1.0f);
}

void Enable(ViewController::ButtonComp* button, bool enabled) {
    if (button) button->EnableButton(enabled);
}

}  // namespace

// Finds the item that sells the slot after those already paid for. With paidSlots 2 it returns the
// first item whose first reward is a "deckSlot" with SubType "3"; later rewards of an item are not
// looked at. Null means there is no such item.
Model::Ref<Model::StoreItemConfig> NextSlotStoreItem(const Model::RefList<Model::StoreItemConfig>& items, int paidSlots) {
    if (!items) return nullptr;
    for (const auto& item : *items) {
        if (!item || !item->rewards || item->rewards->empty() || !item->rewards->front()) {
            // Only a deck-slot item needs its rewards; others are not ours to judge.
            continue;
        }
        const Model::RewardData& reward = *item->rewards->front();
        if (!Model::TextEquals(reward.Type, "deckSlot")) continue;
        const std::string_view subType = Model::TextOrEmpty(reward.SubType);
        int slot = 0;
        const auto parsed = std::from_chars(subType.data(), subType.data() + subType.size(), slot);
        // from_chars stops quietly at the first character that is not part of the number, so "3a"
        // would pass as 3 without the check that the whole text was read. An empty text is refused
        // as well.
        if (subType.empty() || parsed.ec != std::errc() || parsed.ptr != subType.data() + subType.size()) {
            Engine::Debug::LogError(fmt::format("[Cards] the deck slot item {0} names no slot number: \"{1}\"",
                                                Model::TextOrEmpty(item->id), subType));
            continue;
        }
        if (slot == paidSlots + 1) return item;
    }
    return nullptr;
}

void DrawCardActionsController::Start() { SetUp(); }

// Once, at the start or at the first offer, whichever comes first (the panel may first show with it).
void DrawCardActionsController::SetUp() {
    // Start may run after the first OpenItems. Without this guard it would add the listeners a
    // second time and disable the buttons that were just enabled.
    if (m_SetUp) return;
    m_SetUp = true;
    if (btnReclaim && btnReclaim->button) btnReclaim->button->onClick.Add(this, [this] { ReclaimCard(); });
    if (btnRedraw && btnRedraw->button) btnRedraw->button->onClick.Add(this, [this] { RerollCard(); });
    if (btnDiscard && btnDiscard->button) btnDiscard->button->onClick.Add(this, [this] { DiscardCard(); });
    if (btnExtraSlot) btnExtraSlot->onClick.Add(this, [this] { OpenBuyExtraSlot(); });
    Enable(btnReclaim.Get(), false);
    Enable(btnRedraw.Get(), false);
    m_SlotBought = CardsSystem::Instance()->OnExtraSlotBuy.Add(this, [this] { OnExtraSlotBuy(); });
}

void DrawCardActionsController::OnDestroy() {
    // At shutdown the CardsSystem may be gone first, and its event with it; otherwise the listener
    // must be removed, as it captures this object.
    if (CardsSystem::IsAlive()) CardsSystem::Instance()->OnExtraSlotBuy.Remove(m_SlotBought);
}

void DrawCardActionsController::OpenItems(std::function<void(DrawAction)> callback) {
    const Model::GameState* game = Game();
    // The card fits as long as the deck state holds no BackupCard. With no state known it counts
    // as fitting, so the player can still take it.
    const bool fits = !game || !game->DeckState || Model::IsNullOrEmpty(game->DeckState->BackupCard);
    // Has to precede the branches below, since its first run disables reclaim and redraw.
    SetUp();
    m_callback = std::move(callback);
    bool extraSlot = false;
    // Tested before the deck state, so with InFTUE set reclaim is the only choice, even when the
    // deck is full.
    if (game && game->InFTUE) {
        Enable(btnReclaim.Get(), true);
        Enable(btnRedraw.Get(), false);
        Enable(btnDiscard.Get(), false);
    } else if (fits) {
        DressRedraw();
        // The player's feature states come with the first offer; the redraw is dressed again once they are here.
        auto* features = ExtraFeatureService::Instance();
        if (!features->IsReady() && !features->IsLoading()) {
            // The answer may arrive after this object is destroyed. The weak copy of m_Life tells,
            // and is tested before any member is touched. A load already under way is not started
            // again.
            features->InitializeService([this, life = std::weak_ptr<bool>(m_Life)] {
                if (!life.expired() && m_callback) DressRedraw();
            });
        }
        Enable(btnReclaim.Get(), true);
        Enable(btnDiscard.Get(), false);
    } else {
        Model::Ref<Model::StoreItemConfig> item = ConfigNextStoreItem();
        // Filled now, because OpenBuyExtraSlot opens the popup without passing it an item.
        if (item && popupBuyExtraSlot) popupBuyExtraSlot->FillData(item);
        Enable(btnRedraw.Get(), false);
        Enable(btnReclaim.Get(), false);
        Enable(btnDiscard.Get(), true);
        // The button for a further slot appears only with a full deck, and only when the next slot
        // has an item that is active.
        extraSlot = item && item->active;
    }
    if (btnExtraSlot) btnExtraSlot->GetGameObject()->SetActive(extraSlot);
    if (dimmer) dimmer->SetActive(true);
    // Set in all three cases, so CardsWorldUI::ReclaimButtonShowed is also true when only the
    // discard is offered.
    ButtonShowed = true;
}

// The returned config is kept for the price that CallbackRerollCard reports. The button is
// disabled after it was dressed, so that the dressing cannot leave it enabled; without a feature
// state RerollCard would have nothing to consume.
void DrawCardActionsController::DressRedraw() {
    extraFeatureConfig = ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(
        Model::ExtraFeatureTypes::rerollCard, ServerMediation::AdLocation::Board, btnRedraw.Get());
    if (!ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(Model::ExtraFeatureTypes::rerollCard))
        Enable(btnRedraw.Get(), false);
}

void DrawCardActionsController::Choose(DrawAction action) {
    if (!m_callback) return;  // no draw is waiting for a choice
    // The copy keeps the function alive while it runs: the callback may lead to a new OpenItems,
    // which replaces m_callback, and destroying a std::function during its own call is undefined.
    auto callback = m_callback;
    callback(action);
}

void DrawCardActionsController::ReclaimCard() {
    Sfx(QRV::Audio::P_SfxID::CARD_GET);
    Choose(DrawAction::Reclaim);
}

void DrawCardActionsController::DiscardCard() {
    Sfx(QRV::Audio::P_SfxID::CARD_DISCARD);
    Choose(DrawAction::Discard);
}

void DrawCardActionsController::OpenBuyExtraSlot() {
    if (!popupBuyExtraSlot) return;
    // The draw keeps its turn in the context queue until the card is settled, so a popup queued
    // behind it would wait for the very choice it belongs to.
    popupBuyExtraSlot->SkipQueueInNextOpen();
    popupBuyExtraSlot->Open();
}

// Ends the offer by the same choice as the discard button, but without its sound. A purchase made
// before any offer is ignored by Choose.
void DrawCardActionsController::OnExtraSlotBuy() { Choose(DrawAction::Discard); }

void DrawCardActionsController::RerollCard() {
    const Model::ExtraFeatureState* state =
        ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(Model::ExtraFeatureTypes::rerollCard);
    CardsSystem* cards = CardsSystem::Instance();
    if (!state || !cards->CacheCardConfig) {
        Engine::Debug::LogError("[Cards] no redraw offer or no card on screen: nothing is redrawn");
        Enable(btnRedraw.Get(), false);
        return;
    }
    // Both ids are copied as strings because the steps below may finish later, when the state or
    // the cached card has been replaced.
    const std::string featureId(Model::TextOrEmpty(state->id));
    const std::string cardId(Model::TextOrEmpty(cards->CacheCardConfig->ID));
    ExtraFeatureController::Instance()->ActionExtraFeature(
        [this, featureId, cardId, life = std::weak_ptr<bool>(m_Life)] {
            if (life.expired()) return;
            // One protection per press: the payment may already hold the blocker.
            auto* blocker = ViewController::ButtonProtectorController::Instance();
            // The matching Unprotect is in CardsWorldUI::OnCardReroll, reached through
            // OnReloadCard once the new card is known.
            if (!blocker->isProtecting()) blocker->Protect();
            ExtraFeatureService::Instance()->ConsumeRerollCard(featureId, cardId, [this, life](const std::string& newCard) {
                if (!life.expired()) CallbackRerollCard(newCard);
            });
        },
        featureId);
}

// The order matters. The cached card is replaced first, so a second redraw sends the id of the
// card now shown. OnReloadCard comes before Choose, so CardsWorldUI already holds the new card
// when the draw acts on the redraw choice.
void DrawCardActionsController::CallbackRerollCard(const std::string& newCard) {
    CardsSystem* cards = CardsSystem::Instance();
    cards->CacheCardConfig = ConfigMediationService::Instance()->GetCardConfig(newCard);
    OnReloadCard.Invoke(newCard);
    if (ICardsAnalytics* analytics = CardsNeighbours().analytics) {
        const Model::GameState* game = Game();
        analytics->CreateAndSend_VPGameCurrency(VPURCHASE_ACTION_ID_REROLL_CARD,
                                                extraFeatureConfig ? std::string(Model::TextOrEmpty(extraFeatureConfig->PriceType)) : "",
                                                extraFeatureConfig ? extraFeatureConfig->Price : 0, newCard,
                                                game && game->DeckState ? game->DeckState->FreeSlots : 0);
    }
    Choose(DrawAction::Redraw);
}

Model::Ref<Model::StoreItemConfig> DrawCardActionsController::ConfigNextStoreItem() const {
    const Model::GameState* game = Game();
    // Without a deck state the count is 0, and the search is for slot 1.
    const int paid = game && game->DeckState ? game->DeckState->PaidSlots : 0;
    return NextSlotStoreItem(ConfigMediationService::Instance()->StoreItemConfig(), paid);
}

// Undoes what OpenItems switched on in any of its cases. The listeners from SetUp stay for the
// next card.
void DrawCardActionsController::CloseItems() {
    if (dimmer) dimmer->SetActive(false);
    Enable(btnReclaim.Get(), false);
    Enable(btnRedraw.Get(), false);
    Enable(btnDiscard.Get(), false);
    if (btnExtraSlot) btnExtraSlot->GetGameObject()->SetActive(false);
    ButtonShowed = false;
}

void DrawCardActionsController::SetInteraction_ReclaimCard(bool allow) {
    if (btnReclaim) btnReclaim->FTUE_Interactible(allow);
}

}  // namespace DV::Cards
