#pragma once
// The purchase reports the store service makes once a purchase's answer is applied, answered by the
// analytics facade while it is plugged. Main thread only.

#include <string>

#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/service/IAPResult.h"

namespace DV::Store {

class IStoreAnalytics {
public:
    virtual ~IStoreAnalytics() = default;
    // A phone-store purchase granted by the server.
    virtual void Event_OnInAppPurchase(const IAPResult& result) = 0;
    // Its virtual purchase, when it was made under an analytics key: the store's transaction id, the
    // key, the product id and the granted rewards.
    virtual void CreateAndSend_VPIAP(const std::string& transactionId, const std::string& actionId, const std::string& sku,
                                     const Model::RefList<Model::RewardData>& rewards) = 0;
    // A game-currency purchase granted by the server, and its virtual purchase under an analytics key.
    virtual void Event_OnVirtualPurchase(const Model::StoreItemConfig& item) = 0;
    virtual void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costId, int32_t cost,
                                              const Model::RefList<Model::RewardData>& rewards) = 0;
    // A purchase paid by a rewarded ad, where it was watched.
    virtual void CreateAndSend_VPADReward(const std::string& actionId, const std::string& location,
                                          const Model::RefList<Model::RewardData>& rewards) = 0;
};

}  // namespace DV::Store
