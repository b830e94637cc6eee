/*
 * Turns each building action into a fresh command and hands it to SendOrdinary, which keeps it in
 * the action's slot, installs the answer handler and runs the resynchronisation check. The
 * AfterResync argument decides what becomes of the command once the player state has been
 * reloaded. UpgradeHousing alone can be answered without a request.
 */
#include "src/core/server/ServerComModule_Buildings.h"

#include "platform/core/Debug.h"

namespace DV::ServerCom {

void ServerComModule_Buildings::UpgradeBusiness(const Model::BusinessState& business,
                                                AnswerCallback<Model::UpgradeBusinessResponse> callback) {
    m_Requests.SendOrdinary(upgradeBusinessCommand, std::make_shared<UpgradeBusinessCommand>(business, nullptr), std::move(callback),
                            AfterResync::Null());
}

void ServerComModule_Buildings::UpgradeBank(const Model::BankState& bank, AnswerCallback<Model::UpgradeBankResponse> callback) {
    m_Requests.SendOrdinary(upgradeBankCommand, std::make_shared<UpgradeBankCommand>(bank, nullptr), std::move(callback),
                            AfterResync::Null());
}

void ServerComModule_Buildings::UpgradeHousing(const Model::HousingState& housing,
                                               AnswerCallback<Model::UpgradeHousingResponse> callback) {
    // InFTUE is also false while there is no player state, so the upgrade then takes the ordinary
    // path below.
    if (m_Neighbours.InFTUE()) {
        if (!m_Neighbours.tutorial) {
            Engine::Debug::LogError("UpgradeHousing in the tutorial, but no tutorial service answers it; nothing happens");
            if (callback) callback(nullptr);
            return;
        }
        m_Neighbours.tutorial->MockUpgradeHouse(std::move(callback));
        return;
    }
    // Captured by value because the check runs later, after a reload, when the caller's housing
    // reference may no longer be valid.
    const int32_t houseIndex = housing.Index;
    m_Requests.SendOrdinary(upgradeHousingCommand, std::make_shared<UpgradeHousingCommand>(housing, nullptr), std::move(callback),
                            AfterResync::SentIf([houseIndex](const Model::GameState& state) {
                                // If house 3 is still Operational, the check gives true and the
                                // command goes out; a missing house or another status gives false
                                // and the caller hears null.
                                const Model::Ref<Model::HousingState> reloaded = state.GetHousingState(houseIndex);
                                return reloaded && reloaded->Status == Model::OperationalStatus::Operational;
                            }));
}

// Unlike the single repairs below, this one goes out even when the reloaded state holds raid
// results.
void ServerComModule_Buildings::RepairAll(AnswerCallback<Model::RepairAllResponse> callback) {
    m_Requests.SendOrdinary(repairAllCommand, std::make_shared<RepairAllCommand>(nullptr), std::move(callback), AfterResync::Sent());
}

void ServerComModule_Buildings::RepairHousing(AnswerCallback<Model::RepairHouseResponse> callback) {
    m_Requests.SendOrdinary(repairHouseCommand, std::make_shared<RepairHouseCommand>(nullptr), std::move(callback),
                            AfterResync::NullIfRaidResults());
}

void ServerComModule_Buildings::RepairBusiness(AnswerCallback<Model::RepairBusinessResponse> callback) {
    m_Requests.SendOrdinary(repairBusinessCommand, std::make_shared<RepairBusinessCommand>(nullptr), std::move(callback),
                            AfterResync::NullIfRaidResults());
}

// The command is built before the check, so brokenSegments is the caller's count from before any
// reload.
void ServerComModule_Buildings::RepairSegment(int32_t brokenSegments, AnswerCallback<Model::RepairSegmentResponse> callback) {
    m_Requests.SendOrdinary(repairSegmentCommand, std::make_shared<RepairSegmentCommand>(brokenSegments, nullptr), std::move(callback),
                            AfterResync::NullIfRaidResults());
}

}  // namespace DV::ServerCom
