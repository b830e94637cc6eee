// The show-once tips in the running client (its own set-up, headless, against the stand-in server):
// the raid lobby's tip asked at a stage below, at and above its package's minimum, with the stage the
// player's state gives; a tip shown opens the tips box, the taps page through it and close it, the
// key is saved on the device, a second request is refused, and so it is after the client restarts.

#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/Screen.h"
#include "src/tutorial/dialog/TutoralDialogSystem.h"
#include "src/tutorial/tips/TutorialService.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using DV::ServerMediation::TutorialService;

struct Stage {
    const char* name;
    int level;  // the player's stage (the board's position in the sequence, from 0)
    bool shown;
};

class TipsInTheClient : public ClientSetupTest, public ::testing::WithParamInterface<Stage> {
protected:
    // The fixture's player on the board of that stage with no task done.
    static void OnStage(boost::json::object& state, int level) {
        static const char* const skins[] = {"skin_city_01", "skin_city_02", "skin_city_03"};
        state["level"] = level;
        state["boardId"] = "board_0" + std::to_string(level + 1);
        state["currentSkinId"] = skins[level];
    }
    void PlayOneMove() {
        ASSERT_TRUE(StartGame({.moves = 1, .movePause = 0.5}));
        ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the move"));
        ASSERT_EQ(0, automatic->ExitCode());
    }
    // A finger's tap at the centre of the screen.
    void Tap() {
        const glm::vec2 centre{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
        Engine::Input::QueueMouseButton(0, true, centre);
        player->Step(ClientSetupTesting::kFrame);
        Engine::Input::QueueMouseButton(0, false, centre);
        player->Step(ClientSetupTesting::kFrame);
    }
};

TEST_P(TipsInTheClient, TheLobbysTipShowsOnceFromItsStage) {
    const Stage& c = GetParam();
    StartServer("gamestate.json", [&](boost::json::object& state) { OnStage(state, c.level); });
    ASSERT_NO_FATAL_FAILURE(PlayOneMove());
    ASSERT_EQ(c.level, State().CurrentStageID);
    TutorialService* tips = TutorialService::Instance();
    const auto* lobby = tips->collection().GetTutorialPackage("ft_lobby");
    ASSERT_TRUE(lobby);
    ASSERT_EQ(1, lobby->minBoardLevel) << "the table's stages are around this minimum";

    bool completed = false;
    EXPECT_EQ(c.shown, tips->TryShowTutorial("ft_lobby", [&] { completed = true; }));
    DV::Steps::TutoralDialogSystem* box = DV::Steps::TutoralDialogSystem::Instance();
    if (!c.shown) {
        player->RunFor(1.0, ClientSetupTesting::kFrame);
        EXPECT_FALSE(box->IsOpen());
        EXPECT_FALSE(completed);
        EXPECT_FALSE(Engine::Prefs::HasKey("tutorialState_1"));
        return;
    }
    ASSERT_TRUE(Run([&] { return box->IsOpen() && !box->writing() && !box->txProMessage->GetText().empty(); }, "the tip typed"));
    EXPECT_EQ(lobby->dialogPkg.messageKeys.size(), 2u);
    EXPECT_TRUE(box->holderExample->ActiveInHierarchy()) << "its sample picture";
    EXPECT_TRUE(logs.Sink().Contains("[TUTO] TryShowTutorial -> 1 > " + std::to_string(c.level)));
    // Not seen yet while it is open.
    EXPECT_FALSE(Engine::Prefs::HasKey("tutorialState_1"));
    for (int tap = 0; tap < 8 && !box->Done(); ++tap) {
        Tap();
        player->RunFor(0.5, ClientSetupTesting::kFrame);
    }
    ASSERT_TRUE(Run([&] { return box->Done() && completed; }, "the tip closed by the taps"));
    EXPECT_EQ(R"({"clearedTutos":["ft_lobby"],"IsDirty":true})", Engine::Prefs::GetString("tutorialState_1"));
    EXPECT_FALSE(tips->TryShowTutorial("ft_lobby")) << "seen";

    // The client restarts on the same device: the key is still there.
    ClientSetup::Clear();
    logs.Sink().Clear();
    std::string error;
    ASSERT_TRUE(ClientBoot::InstallClient(server->HostSetting(), dir + "/identity.key", &error, environment)) << error;
    ASSERT_NO_FATAL_FAILURE(PlayOneMove());
    EXPECT_TRUE(logs.Sink().Contains(R"([TUTO] LoadState -> tutorialState_1 = {"clearedTutos":["ft_lobby"],"IsDirty":true})"));
    EXPECT_FALSE(TutorialService::Instance()->TryShowTutorial("ft_lobby"));
    EXPECT_FALSE(DV::Steps::TutoralDialogSystem::Instance()->IsOpen());
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(Stages, TipsInTheClient,
                         ::testing::Values(Stage{"below", 0, false}, Stage{"atTheMinimum", 1, true}, Stage{"above", 2, true}),
                         [](const ::testing::TestParamInfo<Stage>& info) { return std::string(info.param.name); });

}  // namespace
