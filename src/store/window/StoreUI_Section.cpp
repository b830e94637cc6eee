/*
 * Builds the cards of the store's sections and compares their costs with the wallet. Start runs
 * FirstActivation, where a section gathers its offers, has SpawnItems create that many cards, and
 * fills card i from offer i. That shared index is the only link between card and offer, so neither
 * list may be reordered between spawning and filling. Buy buttons carry just the offer's id to
 * StoreController. CustomRefresh reads the cost back from each card's itemData, so it has to
 * follow the fill.
 */
#include "src/store/window/StoreUI_Section.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "src/ads/controller/AdButtonComponent.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/window/StoreController.h"

namespace DV::Store {

using ServerMediation::ConfigMediationService;

// --- Base ---

void StoreUI_Section::Start() { FirstActivation(); }

// Without a template or container no card is made, yet SpawnedFinished is still set so that
// whatever waits for it can go on. The fill loops are bounded by items.size() and then do nothing.
void StoreUI_Section::SpawnItems(size_t count) {
    if (!prefItem || !sectionContainer) {
        SpawnedFinished = true;
        return;
    }
    // Cards are appended, while callers match items[i] with offer i from 0, so items must be empty
    // on entry. With 3 cards already there and 2 offers, index 2 would be past the last offer.
    items.reserve(items.size() + count);
    for (size_t i = 0; i < count; ++i) {
        Engine::GameObject* card = Engine::Object::Instantiate(prefItem->GetGameObject(), sectionContainer->GetTransform());
        card->SetActive(true);
        items.emplace_back(card->GetComponent<StoreUI_Item>());
    }
    // Set as soon as the cards exist; the caller fills them after this returns.
    SpawnedFinished = true;
}

void StoreUI_Section::CullSection(bool active) {
    if (goSectionTitle) goSectionTitle->SetActive(active);
    if (goContainerItems) goContainerItems->SetActive(active);
}

void StoreUI_Section::OnLanguageHasChanged() {
    for (auto& item : items)
        if (item) item->OnLanguageChanged();
}

void StoreUI_Section::OnValueOverlapingChanged() {
    for (auto& item : items)
        if (item) item->ValueOverlaping();
}

// The result refers to an element of itemVariations or to m_NoLook, never to a temporary, so it
// stays valid as long as the section lives and itemVariations isn't changed.
const ItemVariations& StoreUI_Section::VariationById(const std::string& id) const {
    for (const ItemVariations& look : itemVariations)
        if (look.id == id) return look;
    return m_NoLook;
}

// Fractions go up, so 2.1 gives 3 while 2.0 stays 2.
int StoreUI_Section::RoundedUp(float amount) { return static_cast<int>(std::ceil(amount)); }

Engine::RectTransform* StoreUI_Section::Viewport() {
    return StoreController::IsAlive() ? StoreController::Instance()->viewport.Get() : nullptr;
}

// A missing service, game state or currency state counts as an empty wallet, so a card with a cost
// above 0 fails the comparison in CustomRefresh.
int StoreUI_Section::HardCurrency() {
    if (!ServerMediation::GameStateService::IsAlive()) return 0;
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    return state && state->CurrencyState ? state->CurrencyState->HardCurrency : 0;
}

namespace {

// Active store items shown in the store with that price type, in configuration order.
Model::RefList<Model::StoreItemConfig> ShownItems(std::string_view priceType) {
    // Starts as an empty list rather than a null one, because callers dereference the result
    // without a check, even when there is no configuration.
    Model::RefList<Model::StoreItemConfig> shown = std::vector<Model::Ref<Model::StoreItemConfig>>{};
    if (!ConfigMediationService::IsAlive()) return shown;
    if (const auto& all = ConfigMediationService::Instance()->StoreItemConfig())
        for (const auto& item : *all)
            if (item && item->active && item->viewProperties && item->viewProperties->visibleInStore &&
                Model::TextOrEmpty(item->priceType) == priceType)
                shown->push_back(item);
    return shown;
}

// An item with no rewards, or a null first one, yields 0. Later rewards don't count towards the
// amount on the card.
float FirstRewardAmount(const Model::StoreItemConfig& item) {
    return item.rewards && !item.rewards->empty() && item.rewards->front() ? item.rewards->front()->Amount : 0.0f;
}

}  // namespace

// --- Diamonds ---

void StoreUI_Section_Diamonds::FirstActivation() {
    // The store placement's rewarded-ad cards come first.
    if (prefReward && sectionContainer && ConfigMediationService::IsAlive())
        if (const auto& ads = ConfigMediationService::Instance()->AdControlConfig())
            for (const auto& ad : *ads) {
                if (!ad || !ad->active || Model::TextOrEmpty(ad->id) != "store_hc") continue;
                Engine::GameObject* card = Engine::Object::Instantiate(prefReward->GetGameObject(), sectionContainer->GetTransform());
                card->SetActive(true);
                auto* item = card->GetComponent<StoreUI_Item>();
                StoreItemData data;
                data.id = Model::TextOrEmpty(ad->id);
                data.nameKey = STORE_AD_FREE_DIAMONDS;
                // The ad card gets no cost and no buy method; its reward is set on the
                // AdButtonComponent below it.
                item->InjectData(std::move(data), ItemVariations{}, nullptr);
                item->OnLanguageChanged();
                if (auto* button = card->GetComponentInChildren<Ads::AdButtonComponent>(true)) {
                    button->SetReward(TypeReward::StoreHc);
                    button->SetupButton();
                }
                // Kept out of items, so that items[i] still matches itemsConfig[i] in the loop
                // below.
                rewardsItems.emplace_back(item);
            }
    itemsConfig = ShownItems("iap");
    SpawnItems(itemsConfig->size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Model::StoreItemConfig& config = *(*itemsConfig)[i];
        const std::string id(Model::TextOrEmpty(config.id));
        const ItemVariations& look = VariationById(id);
        StoreItemData data;
        data.id = id;
        data.nameKey = look.singularPackName;
        data.cost = config.price;
        data.rewardAmount = RoundedUp(FirstRewardAmount(config));
        data.strCost = (*itemsConfig)[i]->StrPrice();
        data.itemIcon = look.imgItemIcon;
        data.itemBckg = look.imgItemBckg;
        // The id is captured by value, because the callback outlives this loop pass and its
        // locals.
        data.buyMethod = [id] { StoreController::Instance()->CommandBuyDiamonds(id); };
        items[i]->InjectData(std::move(data), look, Viewport());
    }
}

// --- Dice ---

void StoreUI_Section_Dices::FirstActivation() {
    itemsConfig = ShownItems("hc");
    SpawnItems(itemsConfig->size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Model::StoreItemConfig& config = *(*itemsConfig)[i];
        const std::string id(Model::TextOrEmpty(config.id));
        // Looks by position, whatever their id.
        const ItemVariations empty;
        // The fallback look is declared outside this expression so that the reference remains
        // valid until InjectData at the end of the pass.
        const ItemVariations& look = i < itemVariations.size() ? itemVariations[i] : empty;
        StoreItemData data;
        data.id = id;
        data.rewardAmount = RoundedUp(FirstRewardAmount(config));
        // Reads the rounded amount, so rewardAmount must be set first: 1.2 has become 2 and takes
        // the plural name, while 0 and 1 take the singular.
        data.nameKey = data.rewardAmount < 2 ? look.singularPackName : look.pluralPackName;
        data.cost = config.price;
        data.strCost = std::to_string(config.price);
        data.itemIcon = look.imgItemIcon;
        data.itemBckg = look.imgItemBckg;
        data.buyMethod = [id] { StoreController::Instance()->CommandBuyDices(id, "storeDice"); };
        items[i]->InjectData(std::move(data), look, Viewport());
    }
    // Runs after the loop because the comparison needs the cost that each card received there.
    CustomRefresh();
}

// An exact match is enough: with 50 in the wallet, a cost of 50 passes true and 51 passes false.
// Nothing is cached, so this has to run again after the balance changes.
void StoreUI_Section_Dices::CustomRefresh() {
    const int hc = HardCurrency();
    for (auto& item : items)
        if (item) item->CheckButtonDim(hc >= item->itemData.cost);
}

// --- Briefcase ---

void StoreUI_Section_Briefcase::FirstActivation() {
    // The chests are copied into a filtered list first, so hidden or null ones leave no gap
    // between card index and chest index.
    chestConfig.clear();
    if (ConfigMediationService::IsAlive())
        if (const auto& chests = ConfigMediationService::Instance()->ChestsConfig())
            for (const auto& chest : *chests)
                if (chest && chest->ShowInStore) chestConfig.push_back(chest);
    SpawnItems(chestConfig.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Model::ChestConfig& chest = *chestConfig[i];
        const std::string id(Model::TextOrEmpty(chest.ChestID));
        const ItemVariations& look = VariationById(id);
        StoreItemData data;
        data.id = id;
        data.nameKey = look.singularPackName;
        data.cost = chest.CostInHC;
        data.strCost = std::to_string(chest.CostInHC);
        data.itemBckg = look.imgItemBckg;
        if (look.imgItemIcon) data.itemIcon = look.imgItemIcon;
        data.buyMethod = [id] { StoreController::Instance()->CommandBuyBriefcase(id); };
        items[i]->InjectData(std::move(data), look, Viewport());
    }
    CustomRefresh();
}

// Works as in the dice section; the cost compared is the chest's CostInHC, stored in the card by
// FirstActivation.
void StoreUI_Section_Briefcase::CustomRefresh() {
    const int hc = HardCurrency();
    for (auto& item : items)
        if (item) item->CheckButtonDim(hc >= item->itemData.cost);
}

// --- Ads ---

void StoreUI_Section_Ads::FirstActivation() {
    SpawnItems(rewards.size());
    // Both bounds are checked because items stays empty when the template or container is missing,
    // however many rewards are authored.
    for (size_t k = 0; k < items.size() && k < rewards.size(); ++k) {
        StoreItemData data;
        data.id = std::to_string(rewards[k].id);
        data.nameKey = rewards[k].packName;
        items[k]->InjectData(std::move(data), ItemVariations{}, nullptr);
        // The section overrides OnLanguageHasChanged with an empty body, so its cards get their
        // language call here.
        items[k]->OnLanguageChanged();
        // The card's ad button decides whether it is offered.
        if (auto* button = items[k]->GetGameObject()->GetComponentInChildren<Ads::AdButtonComponent>(true)) {
            button->showIcon = false;
            button->showAmount = false;
            button->SetReward(rewards[k].reward);
        }
        items[k]->PlayAnimRotation();
    }
}

}  // namespace DV::Store
