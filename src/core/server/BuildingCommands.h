#pragma once
// Commands of the board's buildings: upgrades and repairs of businesses, housings and the bank.

#include <cstdint>
#include <memory>
#include <string>

#include "src/core/model/Answers.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

// PUT "player/upgrade-business" with the business's level now.
class UpgradeBusinessCommand final : public ServerCommand<Model::BusinessState, Model::UpgradeBusinessResponse> {
public:
    UpgradeBusinessCommand(const Model::BusinessState& business, Callback callback);

    Model::PlayerUpgradeBusinessBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// PUT "player/upgrade-bank" with the bank's level now.
class UpgradeBankCommand final : public ServerCommand<Model::BankState, Model::UpgradeBankResponse> {
public:
    UpgradeBankCommand(const Model::BankState& bank, Callback callback);

    Model::PlayerUpgradeBankBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// PUT "player/upgrade-house" with the housing's level now.
class UpgradeHousingCommand final : public ServerCommand<Model::HousingState, Model::UpgradeHousingResponse> {
public:
    UpgradeHousingCommand(const Model::HousingState& housing, Callback callback);

    Model::PlayerUpgradeHousingBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/repair-all" with "{}".
class RepairAllCommand final : public ServerCommand<std::string, Model::RepairAllResponse> {
public:
    explicit RepairAllCommand(Callback callback);

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// PUT "player/repair-house" with "{}": it names no housing; the answer carries the repaired one.
class RepairHouseCommand final : public ServerCommand<int32_t, Model::RepairHouseResponse> {
public:
    explicit RepairHouseCommand(Callback callback);

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// PUT "player/repair-business" with "{}": it names no business; the answer carries the repaired one.
class RepairBusinessCommand final : public ServerCommand<int32_t, Model::RepairBusinessResponse> {
public:
    explicit RepairBusinessCommand(Callback callback);

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// PUT "player/repair-segment" with the number of broken bank segments repaired.
class RepairSegmentCommand final : public ServerCommand<int32_t, Model::RepairSegmentResponse> {
public:
    RepairSegmentCommand(int32_t brokenSegments, Callback callback);

    Model::PlayerRepairSegmentBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

}  // namespace DV::ServerCom
