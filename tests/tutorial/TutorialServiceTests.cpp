// The tutorial service on the authored tutorial of content/tutorial: a new player's state (and its
// snapshot on the device, from which a later start resumes), the scripted answers in step order with
// nothing for an action its step does not answer, and the authored records.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/support/CoreTestSupport.h"
#include "src/tutorial/FTUEMediationService.h"

using DV::Tutorial::FTUEMediationService;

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

    DV::ServerMediation::GameStateContainer& Store() { return *DV::ServerMediation::GameStateService::Instance()->Container(); }
    // The tutorial's state in the store, as the start-up applies it.
    void Apply(const DV::Model::GameStateResponse& state) {
        Store().UpdateGameState(state, false);
        Store().gameState.InFTUE = true;
    }

    FixturePackage package;
    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    FTUEMediationService* service = nullptr;
};

TEST_F(TutorialService, NewPlayerGetsTheAuthoredStateAndItsSnapshot) {
    EXPECT_TRUE(logs.Sink().Contains("InitializeService: FTUEMediationService"));
    EXPECT_TRUE(service->IsReady());
    EXPECT_EQ(2u, service->StepCount());
    const auto state = NewState();
    ASSERT_TRUE(state);
    EXPECT_TRUE(service->FTUEStartedJustNow());
    EXPECT_EQ("ftue_board_01", state->boardId.value_or(""));
    EXPECT_EQ("", state->nextDiceAt.value_or("?")) << "no next free die in the tutorial";
    EXPECT_FALSE(state->serverTime.value_or("").empty()) << "the server time is now";
    EXPECT_EQ(0u, service->CurrentStep());
    ASSERT_TRUE(Engine::Prefs::HasKey(kSnapshot));
    DV::Model::GameStateResponse saved;
    ASSERT_TRUE(Engine::Json::Read(Engine::Prefs::GetString(kSnapshot), saved));
    EXPECT_EQ(state->boardId, saved.boardId);
    EXPECT_EQ(state->serverTime, saved.serverTime);
    EXPECT_TRUE(DV::ServerMediation::IFTUEConfigSource::IsFTUEID(state->boardId.value_or("")));
}

// Each step answers its own action once, in order; an action the current step does not answer, or one
// after the last step, gets nothing (logged); a later start resumes at the step reached.
TEST_F(TutorialService, StepsAnswerInOrderAndALaterStartResumes) {
    const auto state = NewState();
    ASSERT_TRUE(state);
    Apply(*state);
    DV::Model::Ref<DV::Model::UseCardResponse> card = std::make_shared<DV::Model::UseCardResponse>();
    service->MockUseCard([&](auto answer) { card = answer; });
    EXPECT_EQ(nullptr, card) << "the first step answers a move, not a card";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("UseCard is not what tutorial step 0 answers"));
    EXPECT_EQ(0u, service->CurrentStep());

    const auto first = Move();
    ASSERT_TRUE(first);
    EXPECT_EQ(1, first->turn);
    EXPECT_EQ(5, first->playerAtTile);
    first->playerAtTile = 99;  // the caller's copy, not the authored answer
    EXPECT_EQ(1u, service->CurrentStep());
    EXPECT_EQ(1, Engine::Prefs::GetInt(std::string(kSnapshot) + "_step"));
    DV::Model::GameStateResponse saved;
    ASSERT_TRUE(Engine::Json::Read(Engine::Prefs::GetString(kSnapshot), saved));
    EXPECT_EQ(1, saved.turn) << "the snapshot follows the applied answer";
    EXPECT_EQ(5, saved.playerAtTile);

    // Another start on this device resumes: the same state, the step reached, not a fresh tutorial.
    Engine::Object::DestroyImmediate(service->GetGameObject());
    service = FTUEMediationService::Instance();
    service->InitializeService(nullptr);
    DV::ServerMediation::ConfigMediationService::Instance()->SetFTUEConfigSource(service);
    const auto resumed = NewState();
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(service->FTUEStartedJustNow());
    EXPECT_EQ(1u, service->CurrentStep());
    EXPECT_EQ(1, resumed->turn);
    EXPECT_EQ(5, resumed->playerAtTile);
    Apply(*resumed);
    EXPECT_TRUE(logs.Sink().Contains("FTUEMediationService: the tutorial resumes at step 1"));

    const auto second = Move();
    ASSERT_TRUE(second);
    EXPECT_EQ(2, second->turn);
    EXPECT_EQ(10, second->playerAtTile);
    EXPECT_EQ(2u, service->CurrentStep());
    EXPECT_EQ(nullptr, Move()) << "no step is left";
    // Only the two deliberate wrong actions were errors.
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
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
}

}  // namespace
