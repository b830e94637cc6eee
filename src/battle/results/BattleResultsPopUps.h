#pragma once
// The two pop-ups that close a battle: the victory (its message by the battle's kind, the soft
// currency reward row when there is one) and the defeat (its message and the button to the capo
// screens, hidden in a raid and inert in the tutorial). Each counts as done once closed; the battle
// waits for that before it returns to the board. Both animate forward in and backwards out.

#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/Enums.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/popups/PopUp.h"

class PopUpVictory : public PopUp {
public:
    Engine::Ref<UIAnimationPlayer> animPlayerVictory;
    Engine::Ref<Engine::ParticleSystem> particlesVictory;
    Engine::Ref<Engine::Button> btnVictoryContinue;
    Engine::Ref<Engine::Text> txVictoryMsg;
    Engine::Ref<Engine::Text> txtRewardSC;
    Engine::Ref<Engine::GameObject> holderRewardSC;
    Engine::Ref<Engine::GameObject> victoryPanel;
    Engine::Ref<Engine::GameObject> victoryHolder;
    bool done = true;

    void Initialization();
    void Clean();
    void FillData(int softCurrency, DV::Model::CombatContext context);

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

    // "Battle_Results_Victory_Message_" and the context's name.
    static std::string MessageKey(DV::Model::CombatContext context);

private:
    Engine::EventToken m_Continue = 0;
};
DV_RECORD(PopUpVictory, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, animPlayerVictory,
          particlesVictory, btnVictoryContinue, txVictoryMsg, txtRewardSC, holderRewardSC, victoryPanel, victoryHolder)

class PopUpDefeat : public PopUp {
public:
    static constexpr const char* KEY_DEFEAT = "Battle_Results_Defeat_Message";

    Engine::Ref<Engine::Button> btnDefeatContinue;
    Engine::Ref<Engine::Button> btnUpgradeCapos;
    Engine::Ref<Engine::Text> txDefeatMsg;
    Engine::Ref<Engine::Text> txtUpgradeCapos;
    Engine::Ref<Engine::GameObject> holderRewardSC;
    Engine::Ref<Engine::GameObject> defeatPanel;
    Engine::Ref<Engine::GameObject> defeatHolder;
    Engine::Ref<UIAnimationPlayer> animPlayerDefeat;
    Engine::Ref<Engine::ParticleSystem> particlesDefeat;
    bool done = true;
    // Read when the pop-up is set up and pressed.
    bool inRaidMode = false;
    bool inTutorial = false;

    void Initialization();
    void Clean();
    void FillData();
    void OnClickCapoManagement();
    void SetInteractionPopUpDefeat(bool interactable);

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

private:
    Engine::EventToken m_Continue = 0;
    Engine::EventToken m_Capos = 0;
};
DV_RECORD(PopUpDefeat, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, btnDefeatContinue,
          btnUpgradeCapos, txDefeatMsg, txtUpgradeCapos, holderRewardSC, defeatPanel, defeatHolder, animPlayerDefeat, particlesDefeat)
