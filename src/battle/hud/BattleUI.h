#pragma once
// The battle screen's header: both sides' avatars and names, the arena's name, each side's total HP
// as a bar and total attack as a number. The battle flow fills it when the arena is staged, shows
// each replayed turn on it (the attack numbers pulse when they change) and the combat boost.

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/widgets/ProgressBar.h"

class BattleUI : public Engine::Component {
public:
    static constexpr const char* KEY_USER_TEAM = "Battle_User_Team";
    static constexpr const char* KEY_UNKNOWN = "PlayerProfile_Unknown";
    static constexpr const char* KEY_ENEMY_TEAM = "Battle_Enemy_Team";

    struct BattleInfo {
        std::string combatScenario;
        std::shared_ptr<DV::Model::PlayerProfile> userProfile;
        std::shared_ptr<DV::Model::PlayerProfile> enemyProfile;
    };

    // --- Authored ---
    Engine::Ref<Engine::Text> txtBusinessName;
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<DV::Capos::CapoIconComponent> userAvatar, enemyAvatar;
    Engine::Ref<Engine::Text> txtUserTeamName, txtEnemyTeamName;
    Engine::Ref<ProgressBar> progressLocal, progressEnemy;
    Engine::Ref<Engine::Text> attackLocal, attackEnemy;
    Engine::Ref<UIAnimationPlayer> animLocal, animEnemy;

    // --- Shown ---
    int prevLocalATK = 0, prevEnemyATK = 0;
    int temp_LocalHP = 0, temp_EnemyHP = 0;

    // Whether the player's side counts the combat boost (the battle's, or none).
    std::function<const DV::Model::CombatBoostData*()> m_Boost;
    // The number of the player's capos on the grid.
    std::function<int()> m_PlacedCount;

    void Open();
    void Close();
    // Off at once (the battle's end, under the curtain).
    void Hide();
    bool IsShown() const;
    void SetBattleInfo(const BattleInfo& info);
    void SetTeamStats(const DV::Model::RefList<DV::Model::CombatBotInfo>& bots, bool isEnemy);
    void SetTeamStats(const std::vector<std::string>& capoIds, bool isEnemy);
    void OnArenaChange(const std::vector<std::string>& capoIds) { SetTeamStats(capoIds, false); }
    void UpdateTurn(const DV::Model::CombatTurn& turn, bool firstTurn);
    void BoostActive(const DV::Model::CombatBoostData& boost);
    void UpdeteProgress(int side, int amount);

    // The numbers as shown (tests and the bench read them).
    int ShownAttack(int side) const;

protected:
    void OnDestroy() override { *m_Life = false; }

private:
    void SetSide(bool enemy, int power, int hp, bool immediate);
    void FillProfile(bool enemy, const DV::Model::PlayerProfile* profile);
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(BattleUI, txtBusinessName, animationPlayer, userAvatar, enemyAvatar, txtUserTeamName, txtEnemyTeamName, progressLocal,
          progressEnemy, attackLocal, attackEnemy, animLocal, animEnemy)
