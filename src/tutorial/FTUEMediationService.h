#pragma once
// The first-time tutorial as far as the start-up and the core services need it. It gives a new player
// the tutorial's state, answers the tutorial's actions from its authored steps instead of the network,
// gives the tutorial's authored configuration records, and ends the tutorial after its last step with
// the next-board request, which creates the player's state on the server.
//
// Authored data (content/tutorial):
//   "tutorial/InitialState"  the tutorial's first state (a game-state answer)
//   "tutorial/Steps"         {"steps": [{"id": text, "kind": "NextMove" | ..., "answer": data asset name}]};
//                            a step answers the action of its kind with the named answer record
//   "tutorial/GameConfig", "tutorial/BoardConfig", "tutorial/DeckConfig", "tutorial/HouseConfig",
//   "tutorial/BusinessConfig", "tutorial/BoardTaskConfig", "tutorial/GachaPackConfig",
//   "tutorial/ChestConfig"   one record of each kind; "tutorial/BoardTiles", "tutorial/CombatTiles":
//                            {"records": [...]}
//
// The snapshot: the tutorial's state is kept on the device under "ftue_v" + the configuration's
// tutorial version (when it starts, and after each answered step once the answer is applied), and the
// step reached under that key + "_step"; a later start resumes there. Both go once the tutorial has
// ended.
//
// A scene singleton kept across scene loads. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/server/IFTUEScriptedAnswers.h"
#include "src/core/services/IFTUEConfigSource.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::Tutorial {

struct TutorialStep {
    std::string id;
    std::string kind;    // the action it answers: "NextMove", "ClaimTaskReward", "UpgradeCapo", "UseCard",
                         // "Combat", "PurchaseChest", "UpgradeHouse"
    std::string answer;  // the data asset of its scripted answer
};
DV_RECORD(TutorialStep, id, kind, answer)

struct TutorialSteps {
    std::vector<TutorialStep> steps;
};
DV_RECORD(TutorialSteps, steps)

class FTUEMediationService : public SingletonAsComponent<FTUEMediationService>,
                             public Startup::ITutorialService,
                             public ServerCom::IFTUEScriptedAnswers,
                             public ServerMediation::IFTUEConfigSource {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr std::string_view PREF_Snapshot = "ftue_v";

    // --- Start-up ---
    void InitializeService(ServiceReadyCallback ready) override;
    bool IsReady() const override { return m_IsReady; }
    void MockGameStateResponse(std::function<void(Model::Ref<Model::GameStateResponse>)> completion) override;
    bool FTUEStartedJustNow() const override { return m_StartedJustNow; }
    // The tutorial flag of the current player state.
    bool InFTUE() const;
    // The step the tutorial is at (the count of steps once it has ended them all).
    size_t CurrentStep() const { return m_Step; }
    size_t StepCount() const { return m_Steps.size(); }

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
    void Answer_(std::string_view kind, const Answer<R>& callback);
    std::string SnapshotKey() const;
    void SaveStep() const;
    void SaveSnapshot() const;
    void EndTutorial();

    bool m_IsReady = false;
    bool m_StartedJustNow = false;
    bool m_Ending = false;
    std::vector<TutorialStep> m_Steps;
    size_t m_Step = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Tutorial
