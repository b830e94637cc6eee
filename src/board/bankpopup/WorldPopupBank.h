#pragma once
// The content of the bank's world pop-up. It shows one of five modules chosen from the bank's
// ownership, damage and level (BankPopupRules.h), dresses the extra-feature button (fill one segment
// from any other tile, or take one segment's soft currency on the bank's tile), and hands its actions
// over: upgrade and repair to the bank controller, guardians management behind a loading curtain, the
// bank battle to the battle entry. A paying landing on the bank (HandleLandAtBank) makes the next
// owned filling play the payout in the segment view. The shown bank is dropped at every close.
// Arguments: [Ref<BankState>].

#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/board/bankpopup/BankModules.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/board/worldpopup/WorldPopUp.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/core/rules/BoardMoveInfo.h"

namespace DV::ViewController {

// The battle entry's bank battle: the battle subsystem's.
class IBankBattles {
public:
    virtual ~IBankBattles() = default;
    virtual bool InCombat() const = 0;
    virtual void ShowCombatView_LocalBattle(const Model::BankState& bank) = 0;
};

// The tutorial's one-time tips ("ft_bank_owned", "ft_bank_npc"): the tutorial subsystem's.
class IBankTips {
public:
    virtual ~IBankTips() = default;
    virtual void TryShowTutorial(const std::string& key) = 0;
};

class WorldPopupBank : public WorldPopUpComponent {
public:
    // --- Authored ---
    Engine::Ref<UIModule_BankNotOwned> notOwnedModule;
    Engine::Ref<UIModule_BankOperational> operationalModule;
    Engine::Ref<UIModule_BankOperationalMax> operationalMaxModule;
    Engine::Ref<UIModule_BankDestroyed> destroyedModule;
    Engine::Ref<UIModule_BankDestroyedMax> destroyedMaxModule;
    Engine::Ref<Engine::GameObject> holderOperational, holderRepair, holderNotOwned;
    Engine::Ref<ButtonComp> holderFillBank;

    bool owned = false, repairing = false, atMaxLevel = false;
    std::optional<Model::LandInfo> landInfo;
    bool delayClaimSegment = false;
    Model::Ref<Model::BankState> m_CurrBankState;
    Model::Ref<Model::ExtraFeatureConfig> cachedExtraFeatureConfig;
    bool IsInit = false;

    static constexpr const char* TipOwned = "ft_bank_owned";
    static constexpr const char* TipNpc = "ft_bank_npc";

    // Must outlive their plugging; null unplugs.
    static void SetBattles(IBankBattles* battles);
    static void SetTips(IBankTips* tips);

    void InjectData(const PopUpArgs& args) override;
    void InjectData(const Model::Ref<Model::BankState>& state);
    // An open bank pop-up is only bumped.
    bool CompareData(const PopUpArgs& args) const override;
    void Hanldle_OnClosePopup() { m_CurrBankState = nullptr; }
    void CheckEFButton();
    // A landing on the bank that paid more than its passes: its payout plays at the next filling.
    void HandleLandAtBank(const Model::LandInfo& land, int onPassSC);

    // The module shown now (null before the first filling).
    UIModule_Bank* ShownModule() const;

protected:
    void FirstStart() override;

private:
    bool TokenOnBank() const;
    // Puts the offer for where the token is on the extra-feature button.
    void DressOffer();
    void Close();
    void OnUpgrade();
    void OnRepair();
    void OnGuardians();
    void OnBattle();
    void OnExtraFeature();
    void OnOpening();
};
DV_RECORD(WorldPopupBank, btnClose, notOwnedModule, operationalModule, operationalMaxModule, destroyedModule, destroyedMaxModule,
          holderOperational, holderRepair, holderNotOwned, holderFillBank)

}  // namespace DV::ViewController
