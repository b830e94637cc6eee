// The tutorial service on the authored tutorial of content/tutorial: a new player's state and its
// snapshot, the scripted answers of the current step, the steps' completion with its analytics codes
// and checkpoints, a later start resuming after the last checkpoint, and the authored records.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/support/CoreTestSupport.h"
#include "src/board/reset/BoardReset.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/ui/widgets/UIReference.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/wiring/TutorialWiring.h"

using DV::Steps::FTUEMediationService;

namespace {

// The fixture package's tutorial version is 7.
constexpr const char* kSnapshot = "ftue_v7";

// The configuration package of the fixtures, at once.
class FixturePackage : public DV::ServerMediation::IConfigLoader {
public:
    void LoadConfigs(ConfigsCallback onLoaded) override {
        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        EXPECT_TRUE(Engine::Json::Read(CoreTestSupport::ReadFixture("configs.json"), *package));
        onLoaded(package);
    }
};

class TutorialService : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadText(R"({"include": ["tutorial/catalogue.json"]})", Engine::ContentLoader::ContentRoot(),
                                                "the test's catalogue", &error))
            << error;
        DV::ServerMediation::GameStateService::Instance()->InitializeService(nullptr);
        service = FTUEMediationService::Instance();
        service->SetAnalytics(&analytics);
        service->InitializeService(nullptr);
        auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
        configs->SetConfigLoader(&package);
        configs->SetFTUEConfigSource(service);
        configs->LoadConfigs(nullptr);
        ASSERT_TRUE(configs->HasPackage());
    }
    void TearDown() override {
        DV::ServerMediation::ConfigMediationService::Instance()->SetConfigLoader(nullptr);
        DV::ServerMediation::ConfigMediationService::Instance()->SetFTUEConfigSource(nullptr);
        Engine::Catalogue::Clear();
    }

    DV::Model::Ref<DV::Model::GameStateResponse> NewState() {
        DV::Model::Ref<DV::Model::GameStateResponse> state;
        service->MockGameStateResponse([&](auto answer) { state = answer; });
        return state;
    }
    // A scripted move, applied to the store as the core API applies it.
    DV::Model::Ref<DV::Model::PlayerNextMoveResponse> Move() {
        DV::Model::Ref<DV::Model::PlayerNextMoveResponse> move;
        bool answered = false;
        service->MockNextMoveResponse([&](auto answer) {
            move = answer;
            answered = true;
            if (answer) Store().UpdateGameState(*answer);
        });
        EXPECT_TRUE(answered) << "the answer comes at once";
        return move;
    }

    // The current step's scripted action of its answer's kind (a move, a housing upgrade, a task claim),
    // applied as the core API applies it; false when the step scripts none or its answer is unreadable.
    bool Act() {
        const auto* step = service->StepContainer().GetStep(service->CurrentStepID());
        if (!step || step->strResponse.empty()) return false;
        bool applied = false;
        if (step->responseType == "PlayerNextMoveResponse") {
            if (!Move()) return false;
            // Raids suffered are forgotten once their pop-up is closed, as the step closes it.
            if (Store().gameState.HasRaidResults()) DV::ServerMediation::GameStateService::Instance()->DisposeRaidResults();
            return true;
        }
        if (step->responseType == "UpgradeHousingResponse")
            service->MockUpgradeHouse([&](auto answer) {
                if (answer) Store().UpdateGameState(*answer);
                applied = answer != nullptr;
            });
        if (step->responseType == "TaskRewardResponse")
            service->MockClaimTaskReward([&](auto answer) {
                if (answer) Store().UpdateGameState(*answer);
                applied = answer != nullptr;
            });
        if (step->responseType == "UseCardResponse")
            service->MockUseCard([&](auto answer) {
                if (answer) Store().UpdateGameState(*answer);
                applied = answer != nullptr;
            });
        // The battle's answer leaves the wallet and the tasks as they were; its turns are the replay's.
        if (step->responseType == "CombatResponse") service->MockCombat([&](auto answer) { applied = answer != nullptr; });
        if (step->responseType == "PurchaseChestResponse")
            service->MockPurchaseChest([&](auto answer) {
                if (answer) Store().UpdateGameState(*answer);
                applied = answer != nullptr;
            });
        return applied;
    }

    // "index:level:status" per housing, and "id:shards" per capo, in order.
    static std::string HousingStatuses(const DV::Model::RefList<DV::Model::HousingState>& housings) {
        std::string out;
        if (housings)
            for (const auto& h : *housings)
                out += std::to_string(h->Index) + ":" + std::to_string(h->Level) + ":" + std::to_string(static_cast<int>(h->Status)) + " ";
        return out;
    }
    static std::string CapoShards(const DV::Model::RefList<DV::Model::CapoState>& capos) {
        std::string out;
        if (capos)
            for (const auto& c : *capos) out += std::string(DV::Model::TextOrEmpty(c->CapoID)) + ":" + std::to_string(c->Shards) + " ";
        return out;
    }
    DV::ServerMediation::GameStateContainer& Store() { return *DV::ServerMediation::GameStateService::Instance()->Container(); }
    // The tutorial's state in the store, as the start-up applies it.
    void Apply(const DV::Model::GameStateResponse& state) {
        Store().UpdateGameState(state, false);
        Store().gameState.InFTUE = true;
    }

    // Completes the current step and gives the id the service calls back with.
    std::string Complete() {
        std::string next = "?";
        service->StepComplete([&](const std::string& id) { next = id; });
        return next;
    }
    void Relaunch() {
        Engine::Object::DestroyImmediate(service->GetGameObject());
        service = FTUEMediationService::Instance();
        service->SetAnalytics(&analytics);
        service->InitializeService(nullptr);
        DV::ServerMediation::ConfigMediationService::Instance()->SetFTUEConfigSource(service);
    }
    DV::Steps::MockData Snapshot() {
        DV::Steps::MockData data;
        EXPECT_TRUE(Engine::Json::Read(Engine::Prefs::GetString(kSnapshot), data));
        return data;
    }

    struct RecordingAnalytics : DV::Steps::ITutorialAnalytics {
        std::vector<std::string> calls;
        void Event_TutorialStep(int step) override { calls.push_back("code " + std::to_string(step)); }
        void Event_TutorialStep(const DV::Steps::TutorialAnalytics& report) override {
            calls.push_back(report.tutorialName + " " + report.ftueStep->stepId + " #" + std::to_string(report.ftueStep->stepNumber) +
                            " v" + std::to_string(report.version) + (report.optional ? " optional" : ""));
        }
    } analytics;
    FixturePackage package;
    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    FTUEMediationService* service = nullptr;
};

TEST_F(TutorialService, NewPlayerGetsTheAuthoredStateAndItsSnapshot) {
    Engine::Clock::SetUtcNow(Engine::UtcTime{} + std::chrono::seconds(1798243200));  // 2026-12-26 00:00:00 UTC
    EXPECT_TRUE(logs.Sink().Contains("InitializeService: FTUEMediationService"));
    EXPECT_TRUE(service->IsReady());
    ASSERT_TRUE(service->m_StepsInterpreter());
    const auto state = NewState();
    Engine::Clock::UseSystemClock();
    ASSERT_TRUE(state);
    EXPECT_TRUE(service->FTUEStartedJustNow());
    EXPECT_EQ(service->InitialStepID(), service->CurrentStepID());
    EXPECT_EQ("ftue_board_01", state->boardId.value_or(""));
    EXPECT_EQ("", state->nextDiceAt.value_or("?")) << "no next free die in the tutorial";
    EXPECT_EQ("2026-12-26T00:00:00.0000Z", state->serverTime.value_or("")) << "the server's date form";
    ASSERT_TRUE(Engine::Prefs::HasKey(kSnapshot));
    const DV::Steps::MockData saved = Snapshot();
    EXPECT_EQ(service->InitialStepID(), saved.stepID);
    ASSERT_TRUE(saved.gameState);
    EXPECT_EQ(state->serverTime, saved.gameState->serverTime);
    EXPECT_TRUE(Engine::Prefs::GetString(kSnapshot).find("\"raidState\":null") != std::string::npos);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("##### USERID "));
}

// Every step closes with its report and the next step's position; a checkpoint writes the state
// reached with the step after it; the last step sends -2 before its report and calls back with "".
TEST_F(TutorialService, StepsCompleteWithCodesAndCheckpoints) {
    const auto state = NewState();
    ASSERT_TRUE(state);
    Apply(*state);
    const std::string first = service->CurrentStepID();
    const auto* firstStep = service->StepContainer().GetStep(first);
    ASSERT_TRUE(firstStep);
    ASSERT_FALSE(firstStep->checkpoint) << "the content's first step is no checkpoint";
    const std::string before = Engine::Prefs::GetString(kSnapshot);
    int index = -1;
    const std::string second = Complete();
    ASSERT_TRUE(service->StepContainer().GetStep(second, index));
    EXPECT_EQ(before, Engine::Prefs::GetString(kSnapshot)) << "no snapshot after a step that is no checkpoint";
    EXPECT_EQ((std::vector<std::string>{"FTUE " + first + " #" + std::to_string(firstStep->stepNumber) + " v7", "code " + std::to_string(index)}),
              analytics.calls);

    // The step's scripted move, twice (both get the same answer), applied as the core API applies it.
    const auto move = Move();
    ASSERT_TRUE(move);
    const auto again = Move();
    ASSERT_TRUE(again);
    EXPECT_EQ(move->playerAtTile, again->playerAtTile);
    ASSERT_TRUE(service->StepContainer().GetStep(second)->checkpoint);
    const std::string third = Complete();
    const DV::Steps::MockData saved = Snapshot();
    EXPECT_EQ(third, saved.stepID) << "resumes at the step after the checkpoint";
    ASSERT_TRUE(saved.gameState);
    EXPECT_EQ(move->playerAtTile, saved.gameState->playerAtTile) << "with the state after the step's answers";

    // On to the end.
    std::string next = third;
    for (int guard = 0; guard < 20 && !next.empty(); ++guard) {
        analytics.calls.clear();
        next = Complete();
    }
    EXPECT_EQ("", next);
    ASSERT_EQ(2u, analytics.calls.size());
    EXPECT_EQ("code -2", analytics.calls[0]);
    EXPECT_EQ(0u, analytics.calls[1].find("FTUE "));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// A relaunch resumes at the saved step with the saved state and sends no -1; a snapshot of the earlier
// layout, an unreadable one or one naming no step counts as none; another version starts afresh.
TEST_F(TutorialService, ARelaunchResumesAfterTheLastCheckpoint) {
    const auto state = NewState();
    Apply(*state);
    Complete();
    Move();
    const std::string resumeAt = Complete();
    Relaunch();
    const auto resumed = NewState();
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(service->FTUEStartedJustNow());
    EXPECT_EQ(resumeAt, service->CurrentStepID());
    EXPECT_EQ(Store().gameState.PlayerAtTile, resumed->playerAtTile);

    struct Case { std::string text; const char* why; };
    const Case cases[] = {
        {Engine::Json::Write(*state), "the earlier layout: a bare state"},
        {"{not json", "unreadable"},
        {R"({"stepID":"no_such_step","gameState":{}})", "a step that is not in the tutorial"},
    };
    for (const Case& c : cases) {
        Engine::Prefs::SetString(kSnapshot, c.text);
        Engine::Prefs::SetInt(std::string(kSnapshot) + "_step", 1);
        Relaunch();
        const auto fresh = NewState();
        ASSERT_TRUE(fresh) << c.why;
        EXPECT_TRUE(service->FTUEStartedJustNow()) << c.why;
        EXPECT_EQ(service->InitialStepID(), service->CurrentStepID()) << c.why;
        EXPECT_FALSE(Engine::Prefs::HasKey(std::string(kSnapshot) + "_step")) << c.why;
        EXPECT_EQ(service->InitialStepID(), Snapshot().stepID) << c.why;
    }
    EXPECT_EQ(3u, logs.Sink().Count(Engine::LogLevel::Error));
}

// A relaunch after each checkpoint of the shipped tutorial: it resumes at the step after it, runs that
// step's variation when it has one, answers from the replaced step's script, with the wallet, tasks,
// housings and capos the checkpoint reached; the snapshot holds no raid state (the tutorial's raid is
// one suffered: the player is never in raid mode) and no raid result once its pop-up was closed.
TEST_F(TutorialService, RelaunchAtEveryCheckpoint) {
    // `answers`: the answer kind the resumed step scripts ("" for none); `hand`: the card the resumed
    // state holds.
    struct Row { const char* checkpoint; const char* resumesAt; const char* runs; const char* answers; const char* hand; };
    const Row rows[] = {
        {"ftue_first_roll", "ftue_second_roll", "ftue_second_roll_resumed", "PlayerNextMoveResponse", "card_13"},
        {"ftue_second_roll", "ftue_third_roll", "ftue_third_roll", "PlayerNextMoveResponse", "card_13"},
        {"ftue_third_roll", "ftue_housing_upgrade", "ftue_housing_upgrade", "UpgradeHousingResponse", "card_13"},
        {"ftue_housing_upgrade", "ftue_task_claim", "ftue_task_claim", "TaskRewardResponse", "card_13"},
        {"ftue_task_claim", "ftue_battle_roll", "ftue_battle_roll", "PlayerNextMoveResponse", "card_13"},
        {"ftue_battle_roll", "ftue_first_battle", "ftue_first_battle", "CombatResponse", "card_13"},
        {"ftue_first_battle", "ftue_card_use", "ftue_card_use", "UseCardResponse", "card_13"},
        {"ftue_card_use", "ftue_chest", "ftue_chest", "PurchaseChestResponse", "card_16"},
        {"ftue_chest", "ftue_raided_roll", "ftue_raided_roll", "PlayerNextMoveResponse", "card_16"},
        {"ftue_raided_roll", "ftue_end", "ftue_end", "", "card_16"},
    };
    for (const Row& row : rows) {
        Engine::Prefs::Use(nullptr);
        Relaunch();
        Apply(*NewState());
        // Play up to and through the checkpoint, as the player would.
        for (int guard = 0; guard < 20 && service->CurrentStepID() != row.checkpoint; ++guard) {
            Act();
            Complete();
        }
        ASSERT_EQ(row.checkpoint, service->CurrentStepID());
        EXPECT_TRUE(Act()) << "every checkpoint scripts its action: " << row.checkpoint;
        const int tile = Store().gameState.PlayerAtTile;
        const int sc = Store().gameState.CurrencyState->SoftCurrency;
        const std::string tasks = Engine::Json::Write(*Store().gameState.BoardTasksState);
        const int hc = Store().gameState.CurrencyState->HardCurrency;
        const std::string housings = HousingStatuses(Store().gameState.HousingsState);
        const std::string capos = CapoShards(Store().gameState.CapoStates);
        EXPECT_EQ(row.resumesAt, Complete());
        const DV::Steps::MockData saved = Snapshot();
        EXPECT_EQ(row.resumesAt, saved.stepID) << row.checkpoint;
        EXPECT_EQ(nullptr, saved.raidState) << row.checkpoint;
        ASSERT_TRUE(saved.gameState);
        EXPECT_TRUE(!saved.gameState->raidResult || saved.gameState->raidResult->empty()) << row.checkpoint;
        EXPECT_NE(std::string::npos, Engine::Prefs::GetString(kSnapshot).find("\"raidState\":null"));

        Relaunch();
        DV::TutorialWiring::PlugTutorial(service);
        analytics.calls.clear();
        const auto resumed = NewState();
        ASSERT_TRUE(resumed) << row.checkpoint;
        EXPECT_FALSE(service->FTUEStartedJustNow()) << row.checkpoint;
        EXPECT_EQ(row.resumesAt, service->CurrentStepID()) << row.checkpoint;
        EXPECT_EQ(tile, resumed->playerAtTile) << row.checkpoint;
        ASSERT_TRUE(resumed->deck && resumed->deck->Cards) << row.checkpoint;
        EXPECT_EQ(std::vector<std::string>{row.hand}, *resumed->deck->Cards) << row.checkpoint;
        Apply(*resumed);
        EXPECT_EQ(sc, Store().gameState.CurrencyState->SoftCurrency) << "the wallet after the checkpoint's answer: " << row.checkpoint;
        EXPECT_EQ(tasks, Engine::Json::Write(*Store().gameState.BoardTasksState)) << row.checkpoint;
        EXPECT_EQ(hc, Store().gameState.CurrencyState->HardCurrency) << row.checkpoint;
        EXPECT_EQ(housings, HousingStatuses(Store().gameState.HousingsState)) << row.checkpoint;
        EXPECT_EQ(capos, CapoShards(Store().gameState.CapoStates)) << row.checkpoint;
        service->m_StepsInterpreter()->Run();
        player.StepFrames(2);
        EXPECT_TRUE(logs.Sink().Contains(std::string("##### STEP: ") + row.runs + "  SubSteps: " +
                                         std::to_string(service->StepContainer().GetStep(row.runs)->subSteps.size()) + "."))
            << row.checkpoint;
        // The answers come from the replaced step, whose script the variation does not have.
        const auto* replaced = service->StepContainer().GetStep(row.resumesAt);
        EXPECT_EQ(row.answers, replaced->responseType) << row.checkpoint;
        EXPECT_EQ(*row.answers == 0, replaced->strResponse.empty()) << row.checkpoint;
        EXPECT_EQ(*row.answers != 0, Act()) << row.checkpoint;
        if (std::string(row.answers) == "UseCardResponse") {
            EXPECT_EQ(20, Store().gameState.PlayerAtTile) << "the card moved the token onto the club";
            EXPECT_EQ("card_16", Store().gameState.LastDrawnCard.value_or(""));
        }
        if (std::string(row.answers) == "PlayerNextMoveResponse") {
            DV::Model::PlayerNextMoveResponse expected;
            ASSERT_TRUE(Engine::Json::Read(replaced->strResponse, expected));
            const auto move = Move();
            ASSERT_TRUE(move) << row.checkpoint;
            EXPECT_EQ(expected.playerAtTile, move->playerAtTile) << row.checkpoint;
        }
        EXPECT_TRUE(std::none_of(analytics.calls.begin(), analytics.calls.end(), [](const std::string& c) { return c == "code -1"; }));
        service->m_StepsInterpreter()->Stop("the test ends the run");
    }
}

// A checkpoint passed in raid mode keeps the running raid in the snapshot, as its answer's fields; out of
// raid mode, or with no raid running, the snapshot has none.
TEST_F(TutorialService, ACheckpointInRaidModeKeepsTheRunningRaid) {
    DV::Model::RaidStateResponse raid;
    raid.raidedPlayer = std::string("dv-raid-target-01");
    raid.playerAtTile = 7;
    raid.gateDefeated = true;
    const DV::Model::RaidStateResponse* running = &raid;
    service->SetRaidStateSource([&] { return running; });
    Apply(*NewState());
    Complete();
    Store().gameState.InRaidMode = true;
    ASSERT_TRUE(Move());
    Complete();
    const DV::Steps::MockData kept = Snapshot();
    ASSERT_TRUE(kept.raidState) << "the first roll is a checkpoint passed in raid mode";
    EXPECT_EQ("dv-raid-target-01", DV::Model::TextOrEmpty(kept.raidState->raidedPlayer));
    EXPECT_EQ(7, kept.raidState->playerAtTile);
    EXPECT_TRUE(kept.raidState->gateDefeated);

    running = nullptr;
    ASSERT_TRUE(Move());
    Complete();
    EXPECT_FALSE(Snapshot().raidState) << "no raid running";
    running = &raid;
    Store().gameState.InRaidMode = false;
    ASSERT_TRUE(Move());
    Complete();
    EXPECT_FALSE(Snapshot().raidState) << "out of raid mode";
}

// A scripted answer that cannot be read gives no answer, logged; a step id that names no step too.
TEST_F(TutorialService, AnAuthoringFaultGivesNoAnswer) {
    Apply(*NewState());
    bool called = false;
    DV::Model::Ref<DV::Model::UseCardResponse> card = std::make_shared<DV::Model::UseCardResponse>();
    service->MockUseCard([&](auto answer) { called = true; card = answer; });
    EXPECT_TRUE(called);
    EXPECT_EQ(nullptr, card) << "the first step has no scripted answer";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("has no readable answer"));
}

// Through the client's wiring: the board pipeline starts the interpreter; a board built again while it
// runs (a soft reset) starts it again at the service's current step, and the old routine is gone: the
// step completes once.
TEST_F(TutorialService, ASoftResetRestartsTheRunAtTheCurrentStep) {
    DV::TutorialWiring::PlugTutorial(service);
    // The dice button the first roll points at.
    Engine::GameObject* dice = Engine::GameObject::Create("Roll");
    UIReference::Instance()->uiElements[UIElement::Dice] = dice->AddComponent<Engine::RectTransform>();
    DV::Pipeline::BoardPipelineNeighbours pipeline;
    DV::TutorialWiring::PlugIntoBoardPipeline(pipeline);
    Apply(*NewState());
    ASSERT_TRUE(pipeline.inFTUE());
    pipeline.runTutorial();
    player.StepFrames(5);
    pipeline.runTutorial();
    // The narrator's welcome is tapped through.
    const auto tapDialog = [] {
        if (DV::Steps::Dialog::IsAlive()) DV::Steps::Dialog::Instance()->SendSimulatedInput();
    };
    ASSERT_TRUE(player.RunUntil([&] { tapDialog(); return service->CurrentStepID() != service->InitialStepID(); }, 5.0));
    player.StepFrames(60);
    EXPECT_EQ("ftue_first_roll", service->CurrentStepID()) << "the first step completed once";
    const auto count = [&](std::string_view part) {
        const auto entries = logs.Sink().Entries();
        return std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.message.find(part) != std::string::npos; });
    };
    EXPECT_EQ(2, count("##### STEP: ftue_start "));
    EXPECT_EQ(1, count("##### STEP: ftue_first_roll "));
    EXPECT_TRUE(service->m_StepsInterpreter()->isRunning) << "waiting for the dice";
}

TEST(TutorialIds, BeginWithFtue) {
    struct Case { const char* id; bool expected; };
    const Case cases[] = {{"ftue_board_01", true}, {"ftue", true}, {"FTUE_board", false}, {"board_ftue", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, DV::ServerMediation::IFTUEConfigSource::IsFTUEID(c.id)) << c.id;
}

TEST_F(TutorialService, AuthoredRecords) {
    const auto board = service->GetBoardConfig();
    ASSERT_TRUE(board);
    EXPECT_EQ("ftue_board_01", board->BoardID.value_or(""));
    EXPECT_GT(board->TileCount(), 0);
    EXPECT_TRUE(service->GetGameConfig());
    EXPECT_TRUE(service->GetHouseConfig());
    EXPECT_TRUE(service->GetBusinessConfig());
    EXPECT_TRUE(service->GetBoardTaskConfig());
    EXPECT_TRUE(service->GetDeckConfig());
    EXPECT_TRUE(service->GetGachaPackConfig());
    EXPECT_TRUE(service->GetChestConfig());
    // The tutorial board uses the package's tiles: it authors none of its own.
    EXPECT_EQ(nullptr, service->GetBoardTileConfig(board->TileIDs->front()));
    EXPECT_EQ(nullptr, service->GetCombatTileConfig("combat_gate_01"));
    EXPECT_EQ(service->GetDeckConfig(), service->GetDeckConfig()) << "one deck whatever the id";
}

}  // namespace
