/*
 * Connects the store to the rest of the game. Small adapters implement the interfaces that the
 * cards, events, menu, HUD, rewards and bundles expect, and forward to the store's services and
 * windows. RegisterStoreHooks and PlugStore hand out pointers to these adapters, and Clear takes
 * them back. The in-app purchasing instance is owned here too: InstallPurchasing makes it, or
 * EnsurePurchasing does on first need. It has to exist before PlugStore runs if purchases are to
 * be confirmed at the sheet.
 */
#include "src/store/wiring/StoreWiring.h"

#include <openssl/rand.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/events/service/EventSeams.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/dailyoffer/DailyOfferService.h"
#include "src/store/service/StoreMediationService.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "src/store/shortcuts/ShortcutsContent.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/window/PurchaseSheet.h"
#include "src/store/window/StoreContent.h"
#include "src/store/window/StoreController.h"
#include "src/ui/hud/HudSeams.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::StoreWiring {

namespace {

// Sole owner of the purchasing instance. The engine's default instance is set from a raw pointer
// to it, so that pointer has to be changed before this object is destroyed.
std::unique_ptr<Engine::Purchasing::PurchasingStandIn> g_StandIn;

// The cards' extra hand slot buys through the store service.
class StoreCardsStore final : public Cards::ICardsStore {
public:
    void PurchaseIAP(const std::string& storeItemId, std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)> done) override {
        Store::StoreMediationService::Instance()->PurchaseIAP(storeItemId, std::move(done));
    }
    void PurchaseInternal(const std::string& storeItemId, const std::string& sectionKey,
                          std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)> done) override {
        Store::StoreMediationService* store = Store::StoreMediationService::Instance();
        // The key is set on the shared service rather than passed with the purchase, so it has to
        // be in place before the purchase starts.
        store->SetCurrentAnalyticsKey(sectionKey);
        store->PurchaseInternal(storeItemId, std::move(done));
    }
};

StoreCardsStore g_CardsStore;

// The live events' premium pass buys through the store service too.
class StoreEventsPremium final : public Events::IPremiumStore {
public:
    // Unlike the cards' adapter, this one leaves it to the caller to set the key before
    // PurchaseInternal.
    void SetCurrentAnalyticsKey(const std::string& key) override { Store::StoreMediationService::Instance()->SetCurrentAnalyticsKey(key); }
    void PurchaseInternal(const std::string& itemId, Events::PurchaseCallback done) override {
        Store::StoreMediationService::Instance()->PurchaseInternal(itemId, std::move(done));
    }
    void PurchaseIAP(const std::string& itemId, Events::PurchaseCallback done) override {
        Store::StoreMediationService::Instance()->PurchaseIAP(itemId, std::move(done));
    }
};

StoreEventsPremium g_EventsPremium;

// The store window's controller, built from its template the first time.
Store::StoreController* Controller() {
    // A controller found in the scene counts as built even if it is not alive yet, which avoids a
    // second window from the template. Callers must handle the null returned when the template
    // cannot be brought up.
    const bool built = Store::StoreController::IsAlive() || Engine::Object::FindObjectOfType<Store::StoreController>(true);
    if (!BoardWiring::BringUpTemplate(built, Store::kStoreTemplate, "store window")) return nullptr;
    return Store::StoreController::Instance();
}

// The board's bundle shortcuts, built from their template the first time.
Store::BundleComponents_Controller* Shortcuts() {
    // Same rule as for the store window: an existing object is reused, and null means the
    // shortcuts could not be built.
    const bool built = Store::BundleComponents_Controller::IsAlive() ||
                       Engine::Object::FindObjectOfType<Store::BundleComponents_Controller>(true);
    if (!BoardWiring::BringUpTemplate(built, Store::kBundlesRigTemplate, "bundle shortcuts")) return nullptr;
    return Store::BundleComponents_Controller::Instance();
}

// The menu bar's store tab.
class MenuStore final : public ViewController::IMenuStore {
public:
    void Open(ViewController::StoreSection section) override {
        // The first opening may have to build the window; if that fails, the call does nothing.
        if (Store::StoreController* store = Controller()) store->Open(section);
    }
};

// The HUD's and the dice panel's store shortcuts: the menu bar shows the store chosen.
class StoreShortcuts final : public ViewController::IStoreShortcuts {
public:
    void SimulatePressStoreButtonVisual() override {
        // Only presses the tab of a menu that is already alive; unlike Open, it builds nothing.
        if (ViewController::MenuController::IsAlive())
            ViewController::MenuController::Instance()->SimulatePressMenuButtonVisual(ViewController::MenuCategory::store);
    }
    void Open(ViewController::StoreSection section) override {
        if (Store::StoreController* store = Controller()) store->Open(section);
    }
};

class RevealPurchase final : public ViewController::IPurchaseInProgress {
public:
    void HidePopup() override {
        // With no live controller there is no pop-up to hide, so the call is skipped.
        if (Store::PurchaseInProgressController::IsAlive()) Store::PurchaseInProgressController::Instance()->HidePopup();
    }
};

// The bundles' purchases show the store's purchase-in-progress pop-up.
class BundlePurchaseProgress final : public ServerMediation::IPurchaseProgress {
public:
    void ShowPopup() override { Store::PurchaseInProgressController::Instance()->ShowPopup(); }
    void HidePopup() override {
        if (Store::PurchaseInProgressController::IsAlive()) Store::PurchaseInProgressController::Instance()->HidePopup();
    }
    bool CanBeClosed() const override {
        // A controller or pop-up that does not exist counts as closable, so a caller is not held
        // up by something that was never shown.
        return !Store::PurchaseInProgressController::IsAlive() || !Store::PurchaseInProgressController::Instance()->popup ||
               Store::PurchaseInProgressController::Instance()->CanBeClosed();
    }
    bool IsClosed() const override {
        // Likewise, no live controller means closed.
        return !Store::PurchaseInProgressController::IsAlive() || Store::PurchaseInProgressController::Instance()->IsClosed();
    }
};

// The adapters are globals because other modules keep raw pointers to them, so they must outlive
// each use between plugging in and Clear.
BundlePurchaseProgress g_BundleProgress;
MenuStore g_MenuStore;
StoreShortcuts g_Shortcuts;
RevealPurchase g_RevealPurchase;

// Builds the new instance completely before replacing anything. If the catalogue fails to load,
// the local object is destroyed and the earlier instance and default stay in place.
bool Install(Engine::Purchasing::PurchaseKey key, std::shared_ptr<Engine::KeyValueStore> pending, std::string* error) {
    auto standIn = std::make_unique<Engine::Purchasing::PurchasingStandIn>(std::move(pending), std::move(key));
    const std::string catalogue = (Engine::ContentLoader::ContentRoot() / kCatalogue).string();
    if (!standIn->LoadCatalogueFile(catalogue, error)) return false;
    // The default is switched to the new object first, because the assignment below destroys the
    // old one. Moving the unique_ptr does not move the object, so the raw pointer stays valid.
    Engine::Purchasing::SetDefaultInstance(standIn.get());
    g_StandIn = std::move(standIn);
    return true;
}

}  // namespace

void RegisterStoreContent() {
    // One name stands for all three registrations, so a repeated call adds nothing.
    if (Engine::ComponentRegistry::IsRegistered("StoreMediationService")) return;
    Engine::ComponentRegistry::Register<Store::StoreMediationService>("StoreMediationService");
    Engine::ComponentRegistry::Register<ServerMediation::BundleService>("BundleService");
    Engine::ComponentRegistry::Register<ServerMediation::DailyOfferService>("DailyOfferService");
}

// Without a key file a random key is made for this run; with one, the key is read from it. Either
// way Install does the rest, and false means no new instance was put in place.
bool InstallPurchasing(const std::string& keyFile, std::shared_ptr<Engine::KeyValueStore> pending, std::string* error) {
    if (keyFile.empty()) {
        Engine::Debug::LogWarning("No purchase key (--purchase-key-file): the game server will refuse every phone-store purchase");
        std::string bytes(32, '\0');
        // RAND_bytes returns 1 on success only. Any other result ends the installation, so a key
        // of zero bytes is never used.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1) {
            if (error) *error = "no secure random bytes for a purchase key";
            return false;
        }
        return Install(Engine::Purchasing::PurchaseKey::FromBytes(std::move(bytes)), std::move(pending), error);
    }
    auto key = Engine::Purchasing::PurchaseKey::ReadFile(keyFile, error);
    // The && matters: when the file cannot be read, key is empty and must not be dereferenced.
    return key && Install(std::move(*key), std::move(pending), error);
}

// Falls back to a random key and no pending-purchase store when nothing was installed earlier.
// Returns null if that fails, and the next call tries again.
Engine::Purchasing::PurchasingStandIn* EnsurePurchasing() {
    if (g_StandIn) return g_StandIn.get();
    std::string error;
    if (!InstallPurchasing({}, nullptr, &error)) Engine::Debug::LogError("The in-app purchase stand-in cannot start: " + error);
    return g_StandIn.get();
}

Engine::Purchasing::PurchasingStandIn* StandIn() { return g_StandIn.get(); }

void RegisterStoreHooks(Pipeline::BoardReset& reset) {
    Store::RegisterStoreWindowContent();
    Store::RegisterBundleShortcutsContent();
    // These pointers are set again at each call, since Clear may have removed them; the
    // registrations further down are made once.
    ViewController::MenuNeighbours().store = &g_MenuStore;
    ViewController::Neighbours().store = &g_Shortcuts;
    ViewController::RewardRevealNeighbours().purchase = &g_RevealPurchase;
    // This name also covers the bundle shortcuts, which are registered right after it.
    if (reset.IsRegistered("StoreController")) return;
    // Start may build the window from its template, while clean only touches a live controller, so
    // cleaning a board never builds one.
    reset.Register("StoreController", {.start = [] {
                                           if (Store::StoreController* store = Controller()) store->CustomStart();
                                       },
                                       .clean = [] {
                                           if (Store::StoreController::IsAlive()) Store::StoreController::Instance()->Clean();
                                       },
                                       .controller = &Pipeline::LiveController<Store::StoreController>});
    // The shortcuts follow the same pattern: built at start if needed, cleaned only if alive.
    reset.Register("BundleComponents_Controller",
                   {.start = [] {
                        if (Store::BundleComponents_Controller* shortcuts = Shortcuts()) shortcuts->CustomStart();
                    },
                    .clean = [] {
                        if (Store::BundleComponents_Controller::IsAlive()) Store::BundleComponents_Controller::Instance()->Clean();
                    },
                    .controller = &Pipeline::LiveController<Store::BundleComponents_Controller>});
}

namespace {

// In a window the stand-in store asks the person: its Buy / Cancel sheet, built the first time.
void AskAtTheSheet(const Engine::Purchasing::Product& product, std::function<void(bool)> answer) {
    // The lookup is repeated after the template is brought up, because that call only reports
    // success and does not return the sheet.
    Store::PurchaseSheet* sheet = Engine::Object::FindObjectOfType<Store::PurchaseSheet>(true);
    if (!sheet && BoardWiring::BringUpTemplate(false, Store::kPurchaseSheetTemplate, "purchase sheet"))
        sheet = Engine::Object::FindObjectOfType<Store::PurchaseSheet>(true);
    if (!sheet) {
        // With no sheet to ask at, the purchase is answered with a refusal, so the caller is not
        // left waiting.
        answer(false);
        return;
    }
    // Keeps the sheet across scene loads, so later purchases find it again instead of building
    // another.
    Engine::Object::DontDestroyOnLoad(sheet->GetGameObject());
    sheet->GetGameObject()->SetActive(true);
    sheet->Show(product.definitionId, product.metadata.localizedPriceString, std::move(answer));
}

}  // namespace

void PlugStore(ServerCom::IErrorDialogs* dialogs) {
    // In a headless run there is nobody to ask, so no confirmer is set. An instance made after
    // this call does not get one here either.
    if (g_StandIn && !Engine::Application::IsHeadless()) g_StandIn->SetConfirmer(AskAtTheSheet);
    Cards::CardsNeighbours().store = &g_CardsStore;
    Events::EventNeighbours().store = &g_EventsPremium;
    ServerMediation::BundleNeighbours().progress = &g_BundleProgress;
    Store::StoreMediationService::SetDialogs(dialogs);
}

// Each neighbour's slot is emptied only if it still holds this file's adapter, so one plugged in
// by someone else in the meantime is kept. The dialogs are cleared without such a check.
void Clear() {
    if (Cards::CardsNeighbours().store == &g_CardsStore) Cards::CardsNeighbours().store = nullptr;
    if (Events::EventNeighbours().store == &g_EventsPremium) Events::EventNeighbours().store = nullptr;
    if (ServerMediation::BundleNeighbours().progress == &g_BundleProgress) ServerMediation::BundleNeighbours().progress = nullptr;
    Store::StoreMediationService::SetDialogs(nullptr);
    if (ViewController::MenuNeighbours().store == &g_MenuStore) ViewController::MenuNeighbours().store = nullptr;
    if (ViewController::Neighbours().store == &g_Shortcuts) ViewController::Neighbours().store = nullptr;
    if (ViewController::RewardRevealNeighbours().purchase == &g_RevealPurchase) ViewController::RewardRevealNeighbours().purchase = nullptr;
    // Must come before the reset below, or the default instance would point to a destroyed object.
    if (Engine::Purchasing::DefaultInstance() == g_StandIn.get()) Engine::Purchasing::SetDefaultInstance(nullptr);
    g_StandIn.reset();
}

}  // namespace DV::StoreWiring
