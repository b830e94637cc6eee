/*
 * Gives each store command its verb, its descriptor and, where it has one, its JSON body. The
 * constructors store the values to send in the command, so a repeated Execute sends what the
 * members hold at that time, while the token and bundle id arrive anew with each run through
 * CreateRequest. The base class asks for SerializeBody only on a POST or PUT.
 */
#include "src/core/server/StoreCommands.h"

#include "src/core/server/GameServerRequests.h"

namespace DV::ServerCom {

using Engine::Net::HttpMethod;

namespace {

// Every descriptor below gets this same segment value; no command takes one of its own.
constexpr std::string_view kSegment = ServerComConstants::DEFAULT_ABSegment;

}  // namespace

ShardRosterCommand::ShardRosterCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> ShardRosterCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerShardRoster>(tokenID, bundleID, kSegment);
}

// The body is built once, here, so every run of this command sends the same rotation unless m_Body
// is changed in between.
PurchaseFromRosterCommand::PurchaseFromRosterCommand(const Model::RosterCapoState& rosterCapo, int32_t rosterRotation, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(rosterCapo, rosterRotation) {}

std::unique_ptr<ServerRequest> PurchaseFromRosterCommand::CreateRequest(const std::string& tokenID,
                                                                        const std::string& bundleID) const {
    return std::make_unique<POST_PurchaseFromShardRoster>(tokenID, bundleID, kSegment);
}

std::string PurchaseFromRosterCommand::SerializeBody() const { return Serialize(m_Body); }

PurchaseChestCommand::PurchaseChestCommand(Model::Text chestId, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(chestId)) {}

std::unique_ptr<ServerRequest> PurchaseChestCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_PurchaseChest>(tokenID, bundleID, kSegment);
}

std::string PurchaseChestCommand::SerializeBody() const { return Serialize(m_Body); }

PurchaseAcknowledgeCommand::PurchaseAcknowledgeCommand(Model::Text storeId, Model::Text itemId, Model::Text receipt, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(storeId), std::move(itemId), std::move(receipt)) {}

std::unique_ptr<ServerRequest> PurchaseAcknowledgeCommand::CreateRequest(const std::string& tokenID,
                                                                         const std::string& bundleID) const {
    return std::make_unique<POST_PurchaseStoreItem>(tokenID, bundleID, kSegment);
}

// Serialize asks BodySensitivity, which this command overrides, and that keeps the receipt out of
// the log. Without the override the body would be logged under the Normal rules.
std::string PurchaseAcknowledgeCommand::SerializeBody() const { return Serialize(m_Body); }

AdControlCommand::AdControlCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> AdControlCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerAdControl>(tokenID, bundleID, kSegment);
}

// Although the verb is Get, the class does not override IsReading, so it counts as an action and
// not as a harmless read.
AdRewardCommand::AdRewardCommand(std::string adControlId, Callback callback)
    : ServerCommand(HttpMethod::Get, std::move(callback)), m_Body(std::move(adControlId)) {}

std::unique_ptr<ServerRequest> AdRewardCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    // m_Body goes into the address here; a GET never asks for a body text.
    return std::make_unique<GET_PlayerAdReward>(tokenID, bundleID, m_Body, kSegment);
}

DailyOfferCommand::DailyOfferCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> DailyOfferCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerDailyOffer>(tokenID, bundleID, kSegment);
}

PurchaseDailyOfferCommand::PurchaseDailyOfferCommand(int32_t dailyOfferOrder, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Param(dailyOfferOrder) {}

std::unique_ptr<ServerRequest> PurchaseDailyOfferCommand::CreateRequest(const std::string& tokenID,
                                                                        const std::string& bundleID) const {
    // The order number is the only thing that tells offers apart: 2 gives a path ending in
    // "purchase-daily-offer/2", and the body is the same for every offer.
    return std::make_unique<POST_PurchasePlayerDailyOffer>(tokenID, bundleID, m_Param, kSegment);
}

}  // namespace DV::ServerCom
