/*
 * Raid counterparts of the player commands: each constructor fixes the HTTP method and passes the
 * callback to the ServerCommand base, and CreateRequest builds the matching raid request from the
 * token and bundle ids. Starting a raid, fighting in one and buying an extra lap also store a
 * payload that SerializeBody writes as JSON. The turn of a move and the place of a combat go to
 * the request's constructor instead.
 */
#include "src/core/server/RaidCommands.h"

#include "src/core/server/GameServerRequests.h"

namespace DV::ServerCom {

using Engine::Net::HttpMethod;

namespace {

// Passed as the last argument of every raid request, so changing it moves all of them to another
// segment together.
constexpr std::string_view kSegment = ServerComConstants::DEFAULT_ABSegment;

}  // namespace

RaidStateCommand::RaidStateCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> RaidStateCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_RaidState>(tokenID, bundleID, kSegment);
}

RaidLobbyCommand::RaidLobbyCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> RaidLobbyCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_RaidLobby>(tokenID, bundleID, kSegment);
}

// Target and reward are packed into one body object here, so SerializeBody needs nothing but that
// member.
StartRaidCommand::StartRaidCommand(Model::Text targetId, int32_t bankScReward, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), body(std::move(targetId), bankScReward) {}

std::unique_ptr<ServerRequest> StartRaidCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_StartRaid>(tokenID, bundleID, kSegment);
}

std::string StartRaidCommand::SerializeBody() const { return Serialize(body); }

// A POST that takes no payload: the callback is all the caller supplies.
RaidEndCommand::RaidEndCommand(Callback callback) : ServerCommand(HttpMethod::Post, std::move(callback)) {}

std::unique_ptr<ServerRequest> RaidEndCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_EndRaid>(tokenID, bundleID, kSegment);
}

// The turn is kept as a member because the request is built later, in CreateRequest, which
// receives only the two ids.
RaidMoveCommand::RaidMoveCommand(int32_t currentTurn, Callback callback)
    : ServerCommand(HttpMethod::Get, std::move(callback)), m_CurrentTurn(currentTurn) {}

std::unique_ptr<ServerRequest> RaidMoveCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_RaidNextMove>(tokenID, bundleID, m_CurrentTurn, kSegment);
}

// The arguments part ways here: the place is kept for the request, the combatants become the body.
// A new argument has to be put on one side or the other, since SerializeBody writes m_Body alone.
RaidCombatCommand::RaidCombatCommand(Model::PlaceType place, Model::RefList<Model::CombatantData> combatants, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), place(place), m_Body(std::move(combatants)) {}

std::unique_ptr<ServerRequest> RaidCombatCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_RaidCombat>(place, tokenID, bundleID, kSegment);
}

std::string RaidCombatCommand::SerializeBody() const { return Serialize(m_Body); }

// The payment type is moved into the body and is not interpreted here; CreateRequest does not see
// it.
RaidExtraLapCommand::RaidExtraLapCommand(Model::Text paymentType, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(paymentType)) {}

std::unique_ptr<ServerRequest> RaidExtraLapCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_ExtraLapRaid>(tokenID, bundleID, kSegment);
}

std::string RaidExtraLapCommand::SerializeBody() const { return Serialize(m_Body); }

}  // namespace DV::ServerCom
