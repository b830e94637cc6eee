#pragma once
// The server actions of the board's buildings: upgrades and repairs of businesses, housings and the bank.
// After a resynchronisation the business and bank upgrades are dropped (null), the housing upgrade is
// sent only while the reloaded housing is still operational, and the single repairs are dropped when the
// player was raided meanwhile. The housing upgrade is answered from the tutorial's script in the tutorial.

#include <cstdint>
#include <memory>

#include "src/core/model/Answers.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/server/BuildingCommands.h"
#include "src/core/server/ServerComModule.h"

namespace DV::ServerCom {

class ServerComModule_Buildings : public ServerComModule {
public:
    using ServerComModule::ServerComModule;

    void UpgradeBusiness(const Model::BusinessState& business, AnswerCallback<Model::UpgradeBusinessResponse> callback);
    void UpgradeBank(const Model::BankState& bank, AnswerCallback<Model::UpgradeBankResponse> callback);
    void UpgradeHousing(const Model::HousingState& housing, AnswerCallback<Model::UpgradeHousingResponse> callback);
    void RepairAll(AnswerCallback<Model::RepairAllResponse> callback);
    void RepairHousing(AnswerCallback<Model::RepairHouseResponse> callback);
    void RepairBusiness(AnswerCallback<Model::RepairBusinessResponse> callback);
    void RepairSegment(int32_t brokenSegments, AnswerCallback<Model::RepairSegmentResponse> callback);

    // The last command of each action.
    std::shared_ptr<UpgradeBusinessCommand> upgradeBusinessCommand;
    std::shared_ptr<UpgradeBankCommand> upgradeBankCommand;
    std::shared_ptr<UpgradeHousingCommand> upgradeHousingCommand;
    std::shared_ptr<RepairAllCommand> repairAllCommand;
    std::shared_ptr<RepairHouseCommand> repairHouseCommand;
    std::shared_ptr<RepairBusinessCommand> repairBusinessCommand;
    std::shared_ptr<RepairSegmentCommand> repairSegmentCommand;
};

}  // namespace DV::ServerCom
