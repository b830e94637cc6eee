/*
 * Declares the components that fill a capo's detail pop-up and the skill pop-up, each fed through
 * its own InjectData. The CapoInfo, CombatInfo, UpgradeInfo and RestoreCapo panels take a
 * CapoData, while the energy panel takes a capo id with an optional state and the daily offer
 * panel takes its offer and a callback. What later handlers need beyond their arguments stays in
 * members, so a panel has to be filled before its handlers run. The DV_RECORD list after a
 * component names its widget references and authored values; runtime state stays out of it.
 */
#pragma once
// The panels of the capo detail pop-up: the capo's picture and names, its combat values and skills,
// the shard bar with the upgrade, the energy out of the cap with the countdown, the revive button
// and the daily offer's buy button; and the skill information pop-up.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/battle/capos/CapoSkillsProvider.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/Answers.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/ui/popups/PopUp.h"
#include "src/ui/widgets/ProgressBar.h"
#include "src/ui/widgets/TimerProgressBar.h"

namespace DV::Capos {

// The capo on show.
struct CapoData {
    Model::CapoState capoState;
    bool hasState = false;  // false: a capo without a state (level-1 values)
    Model::CapoConfig capoConfig;
    // Kept apart from capoState, so whoever builds a CapoData has to set it as well; left alone it
    // reads as alive.
    bool isDead = false;
};

class CapoManagmentUI_CapoInfo : public Engine::Component {
public:
    Engine::Ref<Engine::Image> imgFullBody, imgShadow, imgRarityNameBackground, imgRarityBackground, imgRoleIcon;
    Engine::Ref<Engine::Text> txtName, txtRarity, txtLevel, txtRole;
    // Role "any" is no CapoRoleType and so has no key here; look entries up with find, because
    // operator[] would insert a null sprite for an unknown name.
    std::map<std::string, std::shared_ptr<Engine::Sprite>> RoleSprite, roleIcon;  // by CapoRoleType name

    void InjectData(const CapoData& data);
    // The picture's delivery count: a later delivery than the last fill is the one shown.
    int fills = 0;
};
DV_RECORD(CapoManagmentUI_CapoInfo, imgFullBody, imgShadow, imgRarityNameBackground, imgRarityBackground, imgRoleIcon, txtName,
          txtRarity, txtLevel, txtRole, RoleSprite, roleIcon)

struct SkillRow {
    // One row type serves both the role skill and the weapon skill of CapoManagmentUI_CombatInfo,
    // so a widget added here has to be assigned for both.
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::GameObject> lockObject;
    Engine::Ref<Engine::Text> title, unlockLevel;
    Engine::Ref<Engine::Button> infoButton;
    Engine::Ref<::UIParticlesImage> particles;
};
DV_RECORD(SkillRow, icon, lockObject, title, unlockLevel, infoButton, particles)

class CapoManagmentUI_CombatInfo : public Engine::Component {
public:
    Engine::Ref<Engine::Text> txtHealth, txtAttack;
    Engine::Color disabledColor{0.55f, 0.55f, 0.6f, 1.0f};
    SkillRow roleSkill, weaponSkill;

    // OnUpgradeCapo receives just a level, so the unlock levels to compare it with have to be in
    // place first. With minRoleSkillLvl at 5, reaching level 5 is what opens the role skill's
    // information.
    int32_t minRoleSkillLvl = 0, minWeaponSkillLvl = 0;
    bool _isSkillUnlocked = false, _isWeaponUnlocked = false;

    void InjectData(const CapoData& data);
    // The level reached by an upgrade: the skill that unlocks at it opens its information.
    void OnUpgradeCapo(int32_t level);

protected:
    void Awake() override;

private:
    // A copy, so it stays usable after the CapoData given to InjectData is gone.
    Model::CapoConfig m_Config;
};
DV_RECORD(CapoManagmentUI_CombatInfo, txtHealth, txtAttack, disabledColor, roleSkill, weaponSkill)

class CapoManagmentUI_UpgradeInfo : public Engine::Component {
public:
    Engine::Ref<ProgressBar> shardBar;
    Engine::Ref<Engine::Image> costIcon, btnImage, imgArrow, imgBar;
    Engine::Ref<Engine::Button> btnUpgrade;
    Engine::Ref<Engine::Text> txtCost;
    std::shared_ptr<Engine::Material> materialDesaturate;
    Engine::Ref<CapoIconComponent> capoIcon;
    std::shared_ptr<Engine::Sprite> sp_ArrowLoading, sp_ProgressLoading, sp_ArrowFull, sp_ProgressFull, spriteSC, spriteHC;
    Engine::Ref<::UIParticlesImage> upgradeParticles;

    CapoData capoData;

    void InjectData(const CapoData& data, bool showUpgradeBtn);
    void CheckBarProgress(bool instantly, const std::string& capoId);
    // Inside this method the parameter hides the accessor of the same name, so affordable() can't
    // be called there.
    void DimIfNotAffordable(bool affordable);
    // Taken by reference: a stored click handler must capture its own copy of the state, or the
    // reference can dangle once the filling call returns.
    void OnClickUpgradeCapo(const Model::CapoState& state);
    CapoIconComponent* GetCapoIcon() { return capoIcon.Get(); }
    bool affordable() const { return m_Affordable; }

protected:
    void Awake() override;

private:
    bool m_Affordable = false;
};
DV_RECORD(CapoManagmentUI_UpgradeInfo, shardBar, costIcon, btnImage, imgArrow, imgBar, btnUpgrade, txtCost, materialDesaturate, capoIcon,
          sp_ArrowLoading, sp_ProgressLoading, sp_ArrowFull, sp_ProgressFull, spriteSC, spriteHC, upgradeParticles)

class CapoManagmentUI_EnergyModule : public Engine::Component {
public:
    Engine::Ref<Engine::Text> txtHeader;
    Engine::Ref<ProgressBar> energyBar;
    Engine::Ref<TimerProgressBar> nextEnergyBar;
    Engine::Ref<Engine::GameObject> timerContainer;

    int32_t maxEnergy = 0, curEnergy = 0;
    bool hasFullEnergy = false;
    // OnEnergyChanged and UpdateEnergyInfo take no arguments, so this id and standIn are how they
    // know which capo to show.
    std::string capoId;
    bool inRaid = false;
    // A capo the player does not own (a daily offer's): the pop-up's own state is read instead.
    std::optional<Model::CapoState> standIn;

    // Leaving out the second argument passes nullopt, meaning an owned capo. A panel reused after
    // an offer must not keep the earlier standIn, or it would show the wrong capo's energy.
    void InjectData(const std::string& id, std::optional<Model::CapoState> stateNotOwned = std::nullopt);
    void OnEnergyChanged();
    void UpdateEnergyInfo();
    void showTimerBar(bool show);
    void Clear();
};
DV_RECORD(CapoManagmentUI_EnergyModule, txtHeader, energyBar, nextEnergyBar, timerContainer)

class CapoManagmentUI_RestoreCapo : public Engine::Component {
public:
    std::string restoreKey = "Btn_RestoreEnergy", reviveKey = "Btn_ReviveCapo";
    Engine::Ref<ViewController::ButtonComp> btnRestore;
    Engine::Ref<Engine::Text> txtCaption;
    glm::vec2 positionOnLocal{0, 0}, positionOnRaid{0, 0};

    std::string currentCapoId;
    Model::Ref<Model::ExtraFeatureConfig> Cache_extraFeature_ReviveCapo;
    bool inRaid = false;

    void InjectData(const CapoData& data, bool isRaid);
    void ActiveReviveBtn(bool active);
    void OnClickRestore();
    void ConsumeCallback();
    // The panel may have been filled with another capo by the time this runs; comparing capoId
    // with currentCapoId tells the two cases apart.
    void OnComplete(const std::string& capoId, int energy);

protected:
    void Awake() override;
};
DV_RECORD(CapoManagmentUI_RestoreCapo, restoreKey, reviveKey, btnRestore, txtCaption, positionOnLocal, positionOnRaid)

class CapoManagmentUI_DailyOffer : public Engine::Component {
public:
    using Purchased = std::function<void(Model::Ref<Model::PurchaseDailyOfferResponse>)>;

    Engine::Ref<ViewController::ButtonComp> btnBuy;
    std::map<std::string, std::shared_ptr<Engine::Sprite>> currencyIcons;  // by PriceType name

    Model::Ref<Model::ExtraFeatureConfig> cachedEFConfig;
    std::string price_Type;
    int32_t buyCost = 0;
    Model::DailyOfferData dailyOfferState;
    Model::Ref<Model::OfferData> offerConfig;

    void InjectData(const Model::DailyOfferData& offer, Purchased callback);
    // The callback is passed by value and so can be kept beyond the call. An empty std::function
    // throws when invoked, so test it first.
    void BuyDailyOffer(int32_t order, Purchased callback);
    bool adPriced() const { return m_AdPriced; }

private:
    bool m_AdPriced = false;
};
DV_RECORD(CapoManagmentUI_DailyOffer, btnBuy, currencyIcons)

class CapoManagmentUI_PopUp_SkillInfo : public PopUp {
public:
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<Engine::Button> btnClose;
    Engine::Ref<Engine::Image> imgSkill;
    Engine::Ref<Engine::Text> txtTitle, txtDescription;
    Engine::Ref<::UIParticlesImage> particles;

    void InjectData(const SkillData& skill, bool showParticles);
    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;
    void CloseIfOpen();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::EventToken m_MenuToken = 0;
};
// The first four fields are not declared in this class but inherited from PopUp, so renaming one
// there has to be repeated here.
DV_RECORD(CapoManagmentUI_PopUp_SkillInfo, backgroundRaycastBlocker, nonGameplayPopup, useQueueOnOpen, canvasGroup, animationPlayer,
          btnClose, imgSkill, txtTitle, txtDescription, particles)

}  // namespace DV::Capos
