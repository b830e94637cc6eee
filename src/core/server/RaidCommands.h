#pragma once
// Commands of the raid: its state, the lobby, start and end, moves, battles and extra laps.

#include <cstdint>
#include <memory>
#include <string>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

// GET "raid/raid-state".
class RaidStateCommand final : public ServerCommand<std::string, Model::RaidStateResponse> {
public:
    explicit RaidStateCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// GET "raid/lobby".
class RaidLobbyCommand final : public ServerCommand<std::string, Model::RaidLobbyState> {
public:
    explicit RaidLobbyCommand(Callback callback);
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "raid/start-raid" with the target player and the bank's soft-currency reward.
class StartRaidCommand final : public ServerCommand<std::string, Model::RaidStateResponse> {
public:
    StartRaidCommand(Model::Text targetId, int32_t bankScReward, Callback callback);

    Model::StartRaidBody body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "raid/end-raid" with "{}".
class RaidEndCommand final : public ServerCommand<std::string, Model::RaidEndResponse> {
public:
    explicit RaidEndCommand(Callback callback);

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// GET "raid/next-move?currentTurn={turn}".
class RaidMoveCommand final : public ServerCommand<std::string, Model::RaidMoveResponse> {
public:
    RaidMoveCommand(int32_t currentTurn, Callback callback);

    int32_t m_CurrentTurn = 0;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "raid/combat/{bank|gate}" with the combatants as a bare JSON array written at each send.
class RaidCombatCommand final : public ServerCommand<Model::RefList<Model::CombatantData>, Model::RaidCombatResponse> {
public:
    RaidCombatCommand(Model::PlaceType place, Model::RefList<Model::CombatantData> combatants, Callback callback);

    Model::PlaceType place;
    Model::RefList<Model::CombatantData> m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "raid/extra-lap" with the paying currency ("hc").
class RaidExtraLapCommand final : public ServerCommand<std::string, ExtraLapResponse> {
public:
    RaidExtraLapCommand(Model::Text paymentType, Callback callback);

    PaymentBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

}  // namespace DV::ServerCom
