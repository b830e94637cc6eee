#pragma once
// The one entry of every battle: a business, the local bank, the board boss, and in a raid the gate
// and the bank. It refuses a second battle while one runs, records what the battle is about (read by
// the director, the arena and the results throughout and after it), chooses the arena scene and
// covers the screen with the battle curtain, under which the director starts. A raid place without
// guardians is won at once (InstaWin). An entry without a combat tile configuration or an arena
// layout for its scene is refused before the curtain, with input released.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "src/battle/arena/ArenaSources.h"
#include "src/battle/slots/CombatScenes.h"
#include "src/battle/system/BattleSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/CombatTileConfig.h"
#include "src/ui/contexts/GameContext.h"

class TriggerBattle : public SingletonAsComponent<TriggerBattle>, public IArenaBattleSetup {
public:
    DV::Model::Ref<DV::Model::CombatTileConfig> m_CachedCombatTileConfig;
    std::vector<std::string> CachedDefenseCapoIds;
    DV::Model::RefList<DV::Model::CombatBotInfo> m_CachedGuardians;
    DV::Model::CombatContext CachedCombatContext = DV::Model::CombatContext::localCombat;
    std::string CachedBossId;
    DV::Model::BusinessState CachedBusinessState;
    DV::Model::BankState CachedBankState;
    Engine::Event<bool> OnCombatCompleted;
    Engine::Event<> OnCombatStarted;
    Engine::Event<> OnCombatCancelled;
    TransitionStyle m_TransitionStyle = TransitionStyle::Battle;
    bool isABank = false;
    DV::Model::PlaceType _instaWinPlace = DV::Model::PlaceType::gate;

    // --- Neighbours ---
    IBattleRaid* m_Raid = nullptr;  // the raid state; without one nothing is in raid mode

    bool InCombat() const { return m_InCombat; }

    // --- Entries ---
    void ShowCombatView_LocalBattle(const DV::Model::BusinessState& business);
    void ShowCombatView_LocalBattle(const DV::Model::BankState& bank);
    void ShowCombatView_BossBattle(const DV::Model::CombatTileConfig& config);
    void ShowCombatView_RaidGateBattle(const DV::Model::RefList<DV::Model::DefenderCapo>& defenders, const std::string& boardId);
    void ShowCombatView_RaidBankBattle(const DV::Model::BankState& bank);
    // The tutorial's battle against the business on the player's tile, without pop-up checks.
    void ShowCombatView_NotValidations();

    static CombatScenes GetBattleScene(int32_t meshIndex) { return BusinessSceneForMesh(meshIndex); }
    void ShowBattleStrategy(CombatScenes scene);
    void GoTOInstaWIN(DV::Model::PlaceType place);
    void InstaWinCallback(DV::Model::Ref<DV::Model::CombatTurn> turn);
    // Called by the director when the return's curtain covers the board.
    void CancelBattle();
    void BattleComplete(bool victory);
    // The board clean hook.
    void Clean();

    // --- What the arena reads ---
    DV::Model::Ref<DV::Model::CombatTileConfig> CachedCombatTileConfig() const override { return m_CachedCombatTileConfig; }
    DV::Model::RefList<DV::Model::CombatBotInfo> CachedGuardians() const override { return m_CachedGuardians; }

    bool InRaidMode() const { return m_Raid && m_Raid->InRaidMode(); }

private:
    bool Begin();
    void Record(DV::Model::CombatContext context, DV::Model::RefList<DV::Model::CombatBotInfo> guardians,
                DV::Model::Ref<DV::Model::CombatTileConfig> tile);
    // The refusal before the curtain: logged, the flag cleared, the cancel told, input free.
    void Refuse(const std::string& why);
    DV::Model::Ref<DV::Model::CombatTileConfig> TileConfigOf(const DV::Model::Ref<DV::Model::BoardTileConfig>& tile, int32_t tileIndex) const;

    bool m_InCombat = false;
};
