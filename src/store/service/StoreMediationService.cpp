/*
 * Sends the player's purchases to the game server, puts the answers into the player state and
 * fills the price texts of the store items. A phone-store purchase goes from the adapter to
 * OnItemPurchased, which turns failures away, holds the purchase or queues it; the queue then
 * sends, applies and confirms one purchase after another. The other purchases and the shard roster
 * go straight to the server facade and end in a callback. InitializeService has to run first for
 * phone-store purchases and price texts, since it builds the adapter both rely on. Server
 * callbacks carry a weak reference to m_Life and do nothing once the service is gone.
 */
#include "src/store/service/StoreMediationService.h"

#include <charconv>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/sdk/purchasing/PurchaseTokens.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/dialogs/CustomMessageService.h"

namespace DV::Store {

using Engine::Purchasing::MaskSecret;
using ServerCom::ServerComService;
using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

namespace {

// Plugged from outside and not owned; being static, both pointers stay in place when the service
// is destroyed and created again. Without g_Dialogs the message service shows the error, without
// g_Analytics the reports are skipped.
ServerCom::IErrorDialogs* g_Dialogs = nullptr;
IStoreAnalytics* g_Analytics = nullptr;

// Looked up afresh on each call, because the game state service may come up later or go away
// earlier than the store. Callers have to test for null.
ServerMediation::GameStateContainer* Container() {
    return GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
}

// The decimal price with "." and no grouping, whatever the process locale.
std::string DecimalText(double price) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built from the range up to end: 4.99
    // gives the four characters "4.99". A failed conversion gives an empty text.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

StoreMediationService::StoreMediationService() = default;

StoreMediationService::~StoreMediationService() {
    *m_Life = false;
    // Unplugged only while this instance is still the source, so that a newer service that has
    // registered itself keeps its place. OnDestroy makes the same test, and whichever of the two
    // runs second finds nothing left to do.
    if (Model::GetStorePriceSource() == this) Model::SetStorePriceSource(nullptr);
}

void StoreMediationService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // The container may already be gone at shutdown, and then there is nothing to unsubscribe
    // from. A token of 0 means no subscription.
    if (m_StateLoaded && Container()) Container()->OnGameStateLoaded.Remove(m_StateLoaded);
    m_StateLoaded = 0;
    if (Model::GetStorePriceSource() == this) Model::SetStorePriceSource(nullptr);
    // Code that can still run after this point has to test m_IAPController before using it.
    m_IAPController.reset();
}

// --- Start-up ---

void StoreMediationService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: StoreMediationService");
    OnStoreServiceReady = std::move(serviceReadyCallback);
    m_IsReady = false;
    // The adapter takes the full list of product ids when it is built, so the configuration must
    // be loaded by now; without it the store starts with an empty list.
    std::vector<std::string> products;
    // Every configured item, whatever its price type and active flag.
    if (ConfigMediationService::IsAlive())
        if (const auto& items = ConfigMediationService::Instance()->StoreItemConfig())
            for (const auto& item : *items)
                if (item && item->id) products.push_back(*item->id);
    // The old adapter is destroyed before the new one is built; the assignment below alone would
    // let both exist for a moment.
    m_IAPController.reset();
    m_IAPController = std::make_unique<StorePurchaseAdapter>(std::move(products), Engine::Purchasing::DefaultInstance());
    Model::SetStorePriceSource(this);
    m_PricesFetched = m_CostsFetched = false;
    // The callbacks hold a bare this, which works because the service owns the adapter. Purchases
    // that PurchaseIAP did not start arrive through the second callback.
    m_IAPController->InitializeController([this](bool ready) { OnControllerReady(ready); },
                                          [this](IAPResult result) { OnPendingPurchase(std::move(result)); },
                                          ServerCom::ServerComConstants::CurrentEnvironment());
}

void StoreMediationService::OnControllerReady(bool ready) {
    if (!ready) {
        ShowUnavailable();
        return;
    }
    // An earlier read may have filled the texts with empty strings before the store was up.
    // Clearing the flags forces a refill, and it is done before the ready callback so that its
    // listeners already find the prices.
    m_PricesFetched = m_CostsFetched = false;
    FetchStrPricesForIAPs();
    m_IsReady = true;
    if (OnStoreServiceReady) OnStoreServiceReady();
}

void StoreMediationService::SetDialogs(ServerCom::IErrorDialogs* dialogs) { g_Dialogs = dialogs; }
void StoreMediationService::SetAnalytics(IStoreAnalytics* analytics) { g_Analytics = analytics; }

IStoreAnalytics* StoreMediationService::Analytics() { return g_Analytics; }

void StoreMediationService::ShowUnavailable() {
    Engine::Debug::LogError("StoreMediationService: the in-app purchase service could not start; the game cannot go on");
    // Captures nothing, so the dialog may keep it and run it even after this service is destroyed.
    auto quit = [] {
        Engine::Debug::Log("Session ended: the in-app purchase service could not start (exit code " +
                           std::to_string(ExitCodeStoreUnavailable) + ")");
        Engine::Application::Quit(ExitCodeStoreUnavailable);
    };
    if (g_Dialogs) {
        g_Dialogs->ShowError({std::string(ERR_HEADER_UIAP), std::string(ERR_CONTENT_UIAP), std::string(BTN_CLOSE)}, quit);
        return;
    }
    CustomMessageService::ShowError(
        CustomMessageData(std::string(ERR_HEADER_UIAP), std::string(ERR_CONTENT_UIAP), {std::string(BTN_CLOSE)}), quit);
}

// --- Price texts ---

void StoreMediationService::FetchStrPricesForIAPs() {
    // Refilled at most once per readiness of the store, not on every read of an empty text.
    const bool ready = m_IAPController && m_IAPController->HasController();
    // The fill is remembered together with the readiness it was made under. A read before the
    // store is up fills empty texts and records false; the first read with ready true differs from
    // that and fills again; later reads return here.
    if (m_PricesFetched && m_PricesFetchedReady == ready) return;
    m_PricesFetched = true;
    m_PricesFetchedReady = ready;
    if (!ConfigMediationService::IsAlive()) return;
    const auto& items = ConfigMediationService::Instance()->StoreItemConfig();
    if (!items) return;
    for (const auto& item : *items) {
        if (!item) continue;
        const std::string id(Model::TextOrEmpty(item->id));
        // The product reference is used at once and not kept; only the text is copied into the
        // item.
        const Engine::Purchasing::Product* product = m_IAPController ? m_IAPController->GetProduct(id) : nullptr;
        item->strPrice = product ? product->metadata.localizedPriceString : std::string();
        // Logged only when the store is up, since before that every product would count as
        // missing. insert reports true just the first time, so each id is logged once in the life
        // of the service.
        if (!product && ready && m_MissingProductLogged.insert(id).second)
            Engine::Debug::Log("[IAP] the store offers no product " + id + ": its price text stays empty");
    }
}

// Works like FetchStrPricesForIAPs but writes the bare number into strCost_noSymbol. It has its
// own pair of flags, so filling one kind of text does not mark the other as done.
void StoreMediationService::FetchStrPricesForIAPs_NoSymbol() {
    const bool ready = m_IAPController && m_IAPController->HasController();
    if (m_CostsFetched && m_CostsFetchedReady == ready) return;
    m_CostsFetched = true;
    m_CostsFetchedReady = ready;
    if (!ConfigMediationService::IsAlive()) return;
    const auto& items = ConfigMediationService::Instance()->StoreItemConfig();
    if (!items) return;
    for (const auto& item : *items) {
        if (!item) continue;
        const Engine::Purchasing::Product* product =
            m_IAPController ? m_IAPController->GetProduct(Model::TextOrEmpty(item->id)) : nullptr;
        item->strCost_noSymbol = product ? DecimalText(product->metadata.localizedPrice) : std::string();
    }
}

// --- Phone-store purchases ---

void StoreMediationService::PurchaseIAP(const std::string& itemId, Callback<Model::PurchaseStoreItemResponse> completionCallback) {
    // One callback is kept at a time: a further call replaces it. PurchaseInternal differs, as
    // each of its requests carries its own callback.
    OnStoreItemReceiptAcknowledged = std::move(completionCallback);
    if (!m_IAPController) {
        Engine::Debug::LogError("[IAP] the store is not started: the purchase of " + itemId + " did not happen");
        // Cleared here as well, so that the key of a purchase that never started does not end up
        // on the next request.
        currentSectionKey.clear();
        if (OnStoreItemReceiptAcknowledged) OnStoreItemReceiptAcknowledged(nullptr);
        return;
    }
    m_IAPController->PurchaseItem(itemId, [this](IAPResult result) { OnItemPurchased(std::move(result)); });
}

void StoreMediationService::OnPendingPurchase(IAPResult result) {
    Engine::Debug::Log("Purchase Pending detected!! productID:" + result.ProductID() + ", receipt:" + MaskSecret(result.receipt));
    OnItemPurchased(std::move(result));
}

void StoreMediationService::OnItemPurchased(IAPResult result) {
    // The key in effect now belongs to this purchase alone.
    const std::string sectionKey = currentSectionKey;
    // Cleared before the result is looked at, so a cancelled or failed purchase uses up its key
    // too.
    currentSectionKey.clear();
    if (result.success && result.receipt.empty()) {
        // Never sent as a game-currency purchase; left pending, so the store delivers it again.
        Engine::Debug::LogError("[IAP] the purchase of " + result.ProductID() + " has no readable purchase token: it is not acknowledged");
        result.success = false;
        result.error = "unreadable receipt";
    }
    // A failed purchase ends here: nothing is queued, and nothing is confirmed at the store.
    if (!result.success) {
        if (OnStoreItemReceiptAcknowledged) OnStoreItemReceiptAcknowledged(nullptr);
        return;
    }
    if (MustHold()) {
        Engine::Debug::Log("[IAP] the purchase of " + result.ProductID() + " waits for the player's state out of the tutorial");
        // The key is stored with the purchase, because currentSectionKey may belong to another
        // request by the time this one is released.
        m_Held.push_back({std::move(result), sectionKey});
        // The token doubles as the mark that the listener is registered, so several held purchases
        // share one subscription. It stays until OnDestroy.
        if (!m_StateLoaded && Container())
            m_StateLoaded = Container()->OnGameStateLoaded.Add([this] { ReleaseHeld(); });
        return;
    }
    Acknowledge(result, sectionKey);
}

// A missing container counts as a reason to wait, because the rewards would have no player state
// to go into.
bool StoreMediationService::MustHold() const {
    const ServerMediation::GameStateContainer* container = Container();
    return !container || container->gameState.InFTUE;
}

// Runs on every state load while subscribed, and returns at once if the tutorial is still on or
// nothing waits. The list is moved out before the loop, so a purchase held meanwhile goes into the
// emptied m_Held and cannot disturb the iteration.
void StoreMediationService::ReleaseHeld() {
    if (MustHold() || m_Held.empty()) return;
    std::vector<Held> held = std::move(m_Held);
    m_Held.clear();
    for (const Held& purchase : held) Acknowledge(purchase.result, purchase.sectionKey);
}

// Queues first and then tries to send. If A, B and C are released together, A goes out at once, B
// leaves when A's answer has been handled, and C after B.
void StoreMediationService::Acknowledge(const IAPResult& result, const std::string& sectionKey) {
    m_Acknowledgements.push_back({result, sectionKey});
    SendNextAcknowledgement();
}

void StoreMediationService::SendNextAcknowledgement() {
    if (m_AcknowledgementInFlight || m_Acknowledgements.empty()) return;
    Held next = std::move(m_Acknowledgements.front());
    m_Acknowledgements.pop_front();
    // Set before the request is made, so that even an answer given during the call finds it set
    // and can clear it.
    m_AcknowledgementInFlight = true;
    const IAPResult& result = next.result;
    inAppPurchaseResult = result;
    Engine::Debug::Log("[IAP] acknowledging the purchase of " + result.ProductID() + " (token " + MaskSecret(result.receipt) + ")");
    // Shared by the two callbacks below: the second one raises it when the receipt was used
    // before, and the first one reads it. It tells that case apart from a request that was given
    // up, as both come with a null answer.
    auto used = std::make_shared<bool>(false);
    ServerComService::Instance()->AcknowledgeIAP(
        result.storeId, result.ProductID(), result.receipt,
        [this, life = std::weak_ptr<bool>(m_Life), next, used](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
            // Tested before any member is touched, since this may point to a destroyed service.
            if (life.expired()) return;
            // Cleared before OnAcknowledged, whose callback to the caller may start another
            // purchase; that one can then be sent straight away.
            m_AcknowledgementInFlight = false;
            OnAcknowledged(next.result, next.sectionKey, std::move(answer), *used);
            // Tested a second time because the caller's callback may have destroyed the service.
            // If that callback already got a new request going, the check at the top of
            // SendNextAcknowledgement makes this call do nothing.
            if (!life.expired()) SendNextAcknowledgement();
        },
        [used] { *used = true; });
}

// Ends one acknowledgement in one of three ways: granted, granted earlier, or given up.
// receiptAlreadyUsed matters only when answer is null.
void StoreMediationService::OnAcknowledged(const IAPResult& result, const std::string& sectionKey,
                                           Model::Ref<Model::PurchaseStoreItemResponse> answer, bool receiptAlreadyUsed) {
    if (!answer) {
        if (receiptAlreadyUsed) {
            // Granted before: confirmed, nothing applied.
            Engine::Debug::Log("[IAP] the purchase of " + result.ProductID() + " was granted before; it is confirmed");
            if (m_IAPController) m_IAPController->ConfirmPendingPurchase(result.product);
        } else {
            // The game resets or reloads: the store keeps it, and delivers it again at the next start.
            Engine::Debug::Log("[IAP] the acknowledgement of " + result.ProductID() + " was given up; the purchase stays pending");
        }
        // The caller gets null in both cases and cannot tell them apart; either way this call
        // changed nothing in the player state.
        if (OnStoreItemReceiptAcknowledged) OnStoreItemReceiptAcknowledged(nullptr);
        return;
    }
    // Must stay ahead of the confirmation. Were the game to stop between the two, the purchase
    // would still be pending at the store and would be delivered again; confirmed first, it would
    // not come back.
    ApplyStorePurchase(*answer);
    // Confirmed only once its answer is applied.
    if (m_IAPController) m_IAPController->ConfirmPendingPurchase(result.product);
    if (g_Analytics) {
        g_Analytics->Event_OnInAppPurchase(result);
        // The store's transaction id stands for the purchase: its token never goes to analytics.
        if (!sectionKey.empty())
            g_Analytics->CreateAndSend_VPIAP(result.product.transactionID, sectionKey, result.ProductID(), answer->rewards);
    }
    Engine::Debug::Log("[IAP] the purchase of " + result.ProductID() + " is granted and confirmed" +
                       (sectionKey.empty() ? std::string() : " (" + sectionKey + ")"));
    if (OnStoreItemReceiptAcknowledged) OnStoreItemReceiptAcknowledged(answer);
}

void StoreMediationService::ApplyStorePurchase(const Model::PurchaseStoreItemResponse& answer) {
    ServerMediation::GameStateContainer* container = Container();
    if (!container) return;
    if (answer.rewards) container->ApplyRewards(answer.rewards, Model::RewardDataSource::StorePurchase);
    container->UpdateCurrencyState(answer.currencies.get());
    container->UpdateBoardTasksState(answer.boardTasks.get());
    // Raised last, so that listeners see rewards, wallet and tasks of the same answer together.
    container->OnGameStateChanged.Invoke();
}

// --- Game-currency purchases ---

void StoreMediationService::PurchaseInternal(const std::string& itemId, Callback<Model::PurchaseStoreItemResponse> completionCallback) {
    // The configuration may be missing, which leaves the item null: the purchase still goes to the
    // server and is applied, but not reported.
    virtualPurchase = ConfigMediationService::IsAlive() ? ConfigMediationService::Instance()->GetStoreItemConfig(itemId) : nullptr;
    const std::string sectionKey = currentSectionKey;
    currentSectionKey.clear();
    Engine::Debug::Log("[Store] game-currency purchase of " + itemId + (sectionKey.empty() ? std::string() : " (" + sectionKey + ")"));
    // The callback keeps its own copies of the item, the key and the caller's callback, so a
    // second purchase made before the answer does not change what is reported or who is called.
    ServerComService::Instance()->PurchaseInternalItem(
        std::string(StorePurchaseAdapter::CurrentStore), itemId,
        [this, life = std::weak_ptr<bool>(m_Life), item = virtualPurchase, sectionKey,
         callback = std::move(completionCallback)](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
            if (life.expired()) return;
            if (answer) {
                ApplyStorePurchase(*answer);
                if (g_Analytics && item) {
                    g_Analytics->Event_OnVirtualPurchase(*item);
                    if (!sectionKey.empty())
                        g_Analytics->CreateAndSend_VPGameCurrency(sectionKey, std::string(Model::TextOrEmpty(item->priceType)), item->price,
                                                                  answer->rewards);
                }
            }
            // Called with null too when the server gave no purchase, and only after the state has
            // been updated.
            if (callback) callback(std::move(answer));
        });
}

// --- Briefcases ---

void StoreMediationService::PurchaseChest(const std::string& chestId, Callback<Model::PurchaseChestResponse> completionCallback) {
    OnPurchaseChestComplete = std::move(completionCallback);
    ServerComService::Instance()->PurchaseChest(
        chestId, [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseChestResponse> answer) {
            if (life.expired()) return;
            // A null answer leaves the player state as it is, but the caller is still called back.
            if (answer)
                if (ServerMediation::GameStateContainer* container = Container()) container->UpdateGameState(*answer);
            if (OnPurchaseChestComplete) OnPurchaseChestComplete(std::move(answer));
        });
}

// --- Shard roster ---

void StoreMediationService::GetShardRoster(Callback<Model::ShardRosterState> completionCallback) {
    OnShardRosterLoaded = std::move(completionCallback);
    ServerComService::Instance()->LoadShardRoster([this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::ShardRosterState> answer) {
        if (life.expired()) return;
        // A null answer keeps the roster loaded before, so PurchaseShardFromRoster goes on working
        // with it.
        if (answer) ShardRosterState = answer;
        if (OnShardRosterLoaded) OnShardRosterLoaded(std::move(answer));
    });
}

void StoreMediationService::PurchaseShardFromRoster(const Model::RosterCapoState& rosterCapoState, int32_t rosterRotation,
                                                    Callback<Model::PurchaseFromRosterResponse> completionCallback) {
    // Returns before the callback is stored, so an ignored call does not replace the callback of a
    // request still under way.
    if (!ShardRosterState) return;
    OnPurchaseFromRosterComplete = std::move(completionCallback);
    ServerComService::Instance()->PurchaseShardRoster(
        rosterCapoState, rosterRotation,
        [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseFromRosterResponse> answer) {
            if (life.expired()) return;
            if (answer) {
                if (ServerMediation::GameStateContainer* container = Container()) container->UpdateCurrencyState(answer->currencies.get());
                // The roster is tested again because it is a public field that may have changed
                // since the request. The bought entry is found by its id and overwritten in place,
                // so the list keeps its order and its entry objects.
                if (ShardRosterState && ShardRosterState->capos && answer->purchased)
                    for (auto& entry : *ShardRosterState->capos)
                        if (entry && Model::TextOrEmpty(entry->CapoID) == Model::TextOrEmpty(answer->purchased->CapoID))
                            entry->Clone(answer->purchased.get());
                // Taken from the answer, not from the rotation that was sent, so the kept roster
                // follows the server.
                if (ShardRosterState) ShardRosterState->rotation = answer->rotation;
            }
            if (OnPurchaseFromRosterComplete) OnPurchaseFromRosterComplete(std::move(answer));
        });
}

}  // namespace DV::Store
