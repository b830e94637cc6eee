#pragma once
// Commands of the configuration, the player state, moves, profile, tasks, capos, cards, defense and
// battles.

#include <cstdint>
#include <memory>
#include <string>

#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

// GET "configs".
class GetConfigsCommand final : public ServerCommand<std::string, Model::ConfigsResponse> {
public:
    explicit GetConfigsCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// GET "player/game-state". The server's code 42251 (no state exists for this player) gives
// DataNotFound whatever the status.
class GameStateCommand final : public ServerCommand<std::string, Model::GameStateResponse> {
public:
    static constexpr int64_t ECODE_GAMESTATE_NOT_FOUND = 42251;
    bool IsReading() const override { return true; }

    explicit GameStateCommand(Callback callback);
    ServerECode GetECode(const ServerError& error) const override;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "player/game-state" with "{}": creates the player's state at the end of the tutorial. The
// server's code 42249 (a state already exists) gives DataAlreadyExist whatever the status.
class CreateGameStateCommand final : public ServerCommand<std::string, Model::GameStateResponse> {
public:
    static constexpr int64_t ECODE_GAMESTATE_ALREADY_EXISTS = 42249;

    explicit CreateGameStateCommand(Callback callback);
    ServerECode GetECode(const ServerError& error) const override;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// GET "player/next-move?currentTurn={turn}".
class PlayerNextMoveCommand final : public ServerCommand<int32_t, Model::PlayerNextMoveResponse> {
public:
    PlayerNextMoveCommand(int32_t currentTurn, Callback callback);

    int32_t m_CurrentTurn = 0;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// PUT "player/profile" with the caller's profile record, written at each send.
class PlayerProfileCommand final : public ServerCommand<Model::PlayerProfile, Model::PlayerProfileResponse> {
public:
    PlayerProfileCommand(Model::Ref<Model::PlayerProfile> profile, Callback callback);

    Model::Ref<Model::PlayerProfile> m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/task-reward" with the claimed layer's index.
class TaskRewardCommand final : public ServerCommand<Model::TaskLayerState, Model::TaskRewardResponse> {
public:
    TaskRewardCommand(const Model::TaskLayerState& layer, Callback callback);

    Model::PlayerTaskRewardBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// PUT "player/upgrade-capo" with the capo's id, its level now and the level wanted.
class UpgradeCapoCommand final : public ServerCommand<Model::CapoState, Model::UpgradeCapoResponse> {
public:
    UpgradeCapoCommand(const Model::CapoState& capo, int32_t desiredLevel, Callback callback);

    Model::PlayerUpgradeCapoBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// GET "player/next-board": answered with the full state of the next board.
class NextBoardCommand final : public ServerCommand<std::string, Model::GameStateResponse> {
public:
    explicit NextBoardCommand(Callback callback);

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "player/use-card" with the card played.
class UseCardCommand final : public ServerCommand<std::string, Model::UseCardResponse> {
public:
    UseCardCommand(Model::Text cardId, Callback callback);

    Model::UseCardBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/set-defense/{bank|gate}" with the guardian layout alone, as a bare JSON array written
// at each send.
class SetDefenseCommand final : public ServerCommand<std::string, Model::SetDefenseResponse> {
public:
    SetDefenseCommand(Model::RefList<Model::LayoutCapo> layout, Model::PlaceType place, Callback callback);

    Model::SetDefenseBody m_Body;
    Model::PlaceType place;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/combat" with the combatants as a bare JSON array written at each send.
class PlayerCombatCommand final : public ServerCommand<Model::RefList<Model::CombatantData>, Model::CombatResponse> {
public:
    PlayerCombatCommand(Model::RefList<Model::CombatantData> combatants, Callback callback);

    Model::RefList<Model::CombatantData> m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/boss-fight" with the combatants as a bare JSON array written at each send.
class PlayerBossFightCommand final : public ServerCommand<Model::RefList<Model::CombatantData>, Model::CombatResponse> {
public:
    PlayerBossFightCommand(Model::RefList<Model::CombatantData> combatants, Callback callback);

    Model::RefList<Model::CombatantData> m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

}  // namespace DV::ServerCom
