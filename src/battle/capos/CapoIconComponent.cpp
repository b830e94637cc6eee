/*
 * Fills and updates one capo portrait: art, background, weapon icon, level, energy badge, lock,
 * dead and restore markers, and the click. The fills for a real capo go through Record, which
 * takes the visuals from CapoIconProvider into capoIconData, and the steps after it copy that
 * record into the images and texts. Art that is not loaded yet arrives later through the callback
 * Record hands over. Energy changes come in through the game state container's event while the
 * component is enabled, and act only when the last fill left refreshEnergy on. Energy must be
 * stored by UpdateEnergy before CheckRestore runs, since the marker is worked out from
 * CurrentEnergy.
 */
#include "src/battle/capos/CapoIconComponent.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/profile/AvatarWidgets.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/rewards/ObtainRewardCells.h"
#include "src/ui/widgets/ButtonDim.h"

namespace DV::Capos {

namespace {
// This and the helpers below do nothing when the reference is unset, so a portrait may leave out
// parts it does not use.
void Active(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(active);
}
void Text(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}
void ImageShown(const Engine::Ref<Engine::Image>& image, bool shown) {
    if (Engine::Image* live = image.Get()) live->GetGameObject()->SetActive(shown);
}
void Sprite(const Engine::Ref<Engine::Image>& image, std::shared_ptr<Engine::Sprite> sprite) {
    if (Engine::Image* live = image.Get()) live->SetSprite(std::move(sprite));
}
void TextShown(const Engine::Ref<Engine::Text>& text, bool shown) {
    if (Engine::Text* live = text.Get()) live->GetGameObject()->SetActive(shown);
}
// Null when no dim controller is alive; DimImages then sets no material, yet still records the
// portrait as dimmed.
std::shared_ptr<Engine::Material> DimMaterial() {
    return ButtonDimController::IsAlive() ? ButtonDimController::Instance()->materialDim : nullptr;
}
}  // namespace

// --- Energy badge ---

void CapoEnergyView::SetEnergy(int32_t energy) {
    // Zero and below count as empty: the number is hidden rather than shown as "0", and the empty
    // object replaces the full one. With 3, the text reads "3" and the full object is on.
    const bool empty = energy <= 0;
    if (Engine::Text* text = m_TxtEnergy.Get()) {
        text->GetGameObject()->SetActive(!empty);
        if (!empty) text->SetText(std::to_string(energy));
    }
    Active(m_Energy_Empty, empty);
    Active(m_Energy_Full, !empty);
}

void CapoEnergyView::SetVisible(bool visible) {
    // Without an authored root the badge switches its own game object.
    Engine::GameObject* root = m_RootObject ? m_RootObject.Get() : GetGameObject();
    root->SetActive(visible);
}

// --- Portrait ---

void CapoIconComponent::Awake() {
    // Subscribed once for the life of the widget. Fills only replace OnClick, so refilling a
    // pooled portrait never stacks up handlers.
    if (btnOnClickCapo) btnOnClickCapo->onClick.Add(this, [this] { Click(); });
}

void CapoIconComponent::Click() {
    if (clickSound != QRV::Audio::P_SfxID::None && QRV::Audio::AudioManager::IsAlive())
        QRV::Audio::AudioManager::Instance()->PlaySFX(clickSound);
    if (OnClick) OnClick();
}

void CapoIconComponent::OnEnable() {
    auto* container = ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->Container() : nullptr;
    // Already following this container: adding again would refresh twice for each change. A
    // different container means the old subscription is dropped first.
    if (!container || container == m_Followed) return;
    Unfollow();
    m_Followed = container;
    m_EnergyToken = container->OnEnergyChanged.Add(this, [this] { RefreshEnergy(); });
}

void CapoIconComponent::OnDisable() { Unfollow(); }

void CapoIconComponent::Unfollow() {
    auto* current = ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->Container() : nullptr;
    // The followed container may have been replaced since, so the stored pointer is only compared
    // and never dereferenced. The token is handed back only when that container is still the
    // current one; otherwise it is just forgotten.
    if (m_Followed && m_Followed == current) current->OnEnergyChanged.Remove(m_EnergyToken);
    m_Followed = nullptr;
}

// The common first step of the capo fills; what follows reads the capoIconData set here. It does
// not put the portrait sprite into imageCapoIcon, apart from the art callback.
void CapoIconComponent::Record(const std::string& capoId) {
    CapoId = capoId;
    ++m_FillCount;
    Engine::Ref<CapoIconComponent> self(this);
    // The callback can outlive this widget, so it holds a Ref and checks it. Null art is ignored,
    // which keeps the loading picture. When art comes during this call, the callback's write to
    // capoIconData is overwritten by the returned record, which carries the same sprite.
    capoIconData = CapoIconProvider::Instance()->GetCapoVisuals(capoId, [self](std::shared_ptr<Engine::Sprite> art) {
        if (!self || !art) return;
        self->capoIconData.spriteCapo = art;
        Sprite(self->imageCapoIcon, std::move(art));
    });
    ApplyLook();
}

void CapoIconComponent::ApplyLook() {
    Sprite(imageBackgroundRarity, capoIconData.spriteBackground);
    Sprite(imageWeapon, capoIconData.spriteIconWeapon);
    if (Engine::Image* back = imageBackgroundRarity.Get()) back->SetColor(capoIconData.colorRole);
}

void CapoIconComponent::FillData(const std::string& capoId, int32_t energy, bool interactable, bool extraInfo, std::function<void()> action) {
    Record(capoId);
    // Without an action, both the button state and the current OnClick stay as they were.
    if (action && btnOnClickCapo) {
        btnOnClickCapo->SetInteractable(interactable);
        OnClick = std::move(action);
    }
    ShowExtraInfo(extraInfo);
    ImageShown(imageCapoIcon, true);
    Sprite(imageCapoIcon, capoIconData.spriteCapo);
    Text(txCapoLvl, capoIconData.capoLevel);
    Active(objectCapoLevel, showCapoLevel);
    // A pooled widget may last have shown a locked slot; this brings back the level texts and
    // weapon and hides the lock.
    if (showCapoLevel) ShowDefaultVisual();
    UpdateEnergy(energy);
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetVisible(true);
    refreshEnergy = true;
    // Needs the CurrentEnergy stored by UpdateEnergy above. With energy 0 the badge is empty, the
    // marker is on and the images are dimmed; with 3 the images are clear and the marker shows
    // only if capoIsDead is still set.
    CheckRestore();
    DimImages(energy > 0);
}

void CapoIconComponent::FillData(std::function<void()> action, bool showLockInfo) {
    CapoId.clear();
    ++m_FillCount;
    capoIconData = CapoIconProvider::Instance()->GetCapoLockedVisuals();
    // The locked picture goes into the background image, because the portrait image is hidden
    // below.
    Sprite(imageBackgroundRarity, capoIconData.spriteCapo);
    // A locked slot has no role: its own grey.
    if (Engine::Image* back = imageBackgroundRarity.Get()) back->SetColor(Engine::Color{0.32f, 0.29f, 0.38f, 1.0f});
    Sprite(imageWeapon, capoIconData.spriteIconWeapon);
    ImageShown(imageCapoIcon, false);
    ShowExtraInfo(false);
    // Read before the move, since a moved-from std::function has no dependable state.
    const bool hasAction = static_cast<bool>(action);
    OnClick = std::move(action);
    if (showLockInfo) {
        ShowBottomLockVisual();
    } else {
        clickSound = QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN;
        Active(objectImgLock, false);
        Active(objectTxLocked, false);
        Active(objectCapoLevel, false);
    }
    if (btnOnClickCapo) btnOnClickCapo->SetInteractable(hasAction);
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetVisible(false);
    Active(iconNotification, false);
    // CapoId is empty now, so an energy event must not look it up.
    refreshEnergy = false;
    DimImages(true);
}

// Writes the level unpadded, 7 as "7", where UpdateLevel gives "07". The portrait image is left to
// the art callback, and refreshEnergy keeps its earlier value.
void CapoIconComponent::FillDataLevel(const std::string& capoId, int32_t level) {
    CapoLevel = level;
    Record(capoId);
    Text(txCapoLvl, std::to_string(level));
    Text(txCapoLvl_option2, std::to_string(level));
    Engine::Debug::Log("[PROVIDER] -> CapoIconLoaded: " + capoId);
}

void CapoIconComponent::FillData(const std::string& capoId, bool extraInfo, bool disableState, bool showLevel) {
    Record(capoId);
    if (btnOnClickCapo) {
        // disableState is passed on as the enabled flag, so true enables the button component; it
        // is not interactable either way.
        btnOnClickCapo->SetEnabled(disableState);
        btnOnClickCapo->SetInteractable(false);
    }
    ShowExtraInfo(extraInfo);
    ImageShown(imageCapoIcon, true);
    Sprite(imageCapoIcon, capoIconData.spriteCapo);
    Text(txCapoLvl, capoIconData.capoLevel);
    // Kept beyond this fill: the collection and reward fills read showCapoLevel later.
    showCapoLevel = showLevel;
    Active(objectCapoLevel, showLevel);
    if (showLevel) ShowDefaultVisual();
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetVisible(false);
    refreshEnergy = false;
}

void CapoIconComponent::FillData(const std::string& capoId, float amount) {
    if (capoId.empty() || capoId == "none") {
        // The empty function selects the locked-slot overload, which also makes the button
        // non-interactable.
        FillData(std::function<void()>{}, false);
        return;
    }
    Record(capoId);
    if (btnOnClickCapo) btnOnClickCapo->SetInteractable(false);
    ImageShown(imageCapoIcon, true);
    Sprite(imageCapoIcon, capoIconData.spriteCapo);
    if (showCapoLevel) Text(txCapoLvl, capoIconData.capoLevel);
    // An amount of 0 or less leaves the text as it was.
    if (amount > 0) Text(txShardAmount, ViewController::RewardAmountText(amount));
    Active(objectCapoLevel, false);
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetVisible(false);
    refreshEnergy = false;
}

void CapoIconComponent::FillData(const std::string& capoId, std::function<void()> action) {
    Record(capoId);
    if (btnOnClickCapo) btnOnClickCapo->SetInteractable(true);
    if (action) OnClick = std::move(action);
    ImageShown(imageCapoIcon, true);
    Sprite(imageCapoIcon, capoIconData.spriteCapo);
    Text(txCapoLvl, capoIconData.capoLevel);
    Active(objectCapoLevel, false);
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetVisible(false);
    refreshEnergy = false;
}

// Applies visibility and button switches only, no art or values. Call it after a fill, because
// every FillData sets the badge visibility and refreshEnergy again.
void CapoIconComponent::SetConfig() {
    ShowExtraInfo(capoIconConfig.showExtrainfo);
    if (btnOnClickCapo) {
        btnOnClickCapo->SetEnabled(capoIconConfig.capoBtnEnable);
        btnOnClickCapo->SetInteractable(capoIconConfig.capoBtnInteractable);
    }
    Active(objectCapoLevel, capoIconConfig.showCapoLevel);
    ImageShown(imageWeapon, capoIconConfig.showCapoWeapon);
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetVisible(capoIconConfig.showEnergy);
    refreshEnergy = capoIconConfig.refreshEnergy;
}

void CapoIconComponent::UpdateEnergy(int32_t energy) {
    CurrentEnergy = energy;
    if (CapoEnergyView* badge = capoEnergyView.Get()) badge->SetEnergy(energy);
}

void CapoIconComponent::UpdateLevel(int32_t level) { Text(txCapoLvl, LevelToSTR(level)); }

void CapoIconComponent::DimImages(bool available) {
    m_Dimmed = !available;
    // A null material takes the dimming off again.
    const std::shared_ptr<Engine::Material> material = available ? nullptr : DimMaterial();
    for (Engine::Image* image : {imageBackgroundRarity.Get(), imageCapoIcon.Get(), imageWeapon.Get()})
        if (image) image->SetMaterial(material);
}

void CapoIconComponent::ShowCapoDead(bool show) {
    // Stored even when there is no dead object, because CheckRestore reads it.
    capoIsDead = show;
    if (!dead) return;
    Active(dead, show);
    if (Engine::Image* dimmer = dimmerCapoDead.Get()) {
        // The dimmer takes the background's current sprite, so set the background first.
        if (Engine::Image* back = imageBackgroundRarity.Get()) dimmer->SetSprite(back->GetSprite());
        dimmer->SetMaterial(DimMaterial());
    }
}

void CapoIconComponent::CheckRestore() { Active(iconNotification, CurrentEnergy == 0 || capoIsDead); }

void CapoIconComponent::RefreshEnergy() {
    Engine::Debug::Log("Refresh local ENERGY!");
    if (!refreshEnergy) {
        Engine::Debug::Log("Refresh local ENERGY - RETURN!");
        return;
    }
    // Reads the energy afresh, since the event carries no value. Going from 0 to 2 fills the
    // badge, clears the dimming and hides the marker unless the capo is dead.
    const CapoValuesData values = CapoIconProvider::Instance()->GetCapoData(CapoId);
    UpdateEnergy(values.energy);
    CheckRestore();
    DimImages(values.energy > 0);
}

void CapoIconComponent::RefreshEnergyRaid(const std::string& capoId, int32_t energy, bool isDead) {
    // Callers may offer any capo's update; only the portrait showing that id reacts. Unlike
    // RefreshEnergy, this ignores refreshEnergy and uses the energy passed in.
    if (capoId != CapoId) return;
    Engine::Debug::Log("Refresh RAID ENERGY! -- currentCapoID: " + capoId);
    UpdateEnergy(energy);
    // Clears capoIsDead before CheckRestore, so the marker depends on energy alone. With energy 3
    // and isDead true, the badge shows 3, the marker is off and the images are dimmed.
    ShowCapoDead(false);
    CheckRestore();
    const bool available = energy > 0 && !isDead;
    DimImages(available);
}

// Leaves objectCapoLevel alone; callers switch it themselves.
void CapoIconComponent::ShowDefaultVisual() {
    TextShown(txCapoLvl, true);
    TextShown(txLvl, true);
    ImageShown(imageWeapon, true);
    Active(objectImgLock, false);
    Active(objectTxLocked, false);
}

void CapoIconComponent::ShowBottomLockVisual() {
    clickSound = QRV::Audio::P_SfxID::CLICK_LOCKED;
    TextShown(txCapoLvl, false);
    TextShown(txLvl, false);
    ImageShown(imageWeapon, false);
    Active(objectImgLock, true);
    // The level object is on although both level texts are hidden.
    Active(objectCapoLevel, true);
    Active(objectTxLocked, true);
}

// The next Record puts the role background back, but the weapon stays hidden until
// ShowDefaultVisual or SetConfig shows it.
void CapoIconComponent::OnlyShowCustomBackground() {
    ImageShown(imageCapoIcon, false);
    ImageShown(imageWeapon, false);
    Active(objectImgLock, false);
    Active(objectTxLocked, false);
    Active(objectCapoLevel, false);
    ShowExtraInfo(false);
    if (Engine::Image* custom = imgCustomBackground.Get()) Sprite(imageBackgroundRarity, custom->GetSprite());
}

void CapoIconComponent::PlayParticle(bool isLegendary) {
    if (auto* particles = (isLegendary ? EpicParticle : normalParticle).Get()) particles->Play();
}

void CapoIconComponent::StopParticles() {
    // Which effect was started is not recorded, so both are stopped.
    for (auto* particles : {EpicParticle.Get(), normalParticle.Get()})
        if (particles) particles->Stop();
}

void CapoIconComponent::SetSocialImage(bool enable, std::shared_ptr<Engine::Sprite> sprite) {
    if (Startup::AvatarSocialComp* social = avatarSocial.Get()) social->SetSocialImage(enable, std::move(sprite));
    else Engine::Debug::Log("CapoIconComponent: no social picture on " + GetName());
}

void CapoIconComponent::ShowExtraInfo(bool show) {
    isShowedExtraInfo = show;
    Active(objectExtraInfo, show);
}

void CapoIconComponent::EnableBtn() {
    if (btnOnClickCapo) btnOnClickCapo->SetInteractable(!spawned);
}

}  // namespace DV::Capos
