#pragma once
// Commands of the store, the capo shard roster, briefcases, phone-store purchases, rewarded ads and
// daily offers.

#include <cstdint>
#include <memory>
#include <string>

#include "src/core/model/Answers.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

// GET "player/shard-roster".
class ShardRosterCommand final : public ServerCommand<std::string, Model::ShardRosterState> {
public:
    explicit ShardRosterCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "player/purchase-shard-roster" with the roster entry's capo, its purchases so far and the rotation.
class PurchaseFromRosterCommand final : public ServerCommand<std::string, Model::PurchaseFromRosterResponse> {
public:
    PurchaseFromRosterCommand(const Model::RosterCapoState& rosterCapo, int32_t rosterRotation, Callback callback);

    Model::PurchaseFromRosterBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/purchase-chest" with the briefcase id.
class PurchaseChestCommand final : public ServerCommand<std::string, Model::PurchaseChestResponse> {
public:
    PurchaseChestCommand(Model::Text chestId, Callback callback);

    Model::PurchaseChestBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/purchase-store-item": acknowledges a phone-store purchase (its store id, product id and
// purchase token as receipt) or buys a store item with game currency (an empty receipt). Sensitive:
// neither its body (the receipt) nor its answer is ever logged.
class PurchaseAcknowledgeCommand final : public ServerCommand<std::string, Model::PurchaseStoreItemResponse> {
public:
    PurchaseAcknowledgeCommand(Model::Text storeId, Model::Text itemId, Model::Text receipt, Callback callback);

    Model::PurchaseStoreItemBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
    Utils::Sensitivity BodySensitivity() const override { return Utils::Sensitivity::Sensitive; }
};

// GET "player/ad-control".
class AdControlCommand final : public ServerCommand<std::string, Model::AdControlResponse> {
public:
    explicit AdControlCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// GET "player/ad-reward/{placement id}"; the id travels in the path, percent-encoded.
class AdRewardCommand final : public ServerCommand<std::string, Model::AdRewardResponse> {
public:
    AdRewardCommand(std::string adControlId, Callback callback);

    std::string m_Body;  // the ad placement id

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// GET "player/daily-offer".
class DailyOfferCommand final : public ServerCommand<std::string, Model::DailyOfferState> {
public:
    explicit DailyOfferCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "player/purchase-daily-offer/{order}" with "{}": the offer travels in the path.
class PurchaseDailyOfferCommand final : public ServerCommand<std::string, Model::PurchaseDailyOfferResponse> {
public:
    PurchaseDailyOfferCommand(int32_t dailyOfferOrder, Callback callback);

    int32_t m_Param = 0;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

}  // namespace DV::ServerCom
