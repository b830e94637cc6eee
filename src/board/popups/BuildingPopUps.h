#pragma once
// The contents of the business and housing world pop-ups. Each shows one module chosen from the
// building's state (BuildingPopupRules.h) and hides the others; an action closes the pop-up at once
// and hands over: a business battle to the battle entry, a repair or upgrade to the building's
// controller (which sends the request and applies the answer). The UID shown is emptied at every
// close, so the next opening of the same building fills the pop-up again.
// Arguments: [Ref<BusinessState>] and [Ref<HousingState>].

#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/board/popups/BuildingModules.h"
#include "src/board/worldpopup/WorldPopUp.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/BuildingConfigs.h"

namespace DV::ViewController {

// The battle entry's local battle: the battle subsystem's.
class IBusinessBattles {
public:
    virtual ~IBusinessBattles() = default;
    virtual bool InCombat() const = 0;
    virtual void ShowCombatView_LocalBattle(const Model::BusinessState& business) = 0;
};

class WorldPopupBusiness : public WorldPopUpComponent {
public:
    // --- Authored ---
    Engine::Ref<UIModule_BusinessUpgrade> upgradeModule;
    Engine::Ref<UIModule_BusinessUpgradeMax> upgradeMaxModule;
    Engine::Ref<UIModule_BusinessNotOwned> notOwnedModule;
    Engine::Ref<UIModule_BusinessRepair> repairModule;
    Engine::Ref<Engine::GameObject> holderUpgrade, holderNotOwned, holderRepair;

    bool owned = false, repairing = false, atMaxLevel = false;
    Model::Ref<Model::BusinessState> m_CurrBusinessState;
    Model::Ref<Model::BusinessConfig> m_CurrBusinessConfig;
    std::string currentUID;

    Engine::Event<const std::string&, const Model::BusinessState&> OnUpgrade;
    Engine::Event<const Model::BusinessState&> OnRepair;

    // Must outlive its plugging; null unplugs.
    static void SetBattles(IBusinessBattles* battles);

    void InjectData(const PopUpArgs& args) override;
    void InjectData(const Model::Ref<Model::BusinessState>& state, const Model::Ref<Model::BusinessConfig>& config);
    bool CompareData(const PopUpArgs& args) const override;
    void SetBusinessConfig(Model::Ref<Model::BusinessConfig> config) { m_CurrBusinessConfig = std::move(config); }
    void RefreshBusinessData();
    void Clean() { m_CurrBusinessState = nullptr; }
    void LaunchBattle();

protected:
    void FirstStart() override;

private:
    void Close();
};
DV_RECORD(WorldPopupBusiness, btnClose, upgradeModule, upgradeMaxModule, notOwnedModule, repairModule, holderUpgrade, holderNotOwned,
          holderRepair)

class WorldPopUpHousing : public WorldPopUpComponent {
public:
    // --- Authored ---
    Engine::Ref<UIModule_HousingUpgrade> upgradeModule;
    Engine::Ref<UIModule_HousingUpgradeMax> upgradeMaxModule;
    Engine::Ref<UIModule_HousingRepair> repairModule;
    Engine::Ref<Engine::GameObject> holderUpgrade, holderRepair;

    std::string currentUID;
    bool atMaxLevel = false, repairing = false;
    // The housing shown last (the repair and upgrade act on it).
    Model::Ref<Model::HousingState> lastHousingState;

    void InjectData(const PopUpArgs& args) override;
    void InjectData(const Model::Ref<Model::HousingState>& state);
    bool CompareData(const PopUpArgs& args) const override;
    // The tutorial's switches.
    void CanBeClosed(bool closable);
    void AllowCloseButton(bool allow);
    void SetInteraction(bool allow);
    // The player's tile (raid-aware) is the housing's.
    bool CanUpgradeReapirInCurrentTile() const;

protected:
    void FirstStart() override;

private:
    void Close();
};
DV_RECORD(WorldPopUpHousing, btnClose, upgradeModule, upgradeMaxModule, repairModule, holderUpgrade, holderRepair)

}  // namespace DV::ViewController
