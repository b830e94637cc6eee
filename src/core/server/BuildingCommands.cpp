/*
 * Defines the commands that upgrade and repair buildings on the server. Each constructor hands its
 * HTTP method and callback to the ServerCommand base, and CreateRequest supplies the matching
 * request object. The four commands with an m_Body also override SerializeBody to send it; the
 * other three repairs leave the body to the base class.
 */
#include "src/core/server/BuildingCommands.h"

#include "src/core/server/GameServerRequests.h"

namespace DV::ServerCom {

using Engine::Net::HttpMethod;

namespace {

// Shared by all requests below, so changing it moves every building command to another segment at
// once.
constexpr std::string_view kSegment = ServerComConstants::DEFAULT_ABSegment;

}  // namespace

// The body is built from the record here, at construction, not when the request is created.
UpgradeBusinessCommand::UpgradeBusinessCommand(const Model::BusinessState& business, Callback callback)
    : ServerCommand(HttpMethod::Put, std::move(callback)), m_Body(business) {}

std::unique_ptr<ServerRequest> UpgradeBusinessCommand::CreateRequest(const std::string& tokenID,
                                                                     const std::string& bundleID) const {
    // Token and bundle id come in as arguments and are not kept by the command; the caller owns
    // the new request.
    return std::make_unique<PUT_PlayerUpgradeBusiness>(tokenID, bundleID, kSegment);
}

// m_Body is public and is serialized only when this runs, so a change made to it before then is
// sent.
std::string UpgradeBusinessCommand::SerializeBody() const { return Serialize(m_Body); }

UpgradeBankCommand::UpgradeBankCommand(const Model::BankState& bank, Callback callback)
    : ServerCommand(HttpMethod::Put, std::move(callback)), m_Body(bank) {}

std::unique_ptr<ServerRequest> UpgradeBankCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_PlayerUpgradeBank>(tokenID, bundleID, kSegment);
}

std::string UpgradeBankCommand::SerializeBody() const { return Serialize(m_Body); }

UpgradeHousingCommand::UpgradeHousingCommand(const Model::HousingState& housing, Callback callback)
    : ServerCommand(HttpMethod::Put, std::move(callback)), m_Body(housing) {}

std::unique_ptr<ServerRequest> UpgradeHousingCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_PlayerUpgradeHouse>(tokenID, bundleID, kSegment);
}

std::string UpgradeHousingCommand::SerializeBody() const { return Serialize(m_Body); }

// The only POST among these commands. The method given here has to agree with the request class
// that CreateRequest returns, so change both together.
RepairAllCommand::RepairAllCommand(Callback callback) : ServerCommand(HttpMethod::Post, std::move(callback)) {}

std::unique_ptr<ServerRequest> RepairAllCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_PlayerRepairAll>(tokenID, bundleID, kSegment);
}

// Takes nothing but the callback, as the request does not say which housing is meant; the caller
// learns that from the answer.
RepairHouseCommand::RepairHouseCommand(Callback callback) : ServerCommand(HttpMethod::Put, std::move(callback)) {}

std::unique_ptr<ServerRequest> RepairHouseCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_RepairHouse>(tokenID, bundleID, kSegment);
}

RepairBusinessCommand::RepairBusinessCommand(Callback callback) : ServerCommand(HttpMethod::Put, std::move(callback)) {}

std::unique_ptr<ServerRequest> RepairBusinessCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_RepairBusiness>(tokenID, bundleID, kSegment);
}

// Unlike the other single repairs this one carries data: the segment count goes into the body,
// hence the SerializeBody override below.
RepairSegmentCommand::RepairSegmentCommand(int32_t brokenSegments, Callback callback)
    : ServerCommand(HttpMethod::Put, std::move(callback)), m_Body(brokenSegments) {}

std::unique_ptr<ServerRequest> RepairSegmentCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_RepairSegment>(tokenID, bundleID, kSegment);
}

std::string RepairSegmentCommand::SerializeBody() const { return Serialize(m_Body); }

}  // namespace DV::ServerCom
