#pragma once
// The five modules of the bank pop-up: the battle offer of a bank held by another owner, and the four
// modules of the player's own bank (upgrade offer, maximum-level panel, repair offer, repair at the
// maximum level). The owned modules share a top section (header, info, level, price and action), a
// production section, the segment view and the guardians preview. A pressed action or guardians
// button disables itself, then its event fires. Every reference is authored.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/board/bankpopup/GuardiansPreview.h"
#include "src/board/bankpopup/SegmentsViewController.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/BuildingConfigs.h"
#include "src/ui/menu/TabsController.h"

namespace DV::ViewController {

class UIModule_Bank : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_Root;
    Engine::Ref<Engine::Button> btnClose;
    std::vector<std::shared_ptr<Engine::Sprite>> buildingImages;
    Engine::Ref<Engine::Image> imgBuilding;
    Engine::Ref<Engine::Text> txt_Header, txt_Info;

    Engine::Event<> OnClose;

    void SetVisible(bool visible);
    bool IsVisible() const { return m_Root && m_Root->ActiveSelf(); }
    void EnsureWired();

protected:
    void Start() override { EnsureWired(); }
    virtual void Wire();
    void ShowLevelPicture(int32_t level);
    // The button disables itself and raises the event.
    void WirePress(const Engine::Ref<ButtonComp>& button, Engine::Event<>& event);
    static void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);
    static void SetKey(const Engine::Ref<Engine::Text>& text, const std::string& key);
    static std::string Key(const std::string& key);
    static std::string LvlText(int32_t level);

private:
    bool m_Wired = false;
};
DV_RECORD(UIModule_Bank, m_Root, btnClose, buildingImages, imgBuilding, txt_Header, txt_Info)

class UIModule_BankNotOwned : public UIModule_Bank {
public:
    Engine::Ref<Engine::Text> txt_Battle;
    Engine::Ref<ButtonComp> btnBattle;
    Engine::Event<> OnBattle;

    void InjectData(const Model::BankState& _building, int32_t _currentTurn);

protected:
    void Wire() override;
};
DV_RECORD_DERIVED(UIModule_BankNotOwned, (UIModule_Bank), txt_Battle, btnBattle)

// The shared part of the four modules of the player's own bank.
class UIModule_BankOwned : public UIModule_Bank {
public:
    Engine::Ref<TabsController> tabsController;
    Engine::Ref<SegmentsViewController> segmentsViewController;
    Engine::Ref<GuardiansPreview> guardiansPreviewComp;
    Engine::Ref<Engine::Text> txt_Guardians;
    Engine::Ref<ButtonComp> btnGuardians;
    Engine::Ref<Engine::Text> txt_InfoLvl, txt_CurrLevel, txt_CurrIncomeOnLand, txt_CurrEarnOverTime;
    Engine::Event<> OnGuardians;

    virtual void InjectData(const Model::BankState& _building, const Model::BankConfig* _config, const Model::CurrencyState* _currencies,
                            std::function<void()> CheckEFButton);

protected:
    void Wire() override;
    // The module's own texts and buttons; the shared sections are filled around them.
    virtual void FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet,
                         bool onTile) = 0;
    void FillNextLevel(int32_t level, const Model::BankConfig* config, const Engine::Ref<Engine::Text>& nextLevel,
                       const Engine::Ref<Engine::Text>& nextIncome, const Engine::Ref<Engine::Text>& nextEarn,
                       const Engine::Ref<Engine::Text>& nextDeltaCap);
    static void FillMaxPair(const Engine::Ref<Engine::Text>& top, const Engine::Ref<Engine::Text>& context);
    // Header and info keys, the price with its label, and the action button enabled by wallet and tile.
    void FillPaidOffer(const char* header, const char* info, int32_t price, const Engine::Ref<Engine::Text>& cost,
                       const Engine::Ref<Engine::Text>& label, const char* labelKey, const Engine::Ref<ButtonComp>& button,
                       const Model::CurrencyState* wallet, bool onTile);
};
DV_RECORD_DERIVED(UIModule_BankOwned, (UIModule_Bank), tabsController, segmentsViewController, guardiansPreviewComp, txt_Guardians,
                  btnGuardians, txt_InfoLvl, txt_CurrLevel, txt_CurrIncomeOnLand, txt_CurrEarnOverTime)

class UIModule_BankOperational : public UIModule_BankOwned {
public:
    Engine::Ref<Engine::Text> txt_UpgradeCost, txt_UpgradeLabel;
    Engine::Ref<ButtonComp> btnUpgrade;
    Engine::Ref<Engine::Text> txt_NextLevel, txt_NextIncomeOnLand, txt_NextEarnOverTime, txt_NextDeltaCap;
    Engine::Event<> OnUpgrade;

protected:
    void Wire() override;
    void FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet, bool onTile) override;
};
DV_RECORD_DERIVED(UIModule_BankOperational, (UIModule_BankOwned), txt_UpgradeCost, txt_UpgradeLabel, btnUpgrade, txt_NextLevel,
                  txt_NextIncomeOnLand, txt_NextEarnOverTime, txt_NextDeltaCap)

class UIModule_BankOperationalMax : public UIModule_BankOwned {
public:
    Engine::Ref<Engine::Text> txt_MaxLevelTop, txt_MaxLevelContextTop, txt_MaxLevelBot, txt_MaxLevelContextBot;

protected:
    void FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet, bool onTile) override;
};
DV_RECORD_DERIVED(UIModule_BankOperationalMax, (UIModule_BankOwned), txt_MaxLevelTop, txt_MaxLevelContextTop, txt_MaxLevelBot,
                  txt_MaxLevelContextBot)

class UIModule_BankDestroyed : public UIModule_BankOwned {
public:
    Engine::Ref<Engine::Text> txt_RepairCost, txt_RepairLabel;
    Engine::Ref<ButtonComp> btnRepair;
    Engine::Ref<Engine::Text> txt_NextLevel, txt_NextIncomeOnLand, txt_NextEarnOverTime, txt_NextDeltaCap;
    Engine::Event<> OnRepair;

protected:
    void Wire() override;
    void FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet, bool onTile) override;
};
DV_RECORD_DERIVED(UIModule_BankDestroyed, (UIModule_BankOwned), txt_RepairCost, txt_RepairLabel, btnRepair, txt_NextLevel,
                  txt_NextIncomeOnLand, txt_NextEarnOverTime, txt_NextDeltaCap)

class UIModule_BankDestroyedMax : public UIModule_BankOwned {
public:
    Engine::Ref<Engine::Text> txt_RepairCost, txt_RepairLabel;
    Engine::Ref<ButtonComp> btnRepair;
    Engine::Ref<Engine::Text> txt_MaxLevelBot, txt_MaxLevelContextBot;
    Engine::Event<> OnRepair;

protected:
    void Wire() override;
    void FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet, bool onTile) override;
};
DV_RECORD_DERIVED(UIModule_BankDestroyedMax, (UIModule_BankOwned), txt_RepairCost, txt_RepairLabel, btnRepair, txt_MaxLevelBot,
                  txt_MaxLevelContextBot)

}  // namespace DV::ViewController
