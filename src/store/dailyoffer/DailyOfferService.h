#pragma once
// The day's capo-shard offers: loaded once the player qualifies (a stage at or past the raid unlock
// level and at least three capos), loaded again at the server's daily reset (the promise
// "expDailyOffer" at the reset + 10 s) or at a board change that finds none, priced per shard by the
// capo's rarity, and bought once each. During the tutorial the service reports ready at once and
// loads at the first board built after it.
//
// It is the capo detail pop-up's offer source and the board end's next-board listener.
// A scene singleton service of the gameplay scene; main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/battle/capos/CapoDetailSeams.h"
#include "src/board/completion/CompletionSeams.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/PromiseService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/configs/StoreConfigs.h"

namespace DV::ServerMediation {

class DailyOfferService : public SingletonAsComponent<DailyOfferService>,
                          public IMediationService,
                          public ViewController::INextBoardListener,
                          public Capos::IDailyOfferSource {
public:
    using PurchaseCallback = std::function<void(Model::Ref<Model::PurchaseDailyOfferResponse>)>;

    static constexpr const char* PROMISE_KEY = "expDailyOffer";
    static constexpr int REQUIRED_MIN_CAPOS_TO_SEND_REQUEST = 3;
    static constexpr double PURCHASE_SAFEZONE_THRESHOLD = 10;
    static constexpr int kResetExtraSeconds = 10;

    Model::Ref<Model::DailyOfferState> dailyOfferState;
    Engine::Event<> OnDailyOffersChanged;
    std::shared_ptr<NewPromise> m_NewPromise;

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    void OnNextBoardLoaded() override;

    bool PermissionDailyOffer() const;
    bool IsPurchaseSafeZone() const override;
    void LoadDailyOffers(std::function<void()> completionCallback);
    int32_t GetDailyOfferCost(int32_t order) const override;
    void PurchaseDailyOffer(int32_t dailyOfferOrder, PurchaseCallback completionCallback) override;

    // The per-shard cost of an offer: the configured price type's cost at the capo's rarity - 1;
    // -1 for an ad price, an unknown price type, order or capo, or a rarity outside the costs.
    static int32_t OfferCost(const Model::DailyOfferState* offers, const Model::DailyOfferConfig* config, int32_t order,
                             const std::function<int32_t(const std::string& capoId)>& rarityOf);

    // --- Developer operations ---
    void PrintPromise() const;
    void RegisterPromiseX();

    void RegisterPromise();
    void OnPromiseComplete(const std::string& key);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadThenAnnounce();
    void WaitForBoardAfterTutorial();

    bool m_IsReady = false;
    Engine::Event<>* m_BoardCreated = nullptr;
    Engine::EventToken m_BoardCreatedToken = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(DailyOfferService)

}  // namespace DV::ServerMediation
