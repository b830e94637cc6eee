/*
 * Turns each live-event or extra-feature call into an address and, for the posts, a body. A
 * constructor fixes the HTTP method in the ServerCommand base and stores the arguments in m_Body;
 * CreateRequest builds the address from the token and bundle id it is given, and SerializeBody
 * writes m_Body. Token and bundle id are not kept here, so they can differ from one request to the
 * next, while the body stays as constructed unless m_Body is changed. The method and the request
 * class must agree, since the request constructors take no method.
 */
#include "src/core/server/EventCommands.h"

#include "src/core/server/GameServerRequests.h"

namespace DV::ServerCom {

using Engine::Net::HttpMethod;

namespace {

// Every request of this file carries this compile-time segment, so none of these commands follows
// a segment learned at run time.
constexpr std::string_view kSegment = ServerComConstants::DEFAULT_ABSegment;

}  // namespace

EventsCommand::EventsCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

// Builds a new request on each call and hands its ownership to the caller; the command itself
// stays unchanged.
std::unique_ptr<ServerRequest> EventsCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerEvents>(tokenID, bundleID, kSegment);
}

// The base is initialised before m_Body. The two moves take different arguments, so neither reads
// a value already moved from.
CollectEventRewardCommand::CollectEventRewardCommand(Model::Text eventId, bool premium, int32_t milestoneLevel, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(eventId), premium, milestoneLevel) {}

std::unique_ptr<ServerRequest> CollectEventRewardCommand::CreateRequest(const std::string& tokenID,
                                                                        const std::string& bundleID) const {
    // The address is the same for every event; eventId, premium and milestoneLevel travel in the
    // body alone.
    return std::make_unique<POST_CollectEventReward>(tokenID, bundleID, kSegment);
}

// Serialises m_Body as it stands at the call, so a change made to the public member after
// construction shows in the text.
std::string CollectEventRewardCommand::SerializeBody() const { return Serialize(m_Body); }

ExtraFeatureCommand::ExtraFeatureCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> ExtraFeatureCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerExtraFeature>(tokenID, bundleID, kSegment);
}

ExtraFeatureMoreRaidRewardCommand::ExtraFeatureMoreRaidRewardCommand(Model::Text extraFeatureId, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(extraFeatureId)) {}

std::unique_ptr<ServerRequest> ExtraFeatureMoreRaidRewardCommand::CreateRequest(const std::string& tokenID,
                                                                                const std::string& bundleID) const {
    return std::make_unique<POST_PlayerExtraFeatureMoreRaidReward>(tokenID, bundleID, kSegment);
}

std::string ExtraFeatureMoreRaidRewardCommand::SerializeBody() const { return Serialize(m_Body); }

// Both ids are Model::Text, so the compiler accepts them swapped; the feature id comes first, then
// the card id.
ExtraFeatureRerollCardCommand::ExtraFeatureRerollCardCommand(Model::Text extraFeatureId, Model::Text cardId, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(extraFeatureId), std::move(cardId)) {}

std::unique_ptr<ServerRequest> ExtraFeatureRerollCardCommand::CreateRequest(const std::string& tokenID,
                                                                            const std::string& bundleID) const {
    return std::make_unique<POST_PlayerExtraFeatureRerollCard>(tokenID, bundleID, kSegment);
}

std::string ExtraFeatureRerollCardCommand::SerializeBody() const { return Serialize(m_Body); }

// Three arguments share the type Model::Text, in the order feature, capo, place. This constructor
// makes no check of its own that place is "raid" or "local".
ExtraFeatureReviveCapoCommand::ExtraFeatureReviveCapoCommand(Model::Text extraFeatureId, Model::Text capoId, Model::Text place,
                                                             Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(extraFeatureId), std::move(capoId), std::move(place)) {}

std::unique_ptr<ServerRequest> ExtraFeatureReviveCapoCommand::CreateRequest(const std::string& tokenID,
                                                                            const std::string& bundleID) const {
    return std::make_unique<POST_PlayerExtraFeatureReviveCapo>(tokenID, bundleID, kSegment);
}

std::string ExtraFeatureReviveCapoCommand::SerializeBody() const { return Serialize(m_Body); }

ExtraFeatureFillBankSegmentCommand::ExtraFeatureFillBankSegmentCommand(Model::Text extraFeatureId, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(extraFeatureId)) {}

std::unique_ptr<ServerRequest> ExtraFeatureFillBankSegmentCommand::CreateRequest(const std::string& tokenID,
                                                                                 const std::string& bundleID) const {
    // Filling and earning a bank segment take the same single argument; the request class and the
    // body type are what tell the two commands apart.
    return std::make_unique<POST_PlayerExtraFeatureFillBankSegment>(tokenID, bundleID, kSegment);
}

std::string ExtraFeatureFillBankSegmentCommand::SerializeBody() const { return Serialize(m_Body); }

// The place is the second text here but the third in ExtraFeatureReviveCapoCommand, which has the
// capo id in between.
ExtraFeatureCombatBoostCommand::ExtraFeatureCombatBoostCommand(Model::Text extraFeatureId, Model::Text place, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(extraFeatureId), std::move(place)) {}

std::unique_ptr<ServerRequest> ExtraFeatureCombatBoostCommand::CreateRequest(const std::string& tokenID,
                                                                             const std::string& bundleID) const {
    return std::make_unique<POST_PlayerExtraFeatureCombatBoost>(tokenID, bundleID, kSegment);
}

std::string ExtraFeatureCombatBoostCommand::SerializeBody() const { return Serialize(m_Body); }

ExtraFeatureEarnBankSegmentScCommand::ExtraFeatureEarnBankSegmentScCommand(Model::Text extraFeatureId, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(extraFeatureId)) {}

std::unique_ptr<ServerRequest> ExtraFeatureEarnBankSegmentScCommand::CreateRequest(const std::string& tokenID,
                                                                                   const std::string& bundleID) const {
    return std::make_unique<POST_PlayerExtraFeatureEarnBankSegmentSc>(tokenID, bundleID, kSegment);
}

std::string ExtraFeatureEarnBankSegmentScCommand::SerializeBody() const { return Serialize(m_Body); }

}  // namespace DV::ServerCom
