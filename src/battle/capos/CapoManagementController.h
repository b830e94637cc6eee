#pragma once
// The capo detail pop-up: one capo's picture, names, level, combat values and skills, its shards
// toward the next level with the upgrade, and the energy, revive and daily-offer panels, opened
// from the collection, the arena (local battle, guardians, raid) or a daily offer. The arrows
// browse the roster (next follows the arena's order while one is set, previous the roster); an
// upgrade is one request, with the skill information of a skill the new level unlocks.
//
// CapoManagementController is the scene singleton that opens and refreshes the pop-up.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/battle/capos/CapoManagementPanels.h"
#include "src/battle/capos/CapoTypes.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Capos {

class CapoManagementPopup : public PopUp {
public:
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<CapoManagmentUI_CapoInfo> panelCapoInfo;
    Engine::Ref<CapoManagmentUI_CombatInfo> panelCombatInfo;
    Engine::Ref<CapoManagmentUI_UpgradeInfo> panelUpgradeInfo;
    Engine::Ref<CapoManagmentUI_RestoreCapo> panelRestoreCapo;
    Engine::Ref<CapoManagmentUI_DailyOffer> panelBuyCapoDailyOffer;
    Engine::Ref<CapoManagmentUI_EnergyModule> moduleEnergy;
    Engine::Ref<CapoManagmentUI_PopUp_SkillInfo> popUpSkillInfo;
    Engine::Ref<Engine::Button> btnClose, btnNextCapo, btnPrevCapo;
    Engine::Ref<Engine::GameObject> dimmer;

    CapoData currentCapoData;
    CapoManagementSource currentDataSource = CapoManagementSource::undefined;
    Engine::Event<> OnCapoManagementClosed;

    void InjectData(const CapoData& data, CapoManagementSource source);
    void ShowArrow(bool show);
    void ShowClosePanel(bool show);
    void OpenPopUpSkillInfo(const SkillData& skill, bool particles);
    void SetDailyOfferData(const Model::DailyOfferData& offer, CapoManagmentUI_DailyOffer::Purchased callback);
    void OnUpgradeCapo(int32_t level);
    void validateRevive(bool isRaid);
    // The close button's press.
    void CloseFromButton();

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Awake() override;
};
DV_RECORD(CapoManagementPopup, backgroundRaycastBlocker, nonGameplayPopup, useQueueOnOpen, canvasGroup, animationPlayer, panelCapoInfo,
          panelCombatInfo, panelUpgradeInfo, panelRestoreCapo, panelBuyCapoDailyOffer, moduleEnergy, popUpSkillInfo, btnClose,
          btnNextCapo, btnPrevCapo, dimmer)

class CapoManagementController : public SingletonAsComponent<CapoManagementController> {
public:
    using Purchased = CapoManagmentUI_DailyOffer::Purchased;

    // --- Authored ---
    Engine::Ref<CapoManagementPopup> capoManagementUI;

    std::string curCapoId;
    CapoData focusedCapo;
    std::optional<Model::CapoState> cachedCapoState;
    CapoManagementSource curSource = CapoManagementSource::undefined;
    bool orderByDictionary = false;
    std::vector<std::string> dictionaryCaposOrder;  // the formation screen's capos, in its order
    Engine::Event<> OnUpgradeDone;
    Engine::Event<> OnCapoManagementClosed;

    void InjectDataFromCapoCollection(const std::string& capoId);
    void InjectDataFromArena(const std::string& capoId, bool guardiansMode);
    void InjectDataFromDailyOffer(const Model::DailyOfferData& offer, Purchased callback);
    void Refresh(const Model::CapoState& state, CapoManagementSource source, bool isDead);
    void Refresh(const Model::RaidCapoState& raidState, CapoManagementSource source);
    void ManualRefresh();
    void ManualRaidRefresh(const Model::RaidCapoState& raidState) { Refresh(raidState, CapoManagementSource::raidBattle); }
    void ShowNextCapo();
    void ShowPrevCapo();
    // The arena's capos in the formation screen's order (its map's insertion order).
    void UpdateDictionaryOrder(const std::vector<std::string>& arenaOrder);
    void Handle_OnArenaEnd();
    void CommandUpgradeCapo(const Model::CapoState& state);
    void OpenPopUpSkillInfo(const Model::CapoConfig& capo, Model::SkillIndex skill, bool showParticles);
    void Handle_OnEnergyChanged();
    void Handle_OnCapoManagementClosed();
    void ShowClosePanel(bool show);
    bool panelIsOpen();
    // Open, or told to open and not yet risen.
    bool panelShowing();
    // The roster browsed: the raid team for raid openings, else the player's capos, in order.
    std::vector<std::string> Roster() const;
    bool upgradeInFlight() const { return m_UpgradeInFlight; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Open();
    void SubscribeEnergy();
    void UnsubscribeEnergy();
    void ShowCapo(const std::string& capoId);
    std::optional<Model::RaidCapoState> RaidCapo(const std::string& capoId) const;

    Engine::EventToken m_ClosedToken = 0;
    std::function<void()> m_EnergyRemover;
    bool m_UpgradeInFlight = false;
};
DV_RECORD(CapoManagementController, capoManagementUI)

}  // namespace DV::Capos
