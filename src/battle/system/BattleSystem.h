#pragma once
// The battle director. Once the entry's curtain covers the board it runs the battle as a chain of
// awaited stages: wiring the battle's parts, staging the arena (the curtain is released once the
// arena is loaded and the camera has settled), loading the capo assets, the player's formation, the
// one combat request, the enemy's entrance; then the replay loop shows the server's turns one by one
// on an editable copy (skills, shots, HP, faints) and ends with the results pop-up and the return to
// the board. A cancel in the formation, an arena that fails to load and a battle answer without a
// fight all return as a cancelled battle: nothing is left staged, blocked or waiting.
//
// Index: events and state; stages; the return; the effect operations (the skills' side); the boost.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/battle/formation/FormationSeams.h"
#include "src/battle/skills/SkillSeams.h"
#include "src/battle/slots/CombatScenes.h"
#include "src/battle/system/BattleReturn.h"
#include "src/battle/system/BattleSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/services/CombatSeams.h"

class BattleAnimations;
class BattleFormation;
class BattleResultsUI;
class BattleUI;
class PopUpBoost;

class BattleSystem : public SingletonAsComponent<BattleSystem>,
                     public ISkillEffectTarget,
                     public IFormationBattle,
                     public DV::ServerMediation::ICombatBoostSource {
public:
    // --- Events ---
    Engine::Event<> OnBattleOpen, OnBattleExit, OnFormationFinish, OnBattleResults, OnWinRaidBank, OnWinRaidGate;
    Engine::Event<bool> OnBattleConcluded;
    Engine::Event<const DV::Model::CombatBoostData&> OnBoostActivated;

    // --- Parts (found in the scene when not set) ---
    Engine::Ref<BattleFormation> m_BattleFormation;
    Engine::Ref<BattleResultsUI> m_BattleResults;
    Engine::Ref<BattleUI> m_BattleUI;
    Engine::Ref<BattleAnimations> m_BattleAnimations;
    Engine::Ref<PopUpBoost> m_BoostOffer;
    IBattleRaid* m_Raid = nullptr;
    IBattleAnalytics* m_Analytics = nullptr;
    IBattleEventGauge* m_EventGauge = nullptr;
    IBattleTips* m_Tips = nullptr;
    // The tip the gate's arena shows once.
    static constexpr const char* kGateTip = "ft_gate_battle";

    // --- State ---
    DV::Model::Ref<DV::Model::CombatTurn> m_CurrentTurn;
    DV::Model::Ref<DV::Model::CombatTurn> m_EditableTurn;
    DV::Model::Ref<DV::Model::CombatTurn> m_InitialTurn;  // turn 0: the teams the HUD and the victory use
    bool m_ConfirmBattle = false;
    bool m_PlayerVictory = false;
    bool m_SkipGuardiansNextBattle = false;
    bool m_GoToGuardians = false;
    CombatScenes m_CombatScene = CombatScenes::CombatEnv_Bsn_Almc;
    bool FinishLastTurn = false;
    bool CombatEnd = false;
    bool ENABLE_MANUAL_SEQUENCE = false;  // development builds only
    bool DEBUG_CONTINUE = false;
    bool m_BoostActive = false;
    DV::Model::CombatBoostData m_CacheBoostData;
    // The last return's plan (destination, phase, guardians).
    BattleReplay::ReturnPlan LastReturn;
    bool Running() const { return m_Running; }

    // --- Flow ---
    void Execute(CombatScenes scene);
    void OnStartBattle() { m_ConfirmBattle = true; }
    void OnCancelBattle();
    void ReturnToBoard(bool cancelled);
    void OnBoostActive(const DV::Model::CombatBoostData& boost);
    void SkipGuardiansInNextBattle() { m_SkipGuardiansNextBattle = true; }
    void HideBtnCloseBattle();
    // The skill presentation: the battle screen's own, made when the director first starts (or its
    // first battle) under the main camera; a test may set another. Without one a turn's skills are
    // applied at once, unanimated.
    void SetSkillPresenter(ISkillPresenter* presenter) { m_Presenter = presenter; }
    ISkillPresenter* SkillPresenter() const { return m_Presenter; }

    // --- The skills' side: effects on the editable turn ---
    void ApplyDamageToCapo(bool localTeam, const std::string& capoId, int damage) override;
    void ApplyHealToCapo(bool localTeam, const std::string& capoId, int heal, int overflowTurns) override;
    void AddModToCapo(bool localTeam, DV::Model::SkillModType type, const std::string& capoId, int amount, int turns) override;
    bool ManualSequence() const override;
    bool TakeContinue() override;
    // The heal overflow turns of a skill (its configured effect's turns when it overflows).
    static int OverflowTurnsOf(const DV::Model::SkillState& skill);

    // --- The formation's side ---
    bool InFirstTimeTutorial() const override;
    bool InRaidMode() const override;
    DV::Model::Ref<DV::Model::CombatBoostData> PendingCombatBoost() const override;
    void ActivateBoost(const DV::Model::CombatBoostData& boost) override { OnBoostActivated.Invoke(boost); }
    void OpenBoostOffer() override;

    // --- The combat service's boost ---
    bool BoostActive() const override { return m_BoostActive; }
    DV::Model::Ref<DV::Model::CombatBoostData> CacheBoostData() const override;

    // Skills decided the fight: a side's total at 0 after the skills.
    bool CheckWinnerTeamBySkill() const;
    void UpdateHP();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine ExecuteStages();
    Engine::Routine Completing(Engine::Routine stage);
    Engine::Routine Stage_InitSystems();
    Engine::Routine Stage_MoveToBattleSetup();
    Engine::Routine Stage_FetchCapos();
    Engine::Routine Stage_CraftLocalTeam();
    Engine::Routine Stage_GetFirstTurnFromServer();
    Engine::Routine Stage_PresentTheEnemyTeam();
    Engine::Routine Stage_BattleLoop();
    Engine::Routine AnimationSequenceOfCurrentTurn();
    Engine::Routine GetNextTurnFromServer();
    Engine::Routine EndOfBattle();
    // Runs a stage and waits for it; false when the chain was stopped meanwhile.
    void KillStages();
    void LaunchBattleResults();
    void DisableSystems();
    void OnArenaLoadFailed();
    // Shows a combatant's change on its side's HUD entry and the editable turn's totals.
    void ShowEditable(bool localTeam, const DV::Model::CombatantState& combatant);
    BattleFormation* Formation();
    BattleResultsUI* Results();
    BattleUI* Header();
    BattleAnimations* Animations();
    void ShowHeader();
    bool ArenaDone() const;
    void PlayFaints();
    void PlayIdle();

    void MakeSkillPresenter();
    ISkillPresenter* m_Presenter = nullptr;
    std::unique_ptr<ISkillPresenter> skillViewManager;
    Engine::RunningRoutine m_StageFlowHandle;
    Engine::RunningRoutine m_StageHandle;
    Engine::RunningRoutine m_LoopHandle;
    bool m_Running = false;
    bool m_TurnArrived = false;
    bool m_HideCancelNextOpen = false;
    bool m_StageFailed = false;
    bool m_StageCompleted = false;
    std::vector<std::function<void()>> m_Unsubscribe;  // the wiring of the first stage, undone at the return
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
