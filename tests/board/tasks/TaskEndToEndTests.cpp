// The task claim over the whole client stack (core API, facade, real HTTPS on loopback) against the
// stand-in server's play mode, on the manual clock: a new player on the first board plays dice moves
// until the layer's task is complete; its slot turns into the claim view once the bar has filled; the
// claim button opens the info pop-up, collect sends "player/task-reward", the reward flies by its kind,
// the wallet refresh rebuilds the HUD and the layer's next task starts from 0. The client's own count of
// tasks done agrees with the server's progress.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tasks/TasksContent.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/HudContent.h"
#include "tests/board/support/BoardLoopback.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"

using namespace DV::ServerCom;
using namespace DV::ViewController;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

namespace {

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";

class TaskClaimEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Connect(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .newPlayer = true}));
        auto* facade = ServerComService::Instance();
        auto* configs = ConfigMediationService::Instance();

        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        RegisterTasksContent();
        RegisterHudContent();
        RegisterBlockerComponents();
        QRV::Audio::RegisterAudioContent();
        std::string error;
        for (const char* catalogue : {"ui/tasks/catalogue.json", "ui/hud/catalogue.json", "ui/blocker/catalogue.json",
                                      "ui/localization/catalogue.json", "rules/catalogue.json"}) {
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
        }
        bool ready = false;
        configs->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        facade->InitializeService(nullptr);
        // A new player: the server holds no state, the client creates it on the first board.
        ready = false;
        api->LoadGameState([] { ADD_FAILURE() << "the new player has a state"; }, [&] { api->CreateGameState([&] { ready = true; }); });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));
        ASSERT_EQ("board_01", State().CurrentBoardID.value_or(""));

        // The wallet HUD (with the reward flights) and the task HUD, as the client builds them.
        ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/hud/CurrencyHUD", &error))) << error;
        CurrencyController::Instance()->CustomStart();
        CurrencyController::Instance()->ShowUI();
        flightToken = MasterParticleAttractor::Instance()->OnPlayParticles.Add([this](int kind) { flights.push_back(kind); });
        TaskController::SetScreens(nullptr);
        tasks = BringUpTaskHud();
        ASSERT_TRUE(tasks);
        tasks->CustomAwake();
        tasks->CustomStart();
        tasks->ShowUI();
        ASSERT_TRUE(Run([&] { return !tasks->IsBusyOpeningOrClosing(); }, "the task HUD"));
    }
    void TearDown() override {
        if (TaskController::IsAlive()) TaskController::Instance()->Clean();
        if (MasterParticleAttractor::IsAlive()) MasterParticleAttractor::Instance()->OnPlayParticles.Remove(flightToken);
        Disconnect();
    }

    bool Run(const std::function<bool()>& condition, const char* what, double seconds = 10.0) {
        return player->RunUntil(condition, seconds, what, kFrame);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) {
            std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
            lines.push_back(request.method + " " + path);
        }
        return lines;
    }
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    static DV::Model::TaskLayerState* Layer(int index) {
        for (const auto& layer : *State().BoardTasksState->TaskLayersState) {
            if (layer->LayerIndex == index) return layer.get();
        }
        return nullptr;
    }
    // One dice move through the core API, then the wallet refresh the turn loop makes.
    void Move() {
        bool moved = false;
        api->NextMove(State().CurrentTurn, [&](DV::Model::Ref<DV::Model::BoardMoveInfo>) { moved = true; });
        ASSERT_TRUE(Run([&] { return moved; }, "the move"));
        CurrencyController::Instance()->Refresh();
    }
    // Claims layer 0 through the HUD's buttons; the claim view must show.
    void ClaimLayer0() {
        TaskUnique* slot = tasks->taskUniques[0].Get();
        ASSERT_TRUE(Run([slot] { return slot->isInClaimableView; }, "the claim view"));
        EXPECT_TRUE(slot->progressBarDone());
        server->ClearRequests();
        slot->taskViewClaim->btnClaim->Press();
        TaskInfoPopup* popup = tasks->taskInfoPopup.Get();
        ASSERT_TRUE(Run([popup] { return popup->CanBeClosed(); }, "the info pop-up"));
        ASSERT_TRUE(popup->btnCollect->IsBntEnable());
        EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "the pop-up frees the input";
        const int taskIndex = Layer(0)->TaskIndex;
        popup->btnCollect->button->Press();
        EXPECT_TRUE(ButtonProtectorController::Instance()->isProtecting()) << "input is blocked while the claim is out";
        ASSERT_TRUE(Run([taskIndex] { return Layer(0)->TaskIndex == taskIndex + 1; }, "the claim's answer"));
        EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
        ASSERT_EQ((std::vector<std::string>{"POST player/task-reward"}), Lines());
        EXPECT_EQ(R"({"layerIndex":0})", server->Requests()[0].body);
        ASSERT_TRUE(Run([popup] { return popup->IsClosed(); }, "the pop-up closes"));
    }

    TaskController* tasks = nullptr;
    std::vector<int> flights;
    Engine::EventToken flightToken = 0;
};

TEST_F(TaskClaimEndToEnd, MovesCompleteATaskAndItsClaimShowsTheNextTaskFromZero) {
    // The first board: three layers, 8 tasks; only layer 0 is open, at "roll the dice 3 times".
    TaskUnique* slot = tasks->taskUniques[0].Get();
    EXPECT_EQ("8", tasks->taskTrackBar->txtTotal->GetText());
    EXPECT_EQ("0 /", tasks->taskTrackBar->txtDone->GetText());
    EXPECT_TRUE(slot->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(tasks->taskUniques[1]->GetGameObject()->ActiveSelf()) << "locked layers show as well";
    EXPECT_FALSE(tasks->taskUniques[3]->GetGameObject()->ActiveSelf()) << "fewer layers than slots";
    EXPECT_FALSE(tasks->pendandtClaims);

    for (int move = 0; move < 3; ++move) ASSERT_NO_FATAL_FAILURE(Move());
    EXPECT_EQ(3, Layer(0)->Progress);
    EXPECT_EQ("3", slot->taskViewNormal->txtCurrent->GetText()) << "the wallet refresh rebuilt the HUD";
    EXPECT_TRUE(tasks->pendandtClaims);
    const int coins = State().CurrencyState->SoftCurrency;
    ASSERT_NO_FATAL_FAILURE(ClaimLayer0());
    EXPECT_EQ(coins + 500, State().CurrencyState->SoftCurrency);
    EXPECT_EQ((std::vector<int>{MasterParticleAttractor::Coins}), flights);
    // The next task: "collect 150 coins", from 0, in the normal view.
    EXPECT_EQ(1, slot->CurrentTaskState()->TaskIndex);
    EXPECT_FALSE(slot->CurrentTaskState()->NewlyActivated) << "shown, so cleared";
    EXPECT_FALSE(slot->isInClaimableView);
    EXPECT_EQ("0", slot->taskViewNormal->txtCurrent->GetText());
    EXPECT_EQ("150", slot->taskViewNormal->txtTotal->GetText());
    EXPECT_FLOAT_EQ(0.0f, slot->taskViewNormal->progressBar->progress());
    EXPECT_EQ("1 /", tasks->taskTrackBar->txtDone->GetText());
    // The client's count agrees with the server's progress.
    EXPECT_EQ(1, State().BoardTasksState->TasksCompleted);
    EXPECT_EQ(8, State().BoardTasksState->TasksTotal);
    EXPECT_NEAR(100.0 / 8.0, State().BoardTasksState->OverallProgress, 0.01);

    // Moves bring the coins; the dice reward (sent as type "dice") flies to the dice counter.
    for (int move = 0; move < 40 && !Layer(0)->IsClaimable(); ++move) ASSERT_NO_FATAL_FAILURE(Move());
    ASSERT_TRUE(Layer(0)->IsClaimable());
    flights.clear();
    const int dice = State().DiceAmount;
    ASSERT_NO_FATAL_FAILURE(ClaimLayer0());
    EXPECT_EQ(dice + 10, State().DiceAmount);
    EXPECT_EQ((std::vector<int>{MasterParticleAttractor::Dice}), flights);
    EXPECT_EQ(2, State().BoardTasksState->TasksCompleted);
    EXPECT_EQ("2 /", tasks->taskTrackBar->txtDone->GetText());
    EXPECT_NEAR(100.0 * 2.0 / 8.0, State().BoardTasksState->OverallProgress, 0.01);
}

}  // namespace
