/*
 * Drives the victory and defeat pop-ups through one battle. CustomStart prepares both and leaves
 * them closed, a launch call then fills one and opens it, and resultsDone reads the done flags
 * that the pop-ups set again as they close. Clean disconnects their buttons.
 */
#include "src/battle/results/BattleResultsUI.h"

#include "platform/core/Debug.h"

void BattleResultsUI::CustomStart(bool inRaidMode, bool inTutorial) {
    if (PopUpVictory* victory = victoryPanel.Get()) {
        victory->Initialization();
        victory->Close();
    }
    if (PopUpDefeat* defeat = defeatPanel.Get()) {
        // Both flags go in before Initialization, which reads inRaidMode to hide the capo button.
        defeat->inRaidMode = inRaidMode;
        defeat->inTutorial = inTutorial;
        defeat->Initialization();
        defeat->Close();
    }
}

void BattleResultsUI::Clean() {
    if (PopUpVictory* victory = victoryPanel.Get()) victory->Clean();
    if (PopUpDefeat* defeat = defeatPanel.Get()) defeat->Clean();
}

// A reward of 0 keeps the soft currency row hidden.
void BattleResultsUI::LaunchVictoryAnim(GameContext context, DV::Model::CombatContext battle) { LaunchRaidVictory(0, context, battle); }

void BattleResultsUI::LaunchRaidVictory(int rewardsSc, GameContext context, DV::Model::CombatContext battle) {
    PopUpVictory* victory = victoryPanel.Get();
    if (!victory) {
        Engine::Debug::LogError("[BATTLE] no victory pop-up is authored");
        return;
    }
    victory->SetContext(context);
    // PopInVisuals clears done as well; clearing it before Open keeps resultsDone false even if
    // the visuals start later.
    victory->done = false;
    victory->FillData(rewardsSc, battle);
    victory->Open();
}

void BattleResultsUI::LauncheDefeatAnim() {
    PopUpDefeat* defeat = defeatPanel.Get();
    if (!defeat) {
        Engine::Debug::LogError("[BATTLE] no defeat pop-up is authored");
        return;
    }
    // A raid battle's defeat queues in the raid battle's context, as its victory does.
    defeat->SetContext(defeat->inRaidMode ? GameContext::raidBattle : GameContext::battle);
    defeat->done = false;
    defeat->FillData();
    defeat->Open();
}

bool BattleResultsUI::resultsDone() const {
    const PopUpVictory* victory = victoryPanel.Get();
    const PopUpDefeat* defeat = defeatPanel.Get();
    // A pop-up that is not set counts as done, so it cannot hold up the wait for the results.
    return (!victory || victory->done) && (!defeat || defeat->done);
}

void BattleResultsUI::SetInteractionPopUpDefeat(bool interactable) {
    if (PopUpDefeat* defeat = defeatPanel.Get()) defeat->SetInteractionPopUpDefeat(interactable);
}
