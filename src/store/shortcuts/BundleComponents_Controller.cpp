/*
 * Keeps the shortcut cards in step with the running bundles and leads a tap on to the pop-up, the
 * purchase and the reward window. CustomStart prepares the pool and the subscriptions;
 * SetData_Shorcuts then adds or retires cards and can start the routine that opens them in turn.
 * The routine and OpenPopUp meet in `done`, which tells the routine that its click has been
 * handled. A purchase answer comes back through OnPurchaseCompleted, which ends in
 * SetData_Shorcuts without the automatic opening.
 */
#include "src/store/shortcuts/BundleComponents_Controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/bundles/BundleRules.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::Store {

namespace {

using ServerMediation::BundleService;

Model::Ref<Model::StoreItemConfig> Item(const std::string& id) {
    using ServerMediation::ConfigMediationService;
    // A null item makes SetData_Shorcuts treat the bundle as not offered and OpenPopUp give up.
    return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance()->GetStoreItemConfig(id) : nullptr;
}

// The gameplay scene's bundle service, found without making one; null when the scene has none.
BundleService* Bundles() {
    if (BundleService::IsAlive()) return BundleService::Instance();
    return Engine::Object::FindObjectOfType<BundleService>() ? BundleService::Instance() : nullptr;
}

bool InRaid() {
    if (!ServerMediation::GameStateService::IsAlive()) return false;
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    // A missing service or game state counts as not being in a raid.
    return state && state->InRaidMode;
}

void RefreshWallet() {
    if (ViewController::CurrencyController::IsAlive()) ViewController::CurrencyController::Instance()->Refresh(false, false);
}

}  // namespace

// Can be called repeatedly: the pool, the two tokens and bundleloaded each guard their step, so
// handlers are not added twice. After Clean, the change subscription is made anew.
void BundleComponents_Controller::CustomStart() {
    if (!poolBundleComponents && cardTemplate) {
        cardTemplate->GetGameObject()->SetActive(false);
        poolBundleComponents = std::make_shared<TemplatePool<BundleComponent>>(cardTemplate->GetGameObject(), kCardsUpFront,
                                                                               container ? container->GetTransform() : nullptr);
    }
    if (BundlePopUp* popUp = bundlePopUp.Get()) {
        popUp->CreatePool();
        if (m_BuyToken == 0) m_BuyToken = popUp->OnBuy.Add(this, [this](const std::string& id) { Purchase(id); });
    }
    if (m_ChangedToken == 0 && Bundles())
        m_ChangedToken = Bundles()->OnBundlesChanged.Add(this, [this] { RefreshBundleComponent(); });
    // bundleloaded stays false when the service, its list or a closed pop-up was lacking, so the
    // next start tries again.
    if (!bundleloaded) SetData_Shorcuts(true);
}

void BundleComponents_Controller::Clean() {
    // Asks IsAlive rather than Bundles(), so that cleaning up does not go looking for a service in
    // the scene.
    if (m_ChangedToken && BundleService::IsAlive()) BundleService::Instance()->OnBundlesChanged.Remove(m_ChangedToken);
    // Cleared even when the service is gone, otherwise CustomStart would take the old token for a
    // live subscription.
    m_ChangedToken = 0;
}

void BundleComponents_Controller::OnDestroy() {
    Clean();
    // The routine reads this controller's members, so it is stopped before the base class tears
    // down.
    m_Opening.Stop();
    SingletonAsComponent<BundleComponents_Controller>::OnDestroy();
}

// Searches the held cards, visible or not: a card that hid itself at its bundle's end is still
// found until its entry is dropped.
BundleComponent* BundleComponents_Controller::CardOf(const std::string& bundleId) const {
    for (const auto& card : currentsBundles)
        if (card && card->bundleID == bundleId) return card.Get();
    return nullptr;
}

void BundleComponents_Controller::SetData_Shorcuts(bool openPopUp) {
    if (InRaid()) {
        Engine::Debug::Log("[Bundles] in raid ");
        // A raid counts as loaded, so a later CustomStart builds no cards by itself; a bundle
        // change still calls in here.
        bundleloaded = true;
        return;
    }
    // Cards are left untouched while the pop-up is showing one of them.
    if (bundlePopUp && bundlePopUp->isOpen) {
        Engine::Debug::Log("[Bundles] The popup is currently open ");
        return;
    }
    BundleService* bundles = Bundles();
    if (!bundles) return;
    const auto& running = bundles->GetAllActiveBundles();
    // No list at all leaves the cards and bundleloaded alone, while an empty list counts as
    // loaded.
    if (!running) return;
    // Cards whose objects were destroyed with the board are forgotten.
    std::erase_if(currentsBundles, [](const Engine::Ref<BundleComponent>& card) { return !card; });
    for (const ServerMediation::BundleData& bundle : *running) {
        const auto item = Item(bundle.id);
        BundleComponent* card = CardOf(bundle.id);
        // Stock must remain: with maxStock 3, a purchaseCount of 2 is offered and 3 is not. A
        // missing item or view is not offered either.
        const bool offered = item && item->active && item->viewProperties && item->viewProperties->specialOffer &&
                             bundle.purchaseCount < item->viewProperties->maxStock;
        if (!offered) {
            if (card) {
                Engine::Debug::Log("Expired? " + bundle.id);
                card->StopParticles();
                card->GetGameObject()->SetActive(false);
                // Dropped from the list so that CardOf no longer finds it and a later offer of the
                // same bundle picks a card afresh.
                std::erase_if(currentsBundles, [card](const Engine::Ref<BundleComponent>& held) { return held.Get() == card; });
            }
            continue;
        }
        Engine::Debug::Log(fmt::format("[BUNDLES] Existe?? --- :{0}", card != nullptr));
        // A card that already stands for the bundle is kept as built, so its countdown and
        // handlers are not set up again.
        if (card) continue;
        Engine::Debug::Log("[BUNDLES] is null, pick other");
        if (!poolBundleComponents) continue;
        card = poolBundleComponents->Pick();
        if (!card) continue;
        // A card that hid itself at its bundle's end is free again: it is handed out once only.
        std::erase_if(currentsBundles, [card](const Engine::Ref<BundleComponent>& held) { return held.Get() == card; });
        card->InjectData(bundle, *item);
        // A reused card still carries the handler of its earlier use; without the clearing, one
        // tap would open the pop-up twice.
        card->OnClickOpenPopup.Clear();
        card->OnClickOpenPopup.Add(this, [this](const ServerMediation::BundleData& data, const std::shared_ptr<Promise>& promise) {
            OpenPopUp(data, promise);
        });
        currentsBundles.emplace_back(card);
    }
    bundleloaded = true;
    if (openPopUp) {
        // One opening at a time: a later change starts it again from the first card.
        m_Opening.Stop();
        m_Opening = StartRoutine(OpenCurrentBundles());
    }
}

Engine::Routine BundleComponents_Controller::OpenCurrentBundles() {
    Engine::Debug::Log("[BUNDLES] OPEN currents bundles != null");
    co_await Engine::Wait::Seconds(kOpenDelaySeconds);
    // Works on a copy, because a purchase answer can change currentsBundles while the routine
    // waits, which would upset the loop.
    const std::vector<Engine::Ref<BundleComponent>> cards = currentsBundles;
    for (const auto& card : cards) {
        // A card gone or hidden at its bundle's end has nothing to offer.
        if (!card || !card->GetGameObject()->ActiveSelf() || !bundlePopUp) continue;
        // Lowered before the click, since OpenPopUp may raise it within the Invoke; lowering it
        // afterwards would lose the signal.
        done = false;
        if (card->button) card->button->onClick.Invoke();
        else card->OpenPopUp();
        // This wait and the next ones also end when the pop-up is destroyed, so the routine does
        // not hang on it.
        co_await Engine::Wait::Until([this] { return done || !bundlePopUp; });
        // A pop-up waiting its turn in the context queue has not opened yet.
        co_await Engine::Wait::Until([this] { return !bundlePopUp || !bundlePopUp->IsQueued(); });
        // Closing takes two waits: isOpen drops as the closing animation starts, and IsClosed
        // holds once its progress is back at 0.
        co_await Engine::Wait::Until([this] { return !bundlePopUp || !bundlePopUp->isOpen; });
        co_await Engine::Wait::Until([this] { return !bundlePopUp || bundlePopUp->IsClosed(); });
        co_await Engine::Wait::Seconds(0.1);
    }
}

void BundleComponents_Controller::OpenPopUp(const ServerMediation::BundleData& bundleData, const std::shared_ptr<Promise>& promise) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN, 1.0f);
    const auto item = Item(bundleData.id);
    BundlePopUp* popUp = bundlePopUp.Get();
    if (!item || !popUp) {
        Engine::Debug::LogError("[Bundles] no store item " + bundleData.id + " for the bundle pop-up");
        // Raised on failure too, so that the automatic opening moves on to the next card.
        done = true;
        return;
    }
    // The card keeps the bundle as it was when built: the purchases since are the service's.
    int purchaseCount = bundleData.purchaseCount;
    if (BundleService* bundles = Bundles())
        if (const ServerMediation::BundleData* running = bundles->GetActiveBundle(bundleData.id)) purchaseCount = running->purchaseCount;
    popUp->GetGameObject()->SetActive(true);
    popUp->InjectData(*item, purchaseCount, promise, ServerMediation::BundleDurationSeconds(bundleData) / 60 * 60);
    popUp->Open();
    done = true;
}

void BundleComponents_Controller::Purchase(const std::string& bundleId) {
    BundleService* bundles = Bundles();
    if (!bundles) return;
    Engine::Ref<BundleComponents_Controller> self(this);
    // The answer may arrive after the controller is gone, so the callback goes through the Ref and
    // takes its own copy of the id.
    bundles->PurchaseBundle(bundleId, [self, bundleId](Model::RefList<Model::RewardData> rewards) {
        if (self) self->OnPurchaseCompleted(bundleId, std::move(rewards));
    });
}

void BundleComponents_Controller::OnPurchaseCompleted(const std::string& bundleId, Model::RefList<Model::RewardData> rewards) {
    // Null means no rewards to show: the cards are brought up to date and the flow ends. An empty
    // list is not null and goes on to the reward window.
    if (!rewards) {
        SetData_Shorcuts(false);
        return;
    }
    Engine::Debug::Log("PURCHASE COMPLETED! --- Open gacha");
    RefreshWallet();
    if (StoreBundles_Controller::IsAlive()) StoreBundles_Controller::Instance()->UpdateBundle(bundleId);
    std::vector<Model::RewardData> shown;
    // Copied by value, leaving out null entries, so that the reward window does not depend on the
    // shared list.
    for (const auto& reward : *rewards)
        if (reward) shown.push_back(*reward);
    Engine::Ref<BundleComponents_Controller> self(this);
    // The wallet is refreshed even if the controller has gone; the cards need it alive. Without a
    // reward window this runs at once, so the cards are still updated.
    auto finished = [self] {
        RefreshWallet();
        if (self) self->SetData_Shorcuts(false);
    };
    if (ViewController::ObtainRewardsController::IsAlive())
        ViewController::ObtainRewardsController::Instance()->OpenPopUpReward_Gacha(bundleId, std::move(shown), finished);
    else
        finished();
}

}  // namespace DV::Store
