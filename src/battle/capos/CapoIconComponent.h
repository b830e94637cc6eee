#pragma once
// The capo portrait widget: art, role background and colour, weapon icon, level, energy badge and
// markers (upgrade possible, restore, dead, locked), dimming and a click. Views refill pooled
// portraits with one of the fills; an art delivery of an earlier fill may still arrive and set the
// art. A portrait follows the player's energy changes while enabled and `refreshEnergy` is on.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/battle/capos/CapoTypes.h"
#include "src/startup/profile/AvatarWidgets.h"
#include "src/ui/audio/AudioIDs.h"
#include "src/ui/particles/UIParticlesImage.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::Capos {

class CapoEnergyView : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_RootObject, m_Energy_Full, m_Energy_Empty;
    Engine::Ref<Engine::Text> m_TxtEnergy;

    void SetEnergy(int32_t energy);
    void SetVisible(bool visible);
};
DV_RECORD(CapoEnergyView, m_RootObject, m_Energy_Full, m_Energy_Empty, m_TxtEnergy)

struct CapoIcon_Config {
    bool showExtrainfo = false;
    bool showDisableState = false;
    bool showCapoLevel = true;
    bool showLockInfo = false;
    bool capoBtnInteractable = true;
    bool capoBtnEnable = true;
    bool showCapoWeapon = true;
    bool showEnergy = true;
    bool refreshEnergy = true;
};
DV_RECORD(CapoIcon_Config, showExtrainfo, showDisableState, showCapoLevel, showLockInfo, capoBtnInteractable, capoBtnEnable,
          showCapoWeapon, showEnergy, refreshEnergy)

class CapoIconComponent : public ViewController::ICapoIconCell {
public:
    // --- Authored ---
    Engine::Ref<Engine::Button> btnOnClickCapo;
    Engine::Ref<Engine::Image> imageCapoIcon, imageBackgroundRarity, imageWeapon, imgCustomBackground, dimmerCapoDead;
    Engine::Ref<Engine::Text> txLvl, txCapoLvl, txCapoLvl_option2, txShardAmount;
    Engine::Ref<Engine::GameObject> objectTxLocked, objectImgLock, objectExtraInfo, objectCapoLevel, dead, iconNotification;
    Engine::Ref<DV::Startup::AvatarSocialComp> avatarSocial;
    Engine::Ref<CapoEnergyView> capoEnergyView;
    Engine::Ref<::UIParticlesImage> normalParticle, EpicParticle;
    bool showCapoLevel = true;
    CapoIcon_Config capoIconConfig;

    // --- State ---
    std::string CapoId;
    int32_t CapoLevel = 0;
    int32_t CurrentEnergy = 0;
    CapoIconData capoIconData;
    bool isShowedExtraInfo = false;
    bool capoIsDead = false;
    bool refreshEnergy = false;
    bool spawned = false;  // a formation marks placed capos: their button stays off
    std::function<void()> OnClick;
    QRV::Audio::P_SfxID clickSound = QRV::Audio::P_SfxID::None;

    // Collection grid and capo bars.
    void FillData(const std::string& capoId, int32_t energy, bool interactable, bool extraInfo, std::function<void()> action);
    // Locked slots and missing avatars.
    void FillData(std::function<void()> action, bool showLockInfo);
    // Raid results and targets: the level as a plain number.
    void FillDataLevel(const std::string& capoId, int32_t level);
    // Page portraits of world pop-ups.
    void FillData(const std::string& capoId, bool extraInfo, bool disableState, bool showLevel);
    // Rewards, shards, headers: "x {0}" when the amount is above 0; "none" or empty shows the locked slot.
    void FillData(const std::string& capoId, float amount);
    void FillData(const std::string& capoId, int amount) override { FillData(capoId, static_cast<float>(amount)); }
    // Player avatars.
    void FillData(const std::string& capoId, std::function<void()> action);

    void SetConfig();
    void UpdateEnergy(int32_t energy);
    void UpdateLevel(int32_t level);
    void DimImages(bool available);
    void ShowCapoDead(bool show);
    void CheckRestore();
    void RefreshEnergy();
    void RefreshEnergyRaid(const std::string& capoId, int32_t energy, bool isDead);
    void ShowDefaultVisual();
    void ShowBottomLockVisual();
    void OnlyShowCustomBackground();
    void PlayParticle(bool isLegendary) override;
    void StopParticles() override;
    void SetSocialImage(bool enable, std::shared_ptr<Engine::Sprite> sprite);
    void EnableRefreshEnergy(bool enable) { refreshEnergy = enable; }
    void ShowExtraInfo(bool show);
    void EnableBtn();

    // The energy the badge shows (tests and views).
    bool IsDimmed() const { return m_Dimmed; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Record(const std::string& capoId);
    void ApplyLook();
    void Click();
    void Unfollow();

    bool m_Dimmed = false;
    int m_FillCount = 0;
    Engine::EventToken m_EnergyToken = 0;
    void* m_Followed = nullptr;
};
DV_RECORD(CapoIconComponent, btnOnClickCapo, imageCapoIcon, imageBackgroundRarity, imageWeapon, imgCustomBackground, dimmerCapoDead,
          txLvl, txCapoLvl, txCapoLvl_option2, txShardAmount, objectTxLocked, objectImgLock, objectExtraInfo, objectCapoLevel,
          dead, iconNotification, avatarSocial, capoEnergyView, normalParticle, EpicParticle, showCapoLevel, capoIconConfig)

}  // namespace DV::Capos
