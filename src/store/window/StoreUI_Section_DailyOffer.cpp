/*
 * Fills the daily-offer cards from the service's current offers and keeps them up to date. The
 * first refresh spawns and fills the cards, starts the countdown and subscribes to the service's
 * change event. Later refreshes only re-check the buy button of each active card, unless the
 * section is marked dirty and has to be filled again. Filling goes by position, while the button
 * check finds its offer by order number, so a card must have been filled before it can be matched.
 */
#include "src/store/window/StoreUI_Section_DailyOffer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/core/foundation/PromiseService.h"
#include "src/store/dailyoffer/DailyOfferService.h"
#include "src/store/window/StoreController.h"

namespace DV::Store {

using ServerMediation::DailyOfferService;

namespace {

DailyOfferService* Service() { return Engine::Object::FindObjectOfType<DailyOfferService>(); }

// A missing channel counts as full, so {255, 0} gives (1, 0, 1, 1) and an empty list gives opaque
// white. Values outside 0 to 255 are clamped before the division.
Engine::Color ColourOf(const std::vector<int>& rgba) {
    auto channel = [&](size_t i) { return i < rgba.size() ? std::clamp(rgba[i], 0, 255) / 255.0f : 1.0f; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

}  // namespace

// Returns copies with null entries dropped, so a position here can differ from the one in the
// service's list. Without a service or its state the list is empty.
std::vector<Model::DailyOfferData> StoreUI_Section_DailyOffer::CurrentOffers() {
    std::vector<Model::DailyOfferData> offers;
    const DailyOfferService* service = Service();
    if (service && service->dailyOfferState && service->dailyOfferState->offers)
        for (const auto& offer : *service->dailyOfferState->offers)
            if (offer) offers.push_back(*offer);
    return offers;
}

// Hidden surplus cards are left out, so callers never touch a card that has no offer at the
// moment.
std::vector<StoreUi_Item_DailyOffer*> StoreUI_Section_DailyOffer::Cards() const {
    std::vector<StoreUi_Item_DailyOffer*> cards;
    for (const auto& item : items)
        if (auto* card = dynamic_cast<StoreUi_Item_DailyOffer*>(item.Get()); card && card->GetGameObject()->ActiveSelf()) cards.push_back(card);
    return cards;
}

void StoreUI_Section_DailyOffer::OnRefreshUI() {
    if (!itemsFilled) {
        GenerateItems();
        return;
    }
    if (isDirty) FillDataItems(CurrentOffers());
    const std::vector<Model::DailyOfferData> offers = CurrentOffers();
    for (StoreUi_Item_DailyOffer* card : Cards()) {
        // The card's id was taken from the offer's order when it was filled, so the match holds
        // even if the list's sequence has changed.
        const auto offer = std::find_if(offers.begin(), offers.end(), [&](const auto& o) { return o.order == card->dailyOfferID; });
        if (offer != offers.end()) card->CheckIfEnableBtn(offer->purchased);
    }
}

void StoreUI_Section_DailyOffer::GenerateItems() {
    offerStates = CurrentOffers();
    SpawnItems(offerStates.size());
    FillDataItems(offerStates);
    RefreshDailyOfferTimer();
    // A non-zero token means already subscribed; the check keeps a second handler from being
    // added.
    if (DailyOfferService* service = Service(); service && !m_Changed)
        m_Changed = service->OnDailyOffersChanged.Add(this, [this] { OnDailyOffersChanged(); });
}

void StoreUI_Section_DailyOffer::RefreshDailyOfferTimer() {
    const double left = PromiseService::IsAlive() ? PromiseService::Instance()->GetStatus(DailyOfferService::PROMISE_KEY) : -1;
    // A missing service gives -1, which is raised to 0; 12.7 seconds left becomes 12.
    const int seconds = static_cast<int>(std::max(0.0, std::floor(left)));
    if (!m_progressBar) return;
    m_progressBar->SetMaxDuration(seconds);
    m_progressBar->SetDuration(seconds, true, true);
}

void StoreUI_Section_DailyOffer::OnDailyOffersChanged() {
    isDirty = true;
    // With the store closed only the dirty flag remains, and the next OnRefreshUI does the refill.
    if (!StoreController::IsAlive() || !StoreController::Instance()->isOpen) return;
    RefreshDailyOfferTimer();
    offerStates = CurrentOffers();
    FillDataItems(offerStates);
    OnRefreshUI();
}

void StoreUI_Section_DailyOffer::ToggleButtonsInteraction(bool available) {
    const DailyOfferService* service = Service();
    if (!service || !service->PermissionDailyOffer()) return;
    for (StoreUi_Item_DailyOffer* card : Cards()) card->ToggleButtons(available);
}

void StoreUI_Section_DailyOffer::FillDataItems(const std::vector<Model::DailyOfferData>& offers) {
    // Filled by position: missing cards are made, surplus ones hidden.
    if (items.size() < offers.size()) SpawnItems(offers.size() - items.size());
    const Capos::CapoIconProvider* icons = Engine::Object::FindObjectOfType<Capos::CapoIconProvider>();
    for (size_t k = 0; k < items.size(); ++k) {
        auto* card = dynamic_cast<StoreUi_Item_DailyOffer*>(items[k].Get());
        if (!card) continue;
        // With 4 cards and 3 offers, the card at index 3 is hidden and kept for a later, longer
        // list.
        if (k >= offers.size()) {
            card->TurnOff();
            continue;
        }
        card->TurnOn();
        const Model::DailyOfferData& offer = offers[k];
        const Model::RoleSlotType role =
            icons ? static_cast<Model::RoleSlotType>(icons->GetCapoData(std::string(Model::TextOrEmpty(offer.capoId))).role) : Model::RoleSlotType::any;
        // The assassin look is also the fallback for a role without its own case, such as any.
        const RoleColorsComplete* colours = &colorsByRole.assasin;
        std::shared_ptr<Engine::Sprite> header = spritesByRoleHeader.assassin;
        switch (role) {
            case Model::RoleSlotType::strategist: colours = &colorsByRole.strategist, header = spritesByRoleHeader.strategist; break;
            case Model::RoleSlotType::fighter: colours = &colorsByRole.fighter, header = spritesByRoleHeader.fighter; break;
            case Model::RoleSlotType::troublemaker: colours = &colorsByRole.troublemaker, header = spritesByRoleHeader.troublemaker; break;
            default: break;
        }
        const DailyOfferService* service = Service();
        const int price = service ? service->GetDailyOfferCost(offer.order) : -1;
        card->SetData(ColourOf(colours->BG), ColourOf(colours->gradient), ColourOf(colours->bricks), header, role, offer);
        // Reset whole, so nothing from the card's previous offer stays in it; then only the cost
        // is set.
        card->itemData = StoreItemData{};
        card->itemData.cost = price;
    }
    CullSection(!offers.empty());
    isDirty = false;
    // Set even for an empty list; offers that arrive later get their cards from the spawn at the
    // top of this method.
    itemsFilled = true;
}

void StoreUI_Section_DailyOffer::OnApplicationFocus(bool focused) {
    const DailyOfferService* service = Service();
    if (StoreController::IsAlive() && StoreController::Instance()->isOpen && service && service->PermissionDailyOffer())
        RefreshDailyOfferTimer();
}

void StoreUI_Section_DailyOffer::OnDestroy() {
    // The handler captures this section, so it must be removed before the section is gone.
    if (DailyOfferService* service = Service(); service && m_Changed) service->OnDailyOffersChanged.Remove(m_Changed);
    m_Changed = 0;
}

}  // namespace DV::Store
