/*
 * Runs a carousel of timed bundles: one card shown at a time, two arrows, and a row of dots. Init
 * prepares the pools and lists, then Generate_BundleStore_Item picks a card per bundle, registers
 * a promise for its end date and adds the card to activeBundles and enabledBundles. When the
 * promise fires, Finish takes the card out of both. currentBundle indexes enabledBundles and
 * activeDots alike, so it must be clamped and the dots rebuilt whenever a card leaves. Refresh
 * brings cards, dots and arrows in line with that index.
 */
#include "src/store/window/StoreUI_Section_Bundles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/foundation/Promise.h"
#include "src/store/bundles/BundleRules.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::Store {

using ServerMediation::BundleService;

// Can run repeatedly: each pool is made only while it is null, and m_ArrowsWired keeps the arrow
// handlers from being added again.
void StoreUI_Section_Bundles::Init() {
    if (!pool_Bundles && prefItem && sectionContainer)
        pool_Bundles = std::make_shared<TemplatePool<StoreUI_Item_Bundle>>(prefItem->GetGameObject(), maxBundles, sectionContainer->GetTransform());
    if (!pool_Dots && dotObj && holderDots)
        pool_Dots = std::make_shared<TemplatePool<Store_Dot>>(dotObj->GetGameObject(), maxBundles, holderDots->GetTransform());
    activeBundles.clear();
    enabledBundles.clear();
    if (!m_ArrowsWired) {
        m_ArrowsWired = true;
        if (GoNextBundle) GoNextBundle->onClick.Add(this, [this] { ChangeBundle(true); });
        if (GoPrevButton) GoPrevButton->onClick.Add(this, [this] { ChangeBundle(false); });
    }
}

// The count is only logged; the cards themselves come from Generate_BundleStore_Item.
void StoreUI_Section_Bundles::CreateBundleInSection(int totalBundles) {
    Engine::Debug::Log(" CreateBundleInSection " + std::to_string(totalBundles));
    currentBundle = 0;
    EnableDisable_Arrows();
}

void StoreUI_Section_Bundles::Generate_BundleStore_Item(const ServerMediation::BundleData& bundle) {
    // A bundle whose id is already on an active card gets no second card, though currentBundle
    // still returns to 0 below.
    const bool exists = std::any_of(activeBundles.begin(), activeBundles.end(),
                                    [&](const Engine::Ref<StoreUI_Item_Bundle>& card) { return card && card->id == bundle.id; });
    if (!exists && pool_Bundles) {
        StoreUI_Item_Bundle* card = pool_Bundles->Pick();
        if (card) {
            card->CreateRewardsPool();
            Engine::Ref<StoreUI_Section_Bundles> self(this);
            // Registered before GetStatus is asked for the time left under the same id. The
            // callback tests its reference to the section, so an end that arrives after the
            // section is gone does nothing.
            promise = BundleService::RegisterPromiseForBundleId(bundle.id, bundle.endDate, [self](const std::string& key) {
                if (self) self->Finish(key);
            });
            if (TimerProgressBar* bar = card->GetProgressBar()) {
                bar->SetMaxDuration(ServerMediation::BundleDurationSeconds(bundle));
                const double left = Promise::GetStatus(bundle.id);
                if (!promise || left < 0) Engine::Debug::Log("The promise " + bundle.id + " doesn't exist");
                // Whole seconds, never below zero: 12.7 left becomes 12, and a negative status
                // becomes 0.
                bar->SetDuration(static_cast<int>(std::max(0.0, std::floor(left))), false, true);
            }
            // Cleared for each new card, so it holds the rewards of the latest bundle only, and is
            // empty when the service returns none.
            bundleConfig_rewards.clear();
            const auto rewards = BundleService::IsAlive() ? BundleService::Instance()->GetBundleRewards(bundle.id) : std::nullopt;
            if (rewards)
                for (const auto& reward : *rewards)
                    if (reward) bundleConfig_rewards.push_back(*reward);
            card->InjectData_bundleItem(rewards, bundle);
            activeBundles.emplace_back(card);
            enabledBundles.emplace_back(card);
        }
    }
    currentBundle = 0;
}

// Dots are appended, so a dot's place in activeDots equals its index only when they are created in
// ascending order from 0, as RebuildDots does.
void StoreUI_Section_Bundles::CreateDot(int index) {
    for (const auto& dot : activeDots)
        if (dot && dot->index == index && dot->GetGameObject()->ActiveSelf()) return;
    if (!pool_Dots) return;
    Store_Dot* dot = pool_Dots->Pick();
    if (!dot) return;
    dot->setIndex(index);
    activeDots.emplace_back(dot);
    dot->Enable(true);
    dot->ChangeColor(kDotGrey);
}

StoreUI_Item_Bundle* StoreUI_Section_Bundles::CurrentCard() const {
    if (currentBundle < 0 || currentBundle >= static_cast<int>(enabledBundles.size())) return nullptr;
    return enabledBundles[currentBundle].Get();
}

void StoreUI_Section_Bundles::ChangeBundle(bool next) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN, 1.0f);
    if (enabledBundles.empty()) {
        EnableDisable_Arrows();
        return;
    }
    // There can be fewer dots than cards, for instance without a dot pool, so an index valid for a
    // card may have no dot.
    auto dotAt = [this](int i) -> Store_Dot* { return i >= 0 && i < static_cast<int>(activeDots.size()) ? activeDots[i].Get() : nullptr; };
    if (StoreUI_Item_Bundle* card = CurrentCard()) card->TurnOff();
    if (Store_Dot* dot = dotAt(currentBundle)) dot->ChangeColor(kDotGrey);
    const int count = static_cast<int>(enabledBundles.size());
    // Forward wraps and backward stops: with 3 cards, next from 2 gives 0, while previous from 0
    // stays at 0.
    currentBundle = next ? (currentBundle + 1 >= count ? 0 : currentBundle + 1) : std::max(0, currentBundle - 1);
    if (Store_Dot* dot = dotAt(currentBundle)) dot->ChangeColor(kDotWhite);
    if (StoreUI_Item_Bundle* card = CurrentCard()) card->TurnOn();
    EnableDisable_Arrows();
}

void StoreUI_Section_Bundles::EnableDisable_Arrows() {
    const int count = static_cast<int>(enabledBundles.size());
    // With 3 cards, index 0 hides the previous arrow and index 2 the next one; a single card hides
    // both. The count test matters when there are none, as 0 + 1 differs from 0 and would show the
    // next arrow.
    if (GoPrevButton) GoPrevButton->GetGameObject()->SetActive(count > 0 && currentBundle != 0);
    if (GoNextBundle) GoNextBundle->GetGameObject()->SetActive(count > 0 && currentBundle + 1 != count);
}

void StoreUI_Section_Bundles::Refresh() {
    Engine::Debug::Log("Refresh");
    ReActivateDotVisuals();
    ResetBundlesVisual();
    EnableDisable_Arrows();
}

void StoreUI_Section_Bundles::ReActivateDotVisuals() {
    if (activeDots.empty()) return;
    for (size_t i = 0; i < activeDots.size(); ++i)
        if (Store_Dot* dot = activeDots[i].Get()) {
            // Dots past the last card are switched off: with 5 dots and 3 cards, those at 3 and 4.
            const bool shown = i < enabledBundles.size();
            dot->Enable(shown);
            dot->ChangeColor(kDotGrey);
        }
    if (currentBundle >= 0 && currentBundle < static_cast<int>(activeDots.size()) && activeDots[currentBundle])
        activeDots[currentBundle]->ChangeColor(kDotWhite);
}

void StoreUI_Section_Bundles::ResetBundlesVisual() {
    if (enabledBundles.empty()) return;
    for (auto& card : enabledBundles)
        if (card) card->TurnOff();
    if (StoreUI_Item_Bundle* card = CurrentCard()) card->TurnOn();
}

// Ends one bundle: stops its timer, hides its card, drops it from both lists, then repairs the
// index and the dots. An id with no card removes nothing, but the dots are still rebuilt.
void StoreUI_Section_Bundles::Finish(const std::string& id) {
    Engine::Debug::Log("Finish " + id + " ");
    for (auto& card : activeBundles) {
        if (!card || card->bundleID != id) continue;
        if (TimerProgressBar* bar = card->GetProgressBar()) bar->killCoroutine();
        card->TurnOffItems();
        card->TurnOff();
        // The loop walks activeBundles, so erasing from enabledBundles doesn't disturb it;
        // activeBundles is shortened in a pass of its own.
        enabledBundles.erase(std::remove(enabledBundles.begin(), enabledBundles.end(), card), enabledBundles.end());
    }
    for (auto it = activeBundles.rbegin(); it != activeBundles.rend(); ++it)
        if (*it && (*it)->bundleID == id) {
            // A reverse iterator's base() points one element further on, hence the step: for the
            // match at index 1, it.base() is index 2 and std::next(it).base() is index 1. The
            // erase invalidates the iterator, so the loop must stop here.
            activeBundles.erase(std::next(it).base());
            break;
        }
    // The shown index stays inside the cards left, and there is one dot per card left.
    currentBundle = enabledBundles.empty() ? 0 : std::min(currentBundle, static_cast<int>(enabledBundles.size()) - 1);
    // Needs the clamped index, since it whitens the dot at currentBundle. If the first of 3 cards
    // ends while index 2 is shown, the index becomes 1.
    RebuildDots();
    if (StoreBundles_Controller::IsAlive()) StoreBundles_Controller::Instance()->ReAdjustUISize();
}

void StoreUI_Section_Bundles::RebuildDots() {
    for (auto& dot : activeDots)
        if (dot) dot->Enable(false);
    // Emptied before the loop so that CreateDot finds no dot with the same index and picks one for
    // every card left.
    activeDots.clear();
    for (size_t i = 0; i < enabledBundles.size(); ++i) CreateDot(static_cast<int>(i));
    ReActivateDotVisuals();
}

void StoreUI_Section_Bundles::Clear() {
    // Must come before activeBundles is cleared, since that list is how the cards are reached.
    for (auto& card : activeBundles)
        if (card) card->ClearPool();
    if (pool_Bundles) pool_Bundles->ReturnAllToPool();
    if (pool_Dots) pool_Dots->ReturnAllToPool();
    activeBundles.clear();
    enabledBundles.clear();
    activeDots.clear();
    currentBundle = 0;
}

// The cards of this section are held in activeBundles, so the loop goes over that list instead of
// items.
void StoreUI_Section_Bundles::OnValueOverlapingChanged() {
    for (auto& card : activeBundles)
        if (card) card->ValueOverlaping();
}

}  // namespace DV::Store
