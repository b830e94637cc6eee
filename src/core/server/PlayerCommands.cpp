/*
 * Each command here gives the ServerCommand base its HTTP method and callback, and builds its
 * matching request object in CreateRequest from the token and bundle ids. Commands with a payload
 * store it at construction and turn it into JSON only in SerializeBody. The two game-state
 * commands also map one server code of their own before leaving the rest to the base. What selects
 * the address, such as a turn or a place, goes to the request's constructor and not into the body.
 */
#include "src/core/server/PlayerCommands.h"

#include "src/core/server/GameServerRequests.h"

namespace DV::ServerCom {

using Engine::Net::HttpMethod;

namespace {

// The one segment that every request built in this file receives as its last argument.
constexpr std::string_view kSegment = ServerComConstants::DEFAULT_ABSegment;

}  // namespace

GetConfigsCommand::GetConfigsCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

// Returns a new request that the caller owns; the command keeps no pointer to it, so it can be
// asked again with other ids.
std::unique_ptr<ServerRequest> GetConfigsCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_ConfigsForClient>(tokenID, bundleID, kSegment);
}

GameStateCommand::GameStateCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

// The specific code is tested first, so it wins over whatever the base would make of the same
// error. 42251 gives DataNotFound here, while 42249 means nothing special to this command and goes
// on to the base.
ServerECode GameStateCommand::GetECode(const ServerError& error) const {
    if (error.code == ECODE_GAMESTATE_NOT_FOUND) return ServerECode::DataNotFound;
    return ServerCommand::GetECode(error);
}

std::unique_ptr<ServerRequest> GameStateCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerGameState>(tokenID, bundleID, kSegment);
}

// This POST has no SerializeBody of its own, so its body is the one the base supplies.
CreateGameStateCommand::CreateGameStateCommand(Callback callback) : ServerCommand(HttpMethod::Post, std::move(callback)) {}

// The mirror of GameStateCommand's mapping: 42249 gives DataAlreadyExist, and any other code,
// 42251 included, is left to the base. A caller can thus tell an existing state from a failed
// creation.
ServerECode CreateGameStateCommand::GetECode(const ServerError& error) const {
    if (error.code == ECODE_GAMESTATE_ALREADY_EXISTS) return ServerECode::DataAlreadyExist;
    return ServerCommand::GetECode(error);
}

std::unique_ptr<ServerRequest> CreateGameStateCommand::CreateRequest(const std::string& tokenID,
                                                                     const std::string& bundleID) const {
    return std::make_unique<POST_PlayerGameState>(tokenID, bundleID, kSegment);
}

PlayerNextMoveCommand::PlayerNextMoveCommand(int32_t currentTurn, Callback callback)
    : ServerCommand(HttpMethod::Get, std::move(callback)), m_CurrentTurn(currentTurn) {}

// The turn is read from the member at each call and travels in the request itself. The command has
// no body.
std::unique_ptr<ServerRequest> PlayerNextMoveCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerNextMove>(tokenID, bundleID, m_CurrentTurn, kSegment);
}

// Only the reference is moved in; no JSON exists until SerializeBody runs.
PlayerProfileCommand::PlayerProfileCommand(Model::Ref<Model::PlayerProfile> profile, Callback callback)
    : ServerCommand(HttpMethod::Put, std::move(callback)), m_Body(std::move(profile)) {}

std::unique_ptr<ServerRequest> PlayerProfileCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_PlayerProfile>(tokenID, bundleID, kSegment);
}

std::string PlayerProfileCommand::SerializeBody() const { return Serialize(m_Body); }

// The request body is made from the layer here, and SerializeBody later writes that member without
// going back to the layer.
TaskRewardCommand::TaskRewardCommand(const Model::TaskLayerState& layer, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(layer) {}

std::unique_ptr<ServerRequest> TaskRewardCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_PlayerTaskReward>(tokenID, bundleID, kSegment);
}

std::string TaskRewardCommand::SerializeBody() const { return Serialize(m_Body); }

// Capo and wanted level are combined into the body at construction, so the level sent is the one
// passed here.
UpgradeCapoCommand::UpgradeCapoCommand(const Model::CapoState& capo, int32_t desiredLevel, Callback callback)
    : ServerCommand(HttpMethod::Put, std::move(callback)), m_Body(capo, desiredLevel) {}

std::unique_ptr<ServerRequest> UpgradeCapoCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<PUT_PlayerUpgradeCapo>(tokenID, bundleID, kSegment);
}

std::string UpgradeCapoCommand::SerializeBody() const { return Serialize(m_Body); }

// Unlike GetConfigsCommand and GameStateCommand, this GET does not override IsReading, so the
// base's answer applies to it. PlayerNextMoveCommand is in the same position.
NextBoardCommand::NextBoardCommand(Callback callback) : ServerCommand(HttpMethod::Get, std::move(callback)) {}

std::unique_ptr<ServerRequest> NextBoardCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<GET_PlayerNextBoard>(tokenID, bundleID, kSegment);
}

UseCardCommand::UseCardCommand(Model::Text cardId, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(cardId)) {}

std::unique_ptr<ServerRequest> UseCardCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_UseCard>(tokenID, bundleID, kSegment);
}

std::string UseCardCommand::SerializeBody() const { return Serialize(m_Body); }

// In the initialiser list the outer name is the member and the inner one the parameter. The layout
// is put into the body afterwards, because the body starts out default-constructed.
SetDefenseCommand::SetDefenseCommand(Model::RefList<Model::LayoutCapo> layout, Model::PlaceType place, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), place(place) {
    m_Body.Defenses = std::move(layout);
}

// The place is used only here, as the request's first argument; SerializeBody leaves it out, so
// dropping it here would lose the choice between bank and gate.
std::unique_ptr<ServerRequest> SetDefenseCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_PlayerSetDefense>(place, tokenID, bundleID, kSegment);
}

// The layout list alone: no object wraps it.
std::string SetDefenseCommand::SerializeBody() const { return Serialize(m_Body.Defenses); }

// The body is the combatant list itself with no record around it, which is why SerializeBody
// yields a bare array.
PlayerCombatCommand::PlayerCombatCommand(Model::RefList<Model::CombatantData> combatants, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(combatants)) {}

std::unique_ptr<ServerRequest> PlayerCombatCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_PlayerCombat>(tokenID, bundleID, kSegment);
}

std::string PlayerCombatCommand::SerializeBody() const { return Serialize(m_Body); }

// Takes the same payload and answer type as PlayerCombatCommand; the request type made in
// CreateRequest is what sends it to the boss fight instead.
PlayerBossFightCommand::PlayerBossFightCommand(Model::RefList<Model::CombatantData> combatants, Callback callback)
    : ServerCommand(HttpMethod::Post, std::move(callback)), m_Body(std::move(combatants)) {}

std::unique_ptr<ServerRequest> PlayerBossFightCommand::CreateRequest(const std::string& tokenID, const std::string& bundleID) const {
    return std::make_unique<POST_PlayerBossFight>(tokenID, bundleID, kSegment);
}

std::string PlayerBossFightCommand::SerializeBody() const { return Serialize(m_Body); }

}  // namespace DV::ServerCom
