#pragma once
// The first-time tutorial as far as the start-up and the core services need it. It gives a new player
// the tutorial's state, answers the tutorial's actions from its authored steps instead of the network,
// gives the tutorial's authored configuration records, and ends the tutorial after its last step with
// the next-board request, which creates the player's state on the server.
//
// Authored data (content/tutorial):
//   "tutorial/Guides"        the guide file (src/tutorial/steps/StepFile.h)
//   "tutorial/Steps"         the step file (src/tutorial/steps/StepFile.h): the first step's id, the
//                            first state and the steps with their sub-steps and scripted answers
//   "tutorial/GameConfig", "tutorial/BoardConfig", "tutorial/DeckConfig", "tutorial/HouseConfig",
//   "tutorial/BusinessConfig", "tutorial/BoardTaskConfig", "tutorial/GachaPackConfig",
//   "tutorial/ChestConfig"   one record of each kind; "tutorial/BoardTiles", "tutorial/CombatTiles":
//                            {"records": [...]}
//
// The snapshot (MockData: the step to resume at and the state) is kept on the device under "ftue_v" +
// the configuration's tutorial version: at the first start and after each checkpoint step. A snapshot
// that cannot be read counts as none: a fresh tutorial. A scripted answer that cannot be read, or a
// current step that is not in the file, stops the tutorial's run cleanly (the answer is absent).
//
// A scene singleton kept across scene loads. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/server/IFTUEScriptedAnswers.h"
#include "src/core/services/IFTUEConfigSource.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/tutorial/guides/GuidesManager.h"
#include "src/tutorial/interpreter/Steps_Interpreter.h"
#include "src/tutorial/steps/StepRecords.h"

namespace DV::Steps {

// The progress snapshot.
struct MockData {
    std::string stepID;
    Model::Ref<Model::GameStateResponse> gameState;
    Model::Ref<Model::RaidStateResponse> raidState;
};
DV_RECORD(MockData, stepID, gameState, raidState)

// The report of one completed step.
struct TutorialAnalytics {
    std::string tutorialName = "FTUE";
    const FTUE_Step* ftueStep = nullptr;
    int32_t version = 0;
    bool optional = false;
};

// The analytics reports of the tutorial's progress.
class ITutorialAnalytics {
public:
    virtual ~ITutorialAnalytics() = default;
    virtual void Event_TutorialStep(int step) = 0;
    virtual void Event_TutorialStep(const TutorialAnalytics& report) = 0;
};

class FTUEMediationService : public SingletonAsComponent<FTUEMediationService>,
                             public Startup::ITutorialService,
                             public ServerCom::IFTUEScriptedAnswers,
                             public ServerMediation::IFTUEConfigSource,
                             public ITutorialProgress {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr std::string_view FTUE_SAVEKEY_PREFIX = "ftue_v";

    // --- Start-up ---
    void InitializeService(ServiceReadyCallback ready) override;
    bool IsReady() const override { return m_IsReady; }
    void MockGameStateResponse(std::function<void(Model::Ref<Model::GameStateResponse>)> completion) override;
    bool FTUEStartedJustNow() const override { return m_FTUEStartedJustNow; }
    void FTUEStartedJustNow(bool value) { m_FTUEStartedJustNow = value; }
    // The tutorial flag of the current player state.
    bool InFTUE() const;
    std::string CurrentStepID() const override { return m_CurrentStepID; }

    // --- Steps ---
    void StepComplete(std::function<void(const std::string&)> completion) override;
    void SaveFTUEData();
    void SaveFTUEData(const std::string& data);
    std::string GetFTUEData() const;
    const FTUE_StepContainer& StepContainer() const { return m_StepContainer; }
    const std::string& InitialStepID() const { return m_InitialStepID; }
    // Created by InitializeService over the neighbours plugged before it (see SetInterpreterNeighbours).
    Steps_Interpreter* m_StepsInterpreter() const { return m_Interpreter.get(); }
    // The guides over "tutorial/Guides", made with the interpreter.
    GuidesManager* m_GuidesManager() const { return m_Guides.get(); }
    const Guide_StepContainer& GuidesContainer() const { return m_GuidesContainer; }
    void SetInterpreterNeighbours(InterpreterNeighbours neighbours);
    void SetAnalytics(ITutorialAnalytics* analytics) { m_Analytics = analytics; }
    // The running raid, kept in a checkpoint's snapshot while the player state is in raid mode.
    void SetRaidStateSource(std::function<const Model::RaidStateResponse*()> source) { m_RaidStateSource = std::move(source); }
    bool Flag_DeckClickable = true;

    // --- Scripted answers ---
    void MockNextMoveResponse(Answer<Model::PlayerNextMoveResponse> callback) override;
    void MockClaimTaskReward(Answer<Model::TaskRewardResponse> callback) override;
    void MockUpgradeCapo(Answer<Model::UpgradeCapoResponse> callback) override;
    void MockUseCard(Answer<Model::UseCardResponse> callback) override;
    void MockCombat(Answer<Model::CombatResponse> callback) override;
    void MockPurchaseChest(Answer<Model::PurchaseChestResponse> callback) override;
    void MockUpgradeHouse(Answer<Model::UpgradeHousingResponse> callback) override;

    // --- Authored records ---
    Model::Ref<Model::GameConfig> GetGameConfig() const override;
    Model::Ref<Model::BoardConfig> GetBoardConfig() const override;
    Model::Ref<Model::DeckConfig> GetDeckConfig() const override;
    Model::Ref<Model::HouseConfig> GetHouseConfig() const override;
    Model::Ref<Model::BusinessConfig> GetBusinessConfig() const override;
    Model::Ref<Model::BoardTaskConfig> GetBoardTaskConfig() const override;
    Model::Ref<Model::GachaPackConfig> GetGachaPackConfig() const override;
    Model::Ref<Model::ChestConfig> GetChestConfig() const override;
    Model::Ref<Model::BoardTileConfig> GetBoardTileConfig(std::string_view boardTileId) const override;
    Model::Ref<Model::CombatTileConfig> GetCombatTileConfig(std::string_view combatTileId) const override;

protected:
    void OnDestroy() override;

private:
    template <class R>
    void Answer_(const char* operation, const Answer<R>& callback);
    std::string SnapshotKey() const;
    int32_t InternalVersion() const;
    void Report(int step);
    void Report(const FTUE_Step& step);
    void Fault(const std::string& why);
    void EndTutorial();
    void MakeGuides();

    bool m_IsReady = false;
    bool m_FTUEStartedJustNow = false;
    bool m_Ending = false;
    std::string m_InitialStepID;
    FTUE_StepContainer m_StepContainer;
    std::string m_CurrentStepID;
    InterpreterNeighbours m_Neighbours;
    std::unique_ptr<Steps_Interpreter> m_Interpreter;
    Guide_StepContainer m_GuidesContainer;
    std::unique_ptr<GuidesManager> m_Guides;
    ITutorialAnalytics* m_Analytics = nullptr;
    std::function<const Model::RaidStateResponse*()> m_RaidStateSource;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Steps

namespace DV::Tutorial {
using Steps::FTUEMediationService;
}  // namespace DV::Tutorial
