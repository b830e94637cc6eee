/*
 * Fills and drives the sections of the capo detail pop-up: picture and names, combat values,
 * upgrade, energy, restore, daily offer and the separate skill window. Data enters through each
 * section's InjectData; presses go out to the controller or a service, whose answer leads to a
 * fresh injection or a small change of a button. Callbacks that may come late hold a Ref to their
 * panel and test it before touching it. Input is blocked from the start of a purchase or revive
 * request until its answer. The energy module's curEnergy is also read by the pop-up, to decide on
 * the restore button.
 */
#include "src/battle/capos/CapoManagementPanels.h"

#include <boost/describe/enum_to_string.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/capos/CapoDetailSeams.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/capos/EnergyController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/server/IndexedFormat.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyFormatter.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/TextCase.h"
#include "src/ui/menu/MenuController.h"

namespace DV::Capos {

namespace {

using ServerMediation::FormulaService;
using ServerMediation::GameStateService;

std::string Localised(const std::string& key) { return LanguageService::Instance()->GetMessageByKey(key); }
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(active);
}
void SetSprite(const Engine::Ref<Engine::Image>& image, std::shared_ptr<Engine::Sprite> sprite) {
    if (Engine::Image* live = image.Get()) live->SetSprite(std::move(sprite));
}
// A missing key gives a default value, which is null for a sprite, and leaves the map unchanged.
template <class Map>
auto Find(const Map& map, const std::string& key) -> typename Map::mapped_type {
    auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}
// An absent skill gives 0, so it counts as unlocked at every level from 0 up once the capo has a
// state.
int32_t ActivationLevel(const Model::CapoConfig& config, size_t index) {
    if (!config.SkillInfo || index >= config.SkillInfo->size() || !(*config.SkillInfo)[index]) return 0;
    return (*config.SkillInfo)[index]->activationLevel;
}
// Makes the same bounds and null checks as ActivationLevel; an absent skill gives an empty id.
std::string SkillId(const Model::CapoConfig& config, size_t index) {
    if (!config.SkillInfo || index >= config.SkillInfo->size() || !(*config.SkillInfo)[index]) return {};
    return (*config.SkillInfo)[index]->id.value_or("");
}
Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }
// Without a currency state the balance reads 0, so anything with a price above zero is out of
// reach.
int64_t Wallet(bool hard) {
    auto* state = State();
    if (!state || !state->CurrencyState) return 0;
    return hard ? state->CurrencyState->HardCurrency : state->CurrencyState->SoftCurrency;
}
// Whoever blocks input here has to release it on each path by which the request can end, or the
// player stays locked out.
void Protect() { ViewController::ButtonProtectorController::Instance()->Protect(); }
void Unprotect() { ViewController::ButtonProtectorController::Instance()->Unprotect(); }

}  // namespace

// --- Info ---

void CapoManagmentUI_CapoInfo::InjectData(const CapoData& data) {
    const std::string id = data.capoConfig.CapoId.value_or("");
    // Numbers the injections so that a delivery can tell whether it is still wanted. If capo A was
    // fill 1 and capo B is fill 2, A's late picture still carries 1 and is dropped.
    const int fill = ++fills;
    auto* fetch = CapoFetchController::Instance();
    // Set before the request: a picture delivered at once would otherwise be overwritten by the
    // loading one.
    SetSprite(imgFullBody, CapoIconProvider::Instance()->LoadingSprite());
    Engine::Ref<CapoManagmentUI_CapoInfo> self(this);
    fetch->GetUICapoData(id, [self, fill](const Data::UICapoData& ui) {
        // A delivery of an earlier capo shown no longer replaces the picture.
        if (!self || self->fills != fill) return;
        SetSprite(self->imgFullBody, ui.keyshot_fullbody.Get());
        if (Engine::Image* shadow = self->imgShadow.Get()) shadow->SetSprite(ui.keyshot_fullbody.Get());
    });
    // A capo without a state is presented at level 1.
    const int32_t level = data.hasState ? data.capoState.Level : 1;
    SetText(txtLevel, DV::Utils::FormatIndexed("Lvl  {0}", {std::to_string(level)}));
    SetText(txtName, TextCase::ToUpper(Localised("Capo_" + id)));
    SetText(txtRarity, Localised("CapoRarity_" + std::to_string(data.capoConfig.Rarity)));
    const std::string role = data.capoConfig.Role.value_or("");
    SetText(txtRole, Localised("CapoRole_" + role));
    // The shadow copies whatever the picture holds by now, be it the loading sprite or art that
    // has already been delivered.
    if (Engine::Image* shadow = imgShadow.Get())
        if (Engine::Image* picture = imgFullBody.Get()) shadow->SetSprite(picture->GetSprite());
    // Roles convert by name: "any" (or an unknown role) has no sprite of its own.
    const std::optional<CapoRoleType> roleType = ToRoleType(ParseRole(role));
    const std::string roleName = roleType ? boost::describe::enum_to_string(*roleType, "") : std::string();
    // The background is chosen by role, not by rarity, and imgRoleIcon below takes the weapon's
    // sprite.
    SetSprite(imgRarityBackground, Find(RoleSprite, roleName));
    const CapoValuesData values = CapoIconProvider::Instance()->GetCapoData(id);
    SetSprite(imgRoleIcon, CapoIconProvider::Instance()->GetSpriteWeapon(values.weapon));
    for (Engine::Image* image : {imgFullBody.Get(), imgShadow.Get()})
        if (image) image->SetNativeSize();
}

// --- Combat ---

void CapoManagmentUI_CombatInfo::Awake() {
    // The configuration is read at the press, so one listener added in Awake serves whichever capo
    // was injected last.
    auto open = [this](Model::SkillIndex index) {
        CapoManagementController::Instance()->OpenPopUpSkillInfo(m_Config, index, false);
    };
    if (roleSkill.infoButton) roleSkill.infoButton->onClick.Add(this, [open] { open(Model::SkillIndex::role); });
    if (weaponSkill.infoButton) weaponSkill.infoButton->onClick.Add(this, [open] { open(Model::SkillIndex::weapon); });
}

void CapoManagmentUI_CombatInfo::InjectData(const CapoData& data) {
    // An own copy, since the info buttons and OnUpgradeCapo need the configuration after this call
    // has ended.
    m_Config.Clone(&data.capoConfig);
    // Position 0 in the skill list is the role skill and position 1 the weapon skill; the rows
    // filled below rely on the same order.
    minRoleSkillLvl = ActivationLevel(data.capoConfig, 0);
    minWeaponSkillLvl = ActivationLevel(data.capoConfig, 1);
    const std::string id = data.capoConfig.CapoId.value_or("");
    const int32_t level = data.hasState ? data.capoState.Level : 1;
    // Health and attack are worked out from the configuration for the level shown, not read from
    // the state.
    SetText(txtHealth, std::to_string(FormulaService::GetCapoMaxHP(&data.capoConfig, level)));
    SetText(txtAttack, std::to_string(FormulaService::GetCapoMaxAttack(&data.capoConfig, level)));
    // The activation level itself counts: with activation at 5, level 5 is unlocked and level 4 is
    // not. Without a state both skills stay locked.
    _isSkillUnlocked = data.hasState && level >= minRoleSkillLvl;
    _isWeaponUnlocked = data.hasState && level >= minWeaponSkillLvl;
    // Draws either row. The skill's id is used both to find the icon and as the text key of the
    // title. A locked row gets the disabled title colour and its lock object, while the unlock
    // level is written in both cases.
    auto fill = [&](SkillRow& row, size_t index, int32_t activation, bool unlocked) {
        const std::string skill = SkillId(data.capoConfig, index);
        SetSprite(row.icon, CapoSkillsProvider::Instance()->GetSkillData(skill).icon.Get());
        SetText(row.title, Localised(skill));
        if (Engine::Text* title = row.title.Get()) title->SetColor(unlocked ? Engine::Colors::white : disabledColor);
        SetText(row.unlockLevel, Localised("Txt_Lvl") + " " + std::to_string(activation));
        SetActive(row.lockObject, !unlocked);
    };
    fill(roleSkill, 0, minRoleSkillLvl, _isSkillUnlocked);
    fill(weaponSkill, 1, minWeaponSkillLvl, _isWeaponUnlocked);
}

// Tests for equality, so an unlock is announced at the level that brings it and not again later:
// with activation at 5, reaching 5 opens the skill window and reaching 6 does not. The activation
// levels and the configuration are those of the last InjectData, which therefore has to run before
// this. If both skills unlock at one level, both windows are requested, the weapon's first.
void CapoManagmentUI_CombatInfo::OnUpgradeCapo(int32_t level) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_CAPO_ONLEVELUP);
    auto* controller = CapoManagementController::Instance();
    if (level == minWeaponSkillLvl) {
        if (auto* particles = roleSkill.particles.Get()) particles->Play();
        controller->OpenPopUpSkillInfo(m_Config, Model::SkillIndex::weapon, true);
    }
    if (level == minRoleSkillLvl) {
        if (auto* particles = weaponSkill.particles.Get()) particles->Play();
        controller->OpenPopUpSkillInfo(m_Config, Model::SkillIndex::role, true);
    }
}

// --- Upgrade ---

void CapoManagmentUI_UpgradeInfo::Awake() {
    // The state passed on is the one injected last; without a state there is no level to upgrade
    // from.
    if (btnUpgrade) btnUpgrade->onClick.Add(this, [this] {
        if (capoData.hasState) OnClickUpgradeCapo(capoData.capoState);
    });
}

void CapoManagmentUI_UpgradeInfo::CheckBarProgress(bool instantly, const std::string& capoId) {
    ProgressBar* bar = shardBar.Get();
    if (!bar) return;
    auto* state = State();
    auto owned = state ? state->GetCapoState(capoId) : nullptr;
    // A capo the player does not own shows the pop-up's own level-1 state.
    const Model::CapoState& capo = owned ? *owned : capoData.capoState;
    auto game = ServerMediation::ConfigMediationService::Instance()->GetGameConfig();
    // Without a game configuration the maximum reads 0, so a capo of level 0 or above shows a
    // complete bar. At the top level the bar is completed here, before a cost is looked up for a
    // level that does not exist.
    const int32_t maxLevel = game ? game->CapoMaxLevel() : 0;
    if (capo.Level >= maxLevel) {
        bar->SetComplete();
        return;
    }
    // The total is the shard cost of the next level: a level-3 capo fills toward the cost of level
    // 4. It is set before the progress, so that the shards are measured against the right total.
    bar->SetTotal(FormulaService::GetCapoUpgradeShardCostAtLevel(capo.Level + 1), false);
    bar->SetProgress(capo.Shards, instantly, false, false);
}

void CapoManagmentUI_UpgradeInfo::InjectData(const CapoData& data, bool showUpgradeBtn) {
    // Stored before CheckBarProgress runs, which falls back on it for a capo the player does not
    // own.
    capoData = data;
    const std::string id = data.capoConfig.CapoId.value_or("");
    CheckBarProgress(true, id);
    if (CapoIconComponent* icon = capoIcon.Get()) icon->FillData(id, 0.0f);
    SetSprite(costIcon, spriteSC);
    const Model::CapoState& capo = data.capoState;
    auto game = ServerMediation::ConfigMediationService::Instance()->GetGameConfig();
    const bool atMax = game && capo.Level >= game->CapoMaxLevel();
    // Both costs are for the level being bought, one above the current one.
    const int64_t shardCost = FormulaService::GetCapoUpgradeShardCostAtLevel(capo.Level + 1);
    const int64_t scCost = FormulaService::GetCapoUpgradeSCCostAtLevel(capo.Level + 1);
    if (showUpgradeBtn) SetText(txtCost, atMax ? std::string("Max Lvl") : ViewController::CurrencyFormatter::Formatter(scCost));
    if (Engine::Button* button = btnUpgrade.Get()) button->GetGameObject()->SetActive(showUpgradeBtn);
    // Four conditions have to hold together: a state, a level below the maximum, enough shards and
    // enough soft currency. Exact amounts suffice: 10 shards for a cost of 10 pass, while 99
    // currency for a cost of 100 dims the button.
    DimIfNotAffordable(data.hasState && !atMax && capo.Shards >= shardCost && Wallet(false) >= scCost);
    // Arrow and bar look at the shards alone, so they can appear full while the button is dimmed
    // for want of currency.
    const bool enoughShards = capo.Shards >= shardCost;
    SetSprite(imgArrow, enoughShards ? sp_ArrowFull : sp_ArrowLoading);
    SetSprite(imgBar, enoughShards ? sp_ProgressFull : sp_ProgressLoading);
}

// The look and the press go together: a button that cannot be paid for is both desaturated and not
// interactable. A null material takes the desaturation off again.
void CapoManagmentUI_UpgradeInfo::DimIfNotAffordable(bool affordableNow) {
    m_Affordable = affordableNow;
    if (Engine::Image* image = btnImage.Get()) image->SetMaterial(affordableNow ? nullptr : materialDesaturate);
    if (Engine::Button* button = btnUpgrade.Get()) button->SetInteractable(affordableNow);
}

// The button is switched off before the request is sent; after a good answer the controller's
// Refresh injects this panel again and decides anew whether it can be pressed. The particles start
// with the press, without waiting for the server.
void CapoManagmentUI_UpgradeInfo::OnClickUpgradeCapo(const Model::CapoState& state) {
    if (Engine::Button* button = btnUpgrade.Get()) button->SetInteractable(false);
    CapoManagementController::Instance()->CommandUpgradeCapo(state);
    if (auto* particles = upgradeParticles.Get()) particles->Play();
}

// --- Energy ---

void CapoManagmentUI_EnergyModule::InjectData(const std::string& id, std::optional<Model::CapoState> stateNotOwned) {
    capoId = id;
    standIn = std::move(stateNotOwned);
    auto* state = State();
    // Taken once per injection, so the module keeps to one mode until the next capo is injected.
    // The recovery timer is not shown in a raid.
    inRaid = state && state->InRaidMode;
    SetActive(timerContainer, !inRaid);
    OnEnergyChanged();
}

void CapoManagmentUI_EnergyModule::OnEnergyChanged() {
    // The id is empty before the first injection and after Clear; there is no capo to update then.
    if (capoId.empty()) return;
    auto* state = State();
    auto owned = state ? state->GetCapoState(capoId) : nullptr;
    const Model::CapoState* record = owned ? owned.get() : (standIn ? &*standIn : nullptr);
    if (!record) return;
    Engine::Debug::Log(DV::Utils::FormatIndexed(">>>>>>> CapoId: {0} Lvl: {1} energy: {2}",
                                                {capoId, std::to_string(record->Level), std::to_string(record->Energy)}));
    curEnergy = record->Energy;
    // The raid keeps its own energy, which replaces the record's: 5 in the record and 2 in the
    // raid shows 2. The maximum below still follows the record's level, and a capo missing from
    // the team keeps the record's energy.
    if (inRaid)
        if (IRaidTeam* raid = CapoDetailNeighbours().raid)
            for (const auto& capo : raid->CapoStates())
                if (capo.CapoID.value_or("") == capoId) curEnergy = capo.Energy;
    maxEnergy = FormulaService::GetCapoMaxEnergyAtLevel(record->Level);
    hasFullEnergy = curEnergy == maxEnergy;
    UpdateEnergyInfo();
}

void CapoManagmentUI_EnergyModule::showTimerBar(bool show) { SetActive(timerContainer, show); }

void CapoManagmentUI_EnergyModule::UpdateEnergyInfo() {
    if (ProgressBar* bar = energyBar.Get()) {
        bar->SetTotal(maxEnergy, false);
        bar->SetProgress(curEnergy, false, false, false);
    }
    // No countdown in a raid: InjectData has already hidden the timer.
    if (inRaid) return;
    // The countdown is stopped as well as hidden, so it does not go on running out of sight.
    auto full = [this] {
        if (TimerProgressBar* timer = nextEnergyBar.Get()) timer->KillCoroutineWithMaxEnergy();
        showTimerBar(false);
    };
    // Energy can stand above the maximum. With 12 of 10, hasFullEnergy is false because it tests
    // for equality, and the second test is what treats the capo as full.
    if (hasFullEnergy || curEnergy >= maxEnergy) {
        full();
        return;
    }
    auto* energy = EnergyController::Instance();
    // The bar's full length is one whole recovery, and it starts from the time left: with 600
    // seconds to recover and 150.9 left, it starts at 150 of 600. A remainder below zero, from a
    // promise already due, is raised to 0.
    auto countdown = [&](const std::shared_ptr<Promise>& promise) {
        if (TimerProgressBar* timer = nextEnergyBar.Get()) {
            timer->SetMaxDuration(static_cast<int>(energy->RecoveryTimeInSeconds));
            const double left = Promise::GetStatus(promise->key);
            timer->SetDuration(static_cast<int>(std::max(0.0, left)), false, true);
        }
        showTimerBar(true);
    };
    if (auto promise = energy->GetPromise(capoId)) {
        countdown(promise);
        return;
    }
    // The capo is below its maximum but has no running recovery, so the controller is asked to
    // bring its promises up to date and the lookup is repeated once. If there is still none, the
    // timer is left as it was.
    energy->UpdatePromises();
    Engine::Debug::Log(DV::Utils::FormatIndexed("Promise for capo {0} was not found! curEnergy [{1}]  vs maxEnergy [{2}]",
                                                {capoId, std::to_string(curEnergy), std::to_string(maxEnergy)}));
    if (auto promise = energy->GetPromise(capoId)) {
        Engine::Debug::Log(DV::Utils::FormatIndexed("Promise for capo {0} was created after updating promises! curEnergy [{1}]  vs maxEnergy [{2}]",
                                                    {capoId, std::to_string(curEnergy), std::to_string(maxEnergy)}));
        countdown(promise);
    }
}

void CapoManagmentUI_EnergyModule::Clear() {
    capoId.clear();
    standIn.reset();
}

// --- Restore / revive ---

void CapoManagmentUI_RestoreCapo::Awake() {
    if (ViewController::ButtonComp* comp = btnRestore.Get())
        if (Engine::Button* button = comp->button.Get()) button->onClick.Add(this, [this] { OnClickRestore(); });
}

void CapoManagmentUI_RestoreCapo::InjectData(const CapoData& data, bool isRaid) {
    currentCapoId = data.capoConfig.CapoId.value_or("");
    // Besides dressing the button, this yields the feature that a press will use: OnClickRestore
    // needs its ID, and OnComplete reports its price.
    Cache_extraFeature_ReviveCapo = ServerMediation::ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(
        Model::ExtraFeatureTypes::reviveCapo, ServerMediation::AdLocation::Battle, btnRestore.Get());
    inRaid = isRaid;
    // The same button serves two purposes: it reads as a revive only for a dead raid capo and as a
    // restore otherwise. Both run through the same consume request.
    const bool revive = isRaid && data.isDead;
    SetText(txtCaption, Localised(revive ? reviveKey : restoreKey));
    if (ViewController::ButtonComp* comp = btnRestore.Get())
        if (auto* rect = comp->GetGameObject()->GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition(isRaid ? positionOnRaid : positionOnLocal);
}

// Only carries out the decision; the pop-up makes it in InjectData and again in validateRevive
// after an energy change.
void CapoManagmentUI_RestoreCapo::ActiveReviveBtn(bool active) {
    if (ViewController::ButtonComp* comp = btnRestore.Get()) comp->GetGameObject()->SetActive(active);
}

// The feature is addressed by its ID, so without one the press ends with an error and nothing is
// requested. The revive itself starts in ConsumeCallback, once the feature controller calls back,
// and by then the panel may be gone.
void CapoManagmentUI_RestoreCapo::OnClickRestore() {
    Engine::Debug::Log("On click Restore");
    if (!Cache_extraFeature_ReviveCapo || !Cache_extraFeature_ReviveCapo->ID) {
        Engine::Debug::LogError("CapoManagmentUI_RestoreCapo: no active revive feature");
        return;
    }
    Engine::Ref<CapoManagmentUI_RestoreCapo> self(this);
    ServerMediation::ExtraFeatureController::Instance()->ActionExtraFeature(
        [self] {
            if (self) self->ConsumeCallback();
        },
        *Cache_extraFeature_ReviveCapo->ID);
}

void CapoManagmentUI_RestoreCapo::ConsumeCallback() {
    // One protection per press: the ad path may already hold the blocker.
    auto* blocker = ViewController::ButtonProtectorController::Instance();
    if (!blocker->isProtecting()) blocker->Protect();
    Engine::Ref<CapoManagmentUI_RestoreCapo> self(this);
    ServerMediation::ExtraFeatureService::Instance()->ConsumeReviveCapo(
        Cache_extraFeature_ReviveCapo->ID.value_or(""), currentCapoId, [self](const std::string& capoId, int energy) {
            // Either branch releases the blocker: OnComplete does so at its end, and this lambda
            // does it when the panel no longer exists.
            if (self) self->OnComplete(capoId, energy);
            else Unprotect();
        });
}

// Redraws the pop-up from the player's record, reports the spending if analytics are registered,
// and releases the input last, so the player gets it back with the new energy already showing.
void CapoManagmentUI_RestoreCapo::OnComplete(const std::string& capoId, int energy) {
    CapoManagementController::Instance()->ManualRefresh();
    Engine::Debug::Log(DV::Utils::FormatIndexed("** OnComplete ReviveCapo --- rewardTypeId {0} int: {1}", {capoId, std::to_string(energy)}));
    if (ICapoDetailAnalytics* analytics = CapoDetailNeighbours().analytics) {
        const auto& feature = Cache_extraFeature_ReviveCapo;
        analytics->CreateAndSend_VPGameCurrency("reviveCapo", feature ? feature->PriceType.value_or("") : "", feature ? feature->Price : 0,
                                                capoId, 1);
    }
    Unprotect();
}

// --- Daily offer ---

void CapoManagmentUI_DailyOffer::InjectData(const Model::DailyOfferData& offer, Purchased callback) {
    dailyOfferState.Clone(&offer);
    ViewController::ButtonComp* comp = btnBuy.Get();
    if (!comp) return;
    comp->GetGameObject()->SetActive(true);
    Engine::Button* button = comp->button.Get();
    // The panel is filled again for each offer shown. Without clearing, the earlier listeners
    // would remain and one press would buy several offers.
    if (button) button->onClick.Clear();
    // Emptied first, so an offer without a configured entry does not inherit the previous one's
    // price type. Entries are matched by order, and the first match wins.
    offerConfig.reset();
    if (auto config = ServerMediation::ConfigMediationService::Instance()->DailyOfferConfig(); config && config->offers)
        for (const auto& entry : *config->offers)
            if (entry && entry->order == offer.order) {
                offerConfig = entry;
                break;
            }
    Engine::Ref<CapoManagmentUI_DailyOffer> self(this);
    const int32_t order = offer.order;
    // Order and callback are captured by value, because the press comes long after this call's
    // arguments are gone.
    if (button) button->onClick.Add(this, [self, order, callback] {
        if (self) self->BuyDailyOffer(order, callback);
    });
    const std::string type = offerConfig ? offerConfig->priceType.value_or("") : "";
    const Model::PriceType price = ServerMediation::ParsePriceType(type);
    m_AdPriced = price == Model::PriceType::ad;
    // A currency price is checked against the matching balance: hard currency for hc, soft for any
    // other type that is not an ad.
    if (!m_AdPriced) {
        price_Type = type;
        comp->SetIconCurrency(Find(currencyIcons, type));
        IDailyOfferSource* source = CapoDetailNeighbours().dailyOffers;
        // Without an offer source the cost is -1, which can never be covered and is written as 0
        // on a disabled button. A real cost of 0 is covered by an empty wallet; a cost of 50 needs
        // a balance of at least 50. An offer already purchased stays disabled whatever the
        // balance.
        const int32_t cost = source ? source->GetDailyOfferCost(order) : -1;
        buyCost = cost;
        const bool covered = cost >= 0 && Wallet(price == Model::PriceType::hc) >= cost;
        comp->EnableButton(covered && !offer.purchased);
        comp->SetSpecificText(std::to_string(std::max(0, cost)));
        return;
    }
    // An ad has no balance to check, so only the purchased flag decides whether the button can be
    // pressed.
    price_Type = "ad";
    cachedEFConfig = ServerMediation::ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(
        Model::ExtraFeatureTypes::dailyOffer, ServerMediation::AdLocation::Store, comp);
    comp->EnableButton(!offer.purchased);
}

void CapoManagmentUI_DailyOffer::BuyDailyOffer(int32_t order, Purchased callback) {
    // Refusals come before Protect, so they can simply return without having a blocker to release.
    IDailyOfferSource* source = CapoDetailNeighbours().dailyOffers;
    if (!source || !source->IsPurchaseSafeZone()) {
        Engine::Debug::Log("[Daily Offer] outside the purchase safe zone: nothing is bought");
        return;
    }
    ViewController::ButtonComp* comp = btnBuy.Get();
    // The offer's order, written as text, is also the ID of its extra feature: order 3 looks up
    // "3". It matters only for offers paid with an ad.
    const std::string featureId = std::to_string(order);
    if (m_AdPriced && !ServerMediation::ConfigMediationService::Instance()->GetExtraFeatureConfig(featureId)) {
        // Looked up before the blocker: without the feature nothing is bought and input stays free.
        Engine::Debug::LogError("[Daily Offer] no extra feature " + featureId + " for the ad-priced offer");
        if (comp) comp->DisableButton();
        return;
    }
    Protect();
    Engine::Debug::Log(DV::Utils::FormatIndexed("[Daily Offer] BUY DAILY OFFER: id:{0} priceType:{1} dailyOfferState{2} OfferData{3}",
                                                {std::to_string(order), price_Type, std::to_string(dailyOfferState.order),
                                                 offerConfig ? std::to_string(offerConfig->order) : std::string("none")}));
    Engine::Ref<CapoManagmentUI_DailyOffer> self(this);
    // The purchase is wrapped up so that both ways of paying share it. In its answer the input is
    // released first and regardless of the panel; only the button needs the panel to be alive, and
    // the callback is run even when the panel is gone.
    auto purchase = [source, order, callback, self] {
        source->PurchaseDailyOffer(order, [callback, self](Model::Ref<Model::PurchaseDailyOfferResponse> answer) {
            Unprotect();
            if (self)
                if (ViewController::ButtonComp* button = self->btnBuy.Get()) button->DisableButton();
            if (callback) callback(answer);
        });
    };
    // A currency offer is bought straight away, and the button goes off without waiting for the
    // answer.
    if (!m_AdPriced) {
        purchase();
        if (comp) comp->DisableButton();
        return;
    }
    // For an ad the purchase is handed over and is sent only when the feature controller calls it.
    ServerMediation::ExtraFeatureController::Instance()->ActionExtraFeature(purchase, featureId);
}

// --- Skill information ---

void CapoManagmentUI_PopUp_SkillInfo::Awake() {
    PopUp::Awake();
    if (btnClose) btnClose->onClick.Add(this, [this] { CloseIfOpen(); });
    if (ViewController::MenuController::IsAlive())
        m_MenuToken = ViewController::MenuController::Instance()->OnPressMenu.Add(this, [this] { CloseIfOpen(); });
}

void CapoManagmentUI_PopUp_SkillInfo::OnDestroy() {
    // The menu controller may already be gone when this window is destroyed, hence the check
    // before its event is touched.
    if (ViewController::MenuController::IsAlive()) ViewController::MenuController::Instance()->OnPressMenu.Remove(m_MenuToken);
}

// Shared by the close button and the menu event, which can arrive while the window is shut. With a
// player assigned, CanBeClosed lets Close through only when the window is fully open.
void CapoManagmentUI_PopUp_SkillInfo::CloseIfOpen() {
    if (CanBeClosed()) Close();
}

void CapoManagmentUI_PopUp_SkillInfo::InjectData(const SkillData& skill, bool showParticles) {
    SetSprite(imgSkill, skill.icon.Get());
    SetText(txtTitle, Localised(skill.keyName()));
    SetText(txtDescription, Localised(skill.keyLongDesc()));
    // Played when a level-up has unlocked the skill; the info buttons ask for the window without
    // them.
    if (showParticles)
        if (auto* live = particles.Get()) live->Play();
}

void CapoManagmentUI_PopUp_SkillInfo::PopInVisuals() {
    if (UIAnimationPlayer* player = animationPlayer.Get()) player->PlayForward();
}

void CapoManagmentUI_PopUp_SkillInfo::PopOutVisuals() {
    if (UIAnimationPlayer* player = animationPlayer.Get()) player->PlayBackwards();
    // Stopped here so the unlock effect does not outlast the window.
    if (auto* live = particles.Get()) live->Stop();
}

// Stricter than the detail pop-up's own test: progress has to be exactly 1, so a window that is
// shut or still moving refuses.
bool CapoManagmentUI_PopUp_SkillInfo::CanBeClosed() {
    UIAnimationPlayer* player = animationPlayer.Get();
    return !player || player->GetProgress01() == 1.0f;
}

// Exactly 0 means fully rewound. Partway through the animation both this and CanBeClosed answer
// false.
bool CapoManagmentUI_PopUp_SkillInfo::IsClosed() {
    UIAnimationPlayer* player = animationPlayer.Get();
    return !player || player->GetProgress01() == 0.0f;
}

}  // namespace DV::Capos
