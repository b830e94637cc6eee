#pragma once
// The modules of the business and housing pop-ups: the battle offer, the repair and upgrade offers and
// the maximum-level panels. Each fills its texts (localised keys, levels, incomes and prices) from a
// building state and enables its action button by the rules of BuildingPopupRules.h; an action button
// disables itself when pressed and raises the module's action event; the close button raises OnClose.
// Every reference is authored.
//
// Index: the shared shape; business modules; housing modules.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/BuildingConfigs.h"

namespace DV::ViewController {

// --- The shared shape ---
class UIModule : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_Root;
    Engine::Ref<Engine::Button> btnClose;
    std::vector<std::shared_ptr<Engine::Sprite>> buildingImages;
    Engine::Ref<Engine::Image> imgBuilding;
    Engine::Ref<Engine::Text> txt_Header, txt_Info;
    // The action button (none on the maximum-level panels).
    Engine::Ref<ButtonComp> actionButton;

    Engine::Event<> OnClose;
    Engine::Event<> OnAction;

    void SetVisible(bool visible);
    // The close button shown or hidden; interactable and the action button enabled or disabled.
    void ShowCloseButton(bool show);
    void SetInteraction(bool allow);

protected:
    void Start() override { Wire(); }
    void Wire();
    void ShowLevelPicture(int32_t level);
    static void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);
    static void SetKey(const Engine::Ref<Engine::Text>& text, const std::string& key);
    static std::string Key(const std::string& key);
    static std::string Amount(int64_t amount);
    bool m_Wired = false;
};
DV_RECORD(UIModule, m_Root, btnClose, buildingImages, imgBuilding, txt_Header, txt_Info, actionButton)

// --- Business modules ---
class UIModule_BusinessNotOwned : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_Battle;
    void InjectData(const Model::BusinessState& state, int32_t currentTurn, int32_t tokenTile);
};
DV_RECORD_DERIVED(UIModule_BusinessNotOwned, (UIModule), txt_Battle)

class UIModule_BusinessRepair : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrentIncome, txt_Max, txt_RepairCost, txt_RepairLabel;
    void InjectData(const Model::BusinessState& state, const Model::BusinessConfig* config, const Model::CurrencyState* wallet,
                    bool atMaxLevel, int32_t tokenTile);
};
DV_RECORD_DERIVED(UIModule_BusinessRepair, (UIModule), txt_InfoLvl, txt_CurrentIncome, txt_Max, txt_RepairCost, txt_RepairLabel)

class UIModule_BusinessUpgrade : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrentIncome, txt_CurrLevel, txt_NextLevel, txt_NextAmount, txt_UpgradeCost, txt_UpgradeLabel;
    void InjectData(const Model::BusinessState& state, const Model::BusinessConfig* config, const Model::CurrencyState* wallet,
                    int32_t tokenTile);
};
DV_RECORD_DERIVED(UIModule_BusinessUpgrade, (UIModule), txt_InfoLvl, txt_CurrentIncome, txt_CurrLevel, txt_NextLevel, txt_NextAmount,
                  txt_UpgradeCost, txt_UpgradeLabel)

class UIModule_BusinessUpgradeMax : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrentIncome, txt_MaxTop, txt_MaxBot, txt_MaxFlavor;
    void InjectData(const Model::BusinessState& state, const Model::BusinessConfig* config);
};
DV_RECORD_DERIVED(UIModule_BusinessUpgradeMax, (UIModule), txt_InfoLvl, txt_CurrentIncome, txt_MaxTop, txt_MaxBot, txt_MaxFlavor)

// --- Housing modules ---
class UIModule_HousingRepair : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrentIncome, txt_Max, txt_RepairCost, txt_RepairLabel;
    void InjectData(const Model::HousingState& state, bool atMaxLevel, bool onTile, const Model::CurrencyState* wallet);
};
DV_RECORD_DERIVED(UIModule_HousingRepair, (UIModule), txt_InfoLvl, txt_CurrentIncome, txt_Max, txt_RepairCost, txt_RepairLabel)

class UIModule_HousingUpgrade : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrentIncome, txt_CurrLevel, txt_NextLevel, txt_NextAmount, txt_UpgradeCost, txt_UpgradeLabel;
    // In the tutorial the looks follow the rule and the interactable flag stays as the tutorial set it.
    void InjectData(const Model::HousingState& state, bool onTile, const Model::CurrencyState* wallet, bool inTutorial);
};
DV_RECORD_DERIVED(UIModule_HousingUpgrade, (UIModule), txt_InfoLvl, txt_CurrentIncome, txt_CurrLevel, txt_NextLevel, txt_NextAmount,
                  txt_UpgradeCost, txt_UpgradeLabel)

class UIModule_HousingUpgradeMax : public UIModule {
public:
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrentIncome, txt_MaxTop, txt_MaxBot, txt_MaxFlavor;
    void InjectData(const Model::HousingState& state);
};
DV_RECORD_DERIVED(UIModule_HousingUpgradeMax, (UIModule), txt_InfoLvl, txt_CurrentIncome, txt_MaxTop, txt_MaxBot, txt_MaxFlavor)

}  // namespace DV::ViewController
