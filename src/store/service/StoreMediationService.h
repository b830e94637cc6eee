#pragma once
// The one gateway for everything the player buys.
//
// - Phone-store purchases (PurchaseIAP): the store reports the purchase, the adapter keeps it pending
//   and hands its token here; the acknowledgement goes to the server ("player/purchase-store-item"),
//   and once its answer is applied (rewards, wallet, tasks, OnGameStateChanged), or the server
//   answers that the receipt was used already, that very purchase is confirmed at the store and the
//   caller is called back (null when nothing was applied). A failed acknowledgement is settled by the
//   facade's error service; the purchase stays pending until a retry succeeds, or is delivered again
//   at the next start. A purchase without a readable token is a failed purchase: nothing is sent.
// - Purchases the store delivers again at start, late or during the tutorial take the same road
//   without a caller; those that arrive while the player has no state out of the tutorial wait, in
//   order, for the first game state loaded out of it.
// - Game-currency purchases (PurchaseInternal, an empty receipt), briefcases and the shard roster.
// - The price texts of the store items, from the store's products (empty for ids it does not offer).
// - A store that cannot start shows "Error: UIAP"; its "Close" quits with ExitCodeStoreUnavailable and
//   the ready callback is never called, so the gameplay start goes no further.
//
// `currentSectionKey` is the analytics section of the next request; each request carries its own.
// Purchase tokens never reach a log in the clear.
//
// A scene singleton of the gameplay scene and a mediation service. Main thread only.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/core/server/ServerComRequests.h"
#include "src/core/server/ServerComSeams.h"
#include "src/store/service/IAPResult.h"
#include "src/store/service/StoreAnalytics.h"
#include "src/store/service/StorePurchaseAdapter.h"

namespace DV::Store {

class StoreMediationService : public SingletonAsComponent<StoreMediationService>,
                              public IMediationService,
                              public Model::IStorePriceSource {
public:
    template <class R>
    using Callback = ServerCom::AnswerCallback<R>;

    static constexpr int ExitCodeStoreUnavailable = 4;
    static constexpr std::string_view ERR_HEADER_UIAP = "Error: UIAP";
    static constexpr std::string_view ERR_CONTENT_UIAP = "Please restart the app!.";
    static constexpr std::string_view BTN_CLOSE = "Close";

    StoreMediationService();
    ~StoreMediationService() override;

    // --- Fields ---
    Model::Ref<Model::ShardRosterState> ShardRosterState;
    IAPResult inAppPurchaseResult;
    Model::Ref<Model::StoreItemConfig> virtualPurchase;
    Callback<Model::ShardRosterState> OnShardRosterLoaded;
    Callback<Model::PurchaseFromRosterResponse> OnPurchaseFromRosterComplete;
    Callback<Model::PurchaseChestResponse> OnPurchaseChestComplete;
    std::unique_ptr<StorePurchaseAdapter> m_IAPController;
    ServiceReadyCallback OnStoreServiceReady;
    Callback<Model::PurchaseStoreItemResponse> OnStoreItemReceiptAcknowledged;
    std::string currentSectionKey;

    // --- Start-up ---
    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }

    // --- Price texts ---
    void FetchStrPricesForIAPs() override;
    void FetchStrPricesForIAPs_NoSymbol() override;

    // --- Purchases ---
    void PurchaseIAP(const std::string& itemId, Callback<Model::PurchaseStoreItemResponse> completionCallback);
    void PurchaseInternal(const std::string& itemId, Callback<Model::PurchaseStoreItemResponse> completionCallback);
    void PurchaseChest(const std::string& chestId, Callback<Model::PurchaseChestResponse> completionCallback);
    void GetShardRoster(Callback<Model::ShardRosterState> completionCallback);
    // Ignored (no callback) while no roster is loaded.
    void PurchaseShardFromRoster(const Model::RosterCapoState& rosterCapoState, int32_t rosterRotation,
                                 Callback<Model::PurchaseFromRosterResponse> completionCallback);
    void SetCurrentAnalyticsKey(std::string key) { currentSectionKey = std::move(key); }

    // The dialogs that show "Error: UIAP" (the run's, which the automatic player answers); none: the
    // game's error dialog. Must outlive its use.
    static void SetDialogs(ServerCom::IErrorDialogs* dialogs);
    // The purchase reports (none: nothing reported). Must outlive its use.
    static void SetAnalytics(IStoreAnalytics* analytics);
    // The plugged purchase reports, or null.
    static IStoreAnalytics* Analytics();

    // Purchases waiting for the first game state out of the tutorial.
    size_t HeldPurchaseCount() const { return m_Held.size(); }

protected:
    void OnDestroy() override;

private:
    // A purchase with the analytics key that was in effect when it was made.
    struct Held {
        IAPResult result;
        std::string sectionKey;
    };
    void OnControllerReady(bool ready);
    void OnPendingPurchase(IAPResult result);
    void OnItemPurchased(IAPResult result);
    void Acknowledge(const IAPResult& result, const std::string& sectionKey);
    void SendNextAcknowledgement();
    void OnAcknowledged(const IAPResult& result, const std::string& sectionKey, Model::Ref<Model::PurchaseStoreItemResponse> answer,
                        bool receiptAlreadyUsed);
    void ApplyStorePurchase(const Model::PurchaseStoreItemResponse& answer);
    bool MustHold() const;
    void ReleaseHeld();
    void ShowUnavailable();

    bool m_IsReady = false;
    std::vector<Held> m_Held;
    // Answers carry the whole wallet, so acknowledgements go one at a time, answered in order.
    std::deque<Held> m_Acknowledgements;
    bool m_AcknowledgementInFlight = false;
    Engine::EventToken m_StateLoaded = 0;
    bool m_PricesFetched = false, m_PricesFetchedReady = false;
    bool m_CostsFetched = false, m_CostsFetchedReady = false;
    std::set<std::string> m_MissingProductLogged;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(StoreMediationService)

}  // namespace DV::Store
