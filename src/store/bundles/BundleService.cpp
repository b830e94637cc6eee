/*
 * Keeps the set of running bundles in step with the clock, the player's board and the purchases. A
 * refresh removes ended bundles, starts new ones and then arms one wake-up promise for the nearest
 * end; that promise leads back into a refresh, so the cycle feeds itself while bundles run.
 * Changes go through bundleState, whose IsDirty flag decides whether the text under bundleKey is
 * written again. Purchases run as a coroutine that waits for the pop-up, asks the store service
 * and counts the purchase when the answer arrives. Callbacks that can outlive the service check
 * m_Life first.
 */
#include "src/store/bundles/BundleService.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Wait.h"
#include "src/core/foundation/Promise.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/bundles/BundleRules.h"
#include "src/store/service/StoreMediationService.h"

namespace DV::ServerMediation {

BundleNeighbourSet& BundleNeighbours() {
    // Built on first use and shared by all callers, so the pop-up can be plugged in before or
    // after the service exists.
    static BundleNeighbourSet neighbours;
    return neighbours;
}

namespace {

Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

Model::DateTime ServerNow() {
    const Model::GameState* state = State();
    // Without a game state there is no server time, so the device's clock stands in.
    return state ? state->ServerTime : Model::DateNow();
}

Model::Ref<Model::StoreItemConfig> StoreItem(const std::string& id) {
    return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance()->GetStoreItemConfig(id) : nullptr;
}

}  // namespace

void BundleService::Awake() {
    SingletonAsComponent::Awake();
    ViewController::SetBundleService(this);
}

void BundleService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // Withdraws the registration only if it is still this object's, so a successor that has
    // already registered stays in place.
    if (ViewController::BundleService() == this) ViewController::SetBundleService(nullptr);
    // Replacing the token releases the old one, so callbacks holding a weak pointer to it find it
    // expired and do not touch the service. It comes before the cancel, so a callback run by the
    // cancel would be ignored too.
    m_Life = std::make_shared<bool>(true);
    if (m_Promise) m_Promise->CancelPromise();
    m_Promise.reset();
}

// --- Start-up ---

void BundleService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: BundleService");
    // The key must be built before loading, which reads from it. Another bundleVersion gives
    // another key, so state kept under the former one is not picked up.
    bundleKey = "bundleState_" + bundleVersion;
    LoadActiveBundles();
    RefreshStatus();
    // Set before the callback, which may already ask IsReady.
    m_IsReady = true;
    if (serviceReadyCallback) serviceReadyCallback();
}

void BundleService::RefreshStatus() {
    // The order matters: an ended bundle still in the list counts as running and would block its
    // own new start, and the wake-up has to be armed for the list that results from both steps.
    TryExpireActiveBundles();
    TryActivateNewBundles();
    RegisterPromise();
}

void BundleService::LoadActiveBundles() {
    const std::string text = Engine::Prefs::GetString(bundleKey);
    std::string error;
    bundleState = ReadBundleState(text, &error);
    if (!error.empty()) Engine::Debug::LogError("[BUNDLE] the kept bundle state cannot be read (" + error + "); starting afresh");
    Engine::Debug::Log("[BUNDLE] LoadActiveBundles-> " + text);
}

void BundleService::SaveBundleState() {
    const std::string text = WriteBundleState(bundleState);
    bundleState.IsDirty = false;
    Engine::Prefs::SetString(bundleKey, text);
    Engine::Prefs::Save();
    Engine::Debug::Log("[BUNDLE] SaveActiveBundles-> " + text);
}

void BundleService::DeleteBundleData() {
    // The list in memory is emptied along with the kept text, since the next save would otherwise
    // write the old bundles back.
    bundleState.activeBundles.emplace();
    Engine::Prefs::DeleteKey(bundleKey);
    Engine::Prefs::Save();
    Engine::Debug::Log("[BUNDLE] DeleteBundleData");
}

// --- Expiry, activation, wake-up ---

void BundleService::TryExpireActiveBundles() {
    if (!bundleState.activeBundles) return;
    // Expiry goes by the device's clock, while the triggers in TryActivateNewBundles go by the
    // last known server time.
    const Model::DateTime now = Model::DateNow();
    // The ids are collected first because RemoveBundle erases from the very list this loop walks.
    std::vector<std::string> expired;
    for (const BundleData& bundle : *bundleState.activeBundles)
        if (BundleHasExpired(bundle, now)) expired.push_back(bundle.id);
    for (const std::string& id : expired) bundleState.RemoveBundle(id);
    Engine::Debug::Log(fmt::format("[BUNDLE] TryExpireActiveBundles-> {0} {1}", bundleState.IsDirty, expired.size()));
    // The flag is also read back from the kept text, so the first pass after a load can save with
    // nothing expired. Saving here clears it before TryActivateNewBundles uses it to report its
    // own additions.
    if (bundleState.IsDirty) SaveBundleState();
}

bool BundleService::TryActivateNewBundles() {
    const Model::GameState* state = State();
    if (ConfigMediationService::IsAlive() && state) {
        // Taken once before the loop, so all items are tried against the same stage, turn and
        // server time.
        const BundleTriggerContext context{state->CurrentStageID, state->CurrentTurn, state->ServerTime};
        if (const auto& items = ConfigMediationService::Instance()->StoreItemConfig()) {
            for (const auto& item : *items) {
                if (!item || !item->viewProperties || !item->viewProperties->bundle) continue;
                const std::string id(Model::TextOrEmpty(item->id));
                Engine::Debug::Log("[BUNDLE] candidate " + id);
                // Looked up afresh for each item: an id configured twice is found running the
                // second time and is not added again.
                const bool running = bundleState.Find(id) != nullptr;
                if (!item->active || running) {
                    Engine::Debug::Log(fmt::format("[BUNDLE] HasActiveBundle-> {0} = {1}", id, running));
                    continue;
                }
                auto started = TryStartBundle(*item, context);
                if (!started) continue;
                // The last answer's server time can lie long behind the device's: a bundle that would
                // start already ended is not started (it would end at once, and end again at every wake-up).
                if (BundleHasExpired(*started, Model::DateNow())) {
                    Engine::Debug::Log("[BUNDLE] " + id + " would end before it starts (" + started->endDate + "): not started");
                    continue;
                }
                bundleState.AddBundle(started->id, std::move(started->startDate), std::move(started->endDate));
            }
        }
    }
    // Reached without configuration or game state too; a flag left dirty earlier is then still
    // saved and answered with true.
    if (!bundleState.IsDirty) return false;
    SaveBundleState();
    return true;
}

void BundleService::RegisterPromise() {
    if (!bundleState.activeBundles || bundleState.activeBundles->empty()) return;
    const auto nearest = NearestBundleEnd(*bundleState.activeBundles, ServerNow());
    if (!nearest) return;
    const BundleData& bundle = (*bundleState.activeBundles)[*nearest];
    // The prefix keeps the wake-up apart from the views' countdown: for bundle "b1" the key is
    // "view_b1" here and "b1" there.
    const std::string key = std::string(VIEW_PREFIX) + "_" + bundle.id;
    // An end at 12:00:00 gives a wake-up at 12:00:10, a margin that lets the bundle be past its
    // end when the expiry test runs.
    const Model::Text time = FormulaService::AddExtraTimeInSeconds(bundle.endDate, kWakeUpExtraSeconds, true);
    if (!time) return;
    Engine::Debug::Log("[BUNDLE]: RegisterPromise " + key + " at: [" + *time + "] +10");
    // The key shows that it is the same bundle, the lookup that this very promise is still the
    // registered one; a promise that is no longer registered is replaced below.
    if (m_Promise && m_Promise->key == key && Promise::Find(key) == m_Promise) return;  // already armed for it
    if (auto other = Promise::Find(key)) other->CancelPromise();
    // The callback holds a plain `this`, so it needs the weak token to tell whether the service
    // still lives.
    std::weak_ptr<bool> life = m_Life;
    m_Promise = std::make_shared<Promise>(Model::PromiseType::bundle, key, *time, [this, life](const std::string& id) {
        if (!life.expired()) OnPromiseComplete(id);
    });
    Promise::RunPromise(key, m_Promise);
}

void BundleService::OnPromiseComplete(const std::string& id) {
    Engine::Debug::Log("[BUNDLE]: OnPromiseComplete " + id);
    // Lets go of the finished promise first, so that RegisterPromise cannot take it for one still
    // armed.
    m_Promise.reset();
    RefreshStatus();
    RegisterPromise();
    OnBundlesChanged.Invoke();
}

void BundleService::OnNextBoardLoaded() {
    Engine::Debug::Log("Next Board");
    // When nothing started, the armed wake-up still fits and the views have nothing new to show.
    if (!TryActivateNewBundles()) return;
    // The new bundle may end before the one the wake-up was armed for: with 60 minutes left on the
    // old and 30 on the new, the new one must wake the service. RegisterPromise chooses again
    // among all of them.
    if (m_Promise) m_Promise->CancelPromise();
    m_Promise.reset();
    RegisterPromise();
    OnBundlesChanged.Invoke();
}

// --- Views' promises ---

std::shared_ptr<Promise> BundleService::GetPromiseForBundleId(const std::string& id) {
    auto promise = Promise::Find(id);
    // A promise of another type under the same key is treated as absent.
    return promise && promise->promiseType == Model::PromiseType::bundle ? promise : nullptr;
}

std::shared_ptr<Promise> BundleService::RegisterPromiseForBundleId(const std::string& id, const std::string& endDate,
                                                                   std::function<void(const std::string&)> onPromiseComplete) {
    // With a countdown already running, the given end date and callback are dropped and the caller
    // shares the existing promise.
    if (auto running = GetPromiseForBundleId(id)) return running;
    auto promise = std::make_shared<Promise>(Model::PromiseType::bundle, id, endDate, std::move(onPromiseComplete));
    Promise::RunPromise(id, promise);
    // Looks the key up again, so the caller gets null when the new promise is not the registered
    // one after RunPromise.
    return Promise::Find(id) == promise ? promise : nullptr;
}

// --- Purchases ---

Model::RefList<Model::RewardData> BundleService::GetBundleRewards(const std::string& bundleId) const {
    const auto item = StoreItem(bundleId);
    if (!item) return std::nullopt;
    // An item without rewards gives an empty list, which callers can tell from the absent list of
    // an unknown item.
    return item->rewards ? item->rewards : Model::RefList<Model::RewardData>(std::in_place);
}

void BundleService::PurchaseBundle(const std::string& bundleId, PurchaseCallback completionCallback) {
    m_Purchase.Run(this, PurchaseWhenShown(bundleId, std::move(completionCallback)), Engine::RoutineMode::Queue);
}

// Takes its arguments by value because the coroutine goes on after PurchaseBundle has returned,
// when references to the caller's texts could dangle.
Engine::Routine BundleService::PurchaseWhenShown(std::string bundleId, PurchaseCallback completionCallback) {
    // The pop-up of an earlier purchase must be fully closed before ShowPopup is called. The
    // neighbour is read again at each poll and after each wait, since it can be taken out in
    // between; without one the condition holds at once.
    co_await Engine::Wait::Until([] {
        const IPurchaseProgress* progress = BundleNeighbours().progress;
        return !progress || progress->IsClosed();
    });
    if (IPurchaseProgress* progress = BundleNeighbours().progress) progress->ShowPopup();
    // Waits until the opening has played, because the failure path and a quick answer both hide
    // the pop-up.
    co_await Engine::Wait::Until([] {
        const IPurchaseProgress* progress = BundleNeighbours().progress;
        return !progress || progress->CanBeClosed();
    });
    // Looked up only after the waits, during which the configuration or the store service may have
    // gone.
    const auto item = StoreItem(bundleId);
    Store::StoreMediationService* store = Store::StoreMediationService::IsAlive() ? Store::StoreMediationService::Instance() : nullptr;
    if (!item || !store) {
        Engine::Debug::LogError("[BUNDLE] cannot buy " + bundleId + ": " + (item ? "no store service" : "no such store item"));
        if (IPurchaseProgress* progress = BundleNeighbours().progress) progress->HidePopup();
        if (completionCallback) completionCallback(std::nullopt);
        co_return;
    }
    // A price type text that names no known type yields no value, which differs from iap, so the
    // item is bought with game currency.
    const bool phoneStore =
        Engine::Json::EnumFromName<Model::StoreItemPriceType>(Model::TextOrEmpty(item->priceType)) == Model::StoreItemPriceType::iap;
    // An answer that comes after the service's end is dropped, and the completion callback is not
    // called.
    auto done = [this, life = std::weak_ptr<bool>(m_Life), bundleId, phoneStore,
                 completionCallback](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
        if (!life.expired()) OnPurchaseAnswer(bundleId, std::move(answer), phoneStore, completionCallback);
    };
    if (phoneStore) {
        store->SetCurrentAnalyticsKey(VPURCHASE_ACTION_ID_STORE_BUNDLE);
        store->PurchaseIAP(bundleId, std::move(done));
    } else {
        store->SetCurrentAnalyticsKey(VPURCHASE_ACTION_ID_BUNDLE);
        store->PurchaseInternal(bundleId, std::move(done));
    }
}

void BundleService::OnPurchaseAnswer(const std::string& bundleId, Model::Ref<Model::PurchaseStoreItemResponse> answer, bool phoneStore,
                                     const PurchaseCallback& completionCallback) {
    IPurchaseProgress* progress = BundleNeighbours().progress;
    if (!answer) {
        // A currency purchase without an answer was made obsolete or the game resets: nothing was bought.
        Engine::Debug::Log(std::string("[BUNDLE] no purchase of ") + bundleId + (phoneStore ? " at the phone's store" : ""));
        if (progress) progress->HidePopup();
        if (completionCallback) completionCallback(std::nullopt);
        return;
    }
    // Counts nothing if the bundle expired while the purchase was under way; the rewards are still
    // passed on below.
    bundleState.PurchaseBundle(bundleId);
    if (bundleState.IsDirty) SaveBundleState();
    if (progress) progress->HidePopup();
    // An empty list stands for a purchase without listed rewards, because the callback takes an
    // absent one as no purchase.
    if (completionCallback) completionCallback(answer->rewards ? answer->rewards : Model::RefList<Model::RewardData>(std::in_place));
}

}  // namespace DV::ServerMediation
