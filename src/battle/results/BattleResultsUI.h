#pragma once
// The holder of the battle's closing pop-ups: it sets them up at each board load, opens the victory
// (in the given game context) or the defeat, and tells when both are done.

#include "src/battle/results/BattleResultsPopUps.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/CombatRecords.h"
#include "src/ui/contexts/GameContext.h"

class BattleResultsUI : public SingletonAsComponent<BattleResultsUI> {
public:
    Engine::Ref<PopUpVictory> victoryPanel;
    Engine::Ref<PopUpDefeat> defeatPanel;

    void CustomAwake() {}
    void CustomStart(bool inRaidMode, bool inTutorial);
    void Clean();
    void LaunchVictoryAnim(GameContext context, DV::Model::CombatContext battle);
    void LauncheDefeatAnim();
    void LaunchRaidVictory(int rewardsSc, GameContext context, DV::Model::CombatContext battle);
    bool resultsDone() const;
    void SetInteractionPopUpDefeat(bool interactable);
};
DV_RECORD(BattleResultsUI, victoryPanel, defeatPanel)
