// The guides in the running client (its own set-up, headless, against the stand-in server): a player
// on the first board with no task done gets the new-board guide once the loading curtain has lifted;
// it is marked done on the device and does not run again at the next event; a done mark of an earlier
// version does not keep it from running, one of this version does.

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "src/raid/lobby/RaidPassController.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/ui/localization/LanguageService.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/gestures/Gestures.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/tips/TutorialService.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;

// The fixture's player moved to the first board with no task done.
void FirstBoardNoTaskDone(boost::json::object& state) {
    state["boardId"] = "board_01";
    state["level"] = 0;
    state["currentSkinId"] = "skin_city_01";
    for (auto& layer : state["boardTasks"].as_object()["taskLayersProgression"].as_array()) {
        layer.as_object()["status"] = 0;
        layer.as_object()["taskIndex"] = 0;
        layer.as_object()["progress"] = 0;
    }
}

class GuidesInTheClient : public ClientSetupTest {};

TEST_F(GuidesInTheClient, NewBoardGuideRunsAfterTheCurtainOnceThenIsDone) {
    StartServer("gamestate.json", FirstBoardNoTaskDone);
    StartGame({.moves = 2, .movePause = 0.5});
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    ASSERT_TRUE(Run([&] { return tutorial->m_GuidesManager() && tutorial->m_GuidesManager()->isRunning; }, "the guide"));
    DV::Steps::GuidesManager* guides = tutorial->m_GuidesManager();
    EXPECT_EQ("G_CapoIntroduction", guides->currentStepId);
    EXPECT_TRUE(logs.Sink().Contains("[GUIDES MANAGER] enter event stepG_CapoIntroduction in FTUE False BoardID: board_01"));
    // Its first sub-step (the whole-board camera) starts only once the curtain has lifted.
    auto* cameras = DV::Cameras::CameraController::Instance();
    bool cameraUnderCurtain = false, overview = false;
    ASSERT_TRUE(Run([&] {
        const bool curtain = TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress();
        if (guides->executorBeingWaited && curtain) cameraUnderCurtain = true;
        if (guides->executorBeingWaited == &guides->executorWaitTime) overview = true;
        return !guides->isRunning;
    }, "the guide's end"));
    (void)cameras;
    EXPECT_FALSE(cameraUnderCurtain);
    EXPECT_TRUE(overview);
    EXPECT_EQ(1, Engine::Prefs::GetInt("StepDone_G_CapoIntroduction_1"));
    EXPECT_TRUE(DV::Gestures::Gestures::gesturesEnabled);

    NotificationCenter::Instance().Notify("OnNewBoard", {std::string("G_CapoIntroduction")});
    EXPECT_FALSE(guides->isRunning) << "done: it does not run again";
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the moves"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));

    // The set-up started the tips with their packages and the device's (empty) seen keys.
    auto* tips = DV::ServerMediation::TutorialService::Instance();
    EXPECT_TRUE(tips->IsReady());
    EXPECT_TRUE(tips->collection().GetTutorialPackage("ft_lobby"));
    EXPECT_TRUE(logs.Sink().Contains("[TUTO] LoadState -> tutorialState_1 = "));
}

// The device's done marks at the start: none, an earlier version's (the guide runs again) and this
// version's (it does not run).
struct DoneMark {
    const char* name;
    const char* mark;
    bool runs;
};

class GuideDoneMarks : public ClientSetupTest, public ::testing::WithParamInterface<DoneMark> {};

TEST_P(GuideDoneMarks, OnlyThisVersionsMarkKeepsTheGuideFromRunning) {
    const DoneMark& c = GetParam();
    StartServer("gamestate.json", FirstBoardNoTaskDone);
    if (c.mark) Engine::Prefs::SetInt(c.mark, 1);
    StartGame({.moves = 1, .movePause = 0.5});
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    bool ran = false;
    ASSERT_TRUE(Run([&] {
        if (tutorial->m_GuidesManager() && tutorial->m_GuidesManager()->isRunning) ran = true;
        return automatic->IsFinished();
    }, "the move"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_TRUE(logs.Sink().Contains("[GUIDES MANAGER] enter event stepG_CapoIntroduction in FTUE False BoardID: board_01"));
    EXPECT_EQ(c.runs, ran);
    EXPECT_EQ(1, Engine::Prefs::GetInt("StepDone_G_CapoIntroduction_1")) << "done for this version";
    EXPECT_TRUE(DV::Gestures::Gestures::gesturesEnabled);
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(Marks, GuideDoneMarks,
                         ::testing::Values(DoneMark{"none", nullptr, true}, DoneMark{"earlierVersion", "StepDone_G_CapoIntroduction_0", true},
                                           DoneMark{"thisVersion", "StepDone_G_CapoIntroduction_1", false}),
                         [](const ::testing::TestParamInfo<DoneMark>& info) { return std::string(info.param.name); });

// The other three guides the game raises, each posted on its bus name on the first board: the
// narrator says its lines in the speech box, a finger's taps page through them, and it is done;
// another guide's event while it runs is dropped and leaves no mark.
struct RaisedGuide {
    const char* name;
    const char* event;
    const char* id;
    const char* otherEvent;  // another guide's, posted while this one runs: dropped
    const char* otherId;
    bool holdsTheRaid;  // the go-to-raid waits while the guide speaks
};

class RaisedGuides : public ClientSetupTest, public ::testing::WithParamInterface<RaisedGuide> {};

TEST_P(RaisedGuides, TheNarratorSaysTheGuidesLinesThenItIsDone) {
    const RaisedGuide& c = GetParam();
    StartServer("gamestate.json", FirstBoardNoTaskDone);
    StartGame({.moves = 1, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the move"));
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    DV::Steps::GuidesManager* guides = tutorial->m_GuidesManager();
    ASSERT_TRUE(guides);
    ASSERT_FALSE(guides->isRunning) << "the new-board guide is over";
    const DV::Steps::Guide_Step* step = tutorial->GuidesContainer().GetStep(c.id);
    ASSERT_TRUE(step);
    std::vector<std::string> lines;
    for (const auto& subStep : step->subSteps)
        if (const auto* dialog = dynamic_cast<const DV::Steps::SubStepDialog*>(subStep.get()))
            lines.insert(lines.end(), dialog->messageKeys.begin(), dialog->messageKeys.end());
    ASSERT_FALSE(lines.empty());

    NotificationCenter::Instance().Notify(c.event, {std::string(c.id)});
    ASSERT_TRUE(guides->isRunning);
    EXPECT_EQ(c.id, guides->currentStepId);
    NotificationCenter::Instance().Notify(c.otherEvent, {std::string(c.otherId)});
    EXPECT_EQ(c.id, guides->currentStepId) << "the running guide keeps its step";
    DV::Steps::Dialog* dialog = DV::Steps::Dialog::Instance();
    const glm::vec2 centre{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
    std::vector<std::string> shown;
    auto* raid = DV::ViewController::RaidPassController::Instance();
    ASSERT_TRUE(Run([&] {
        if (dialog->IsOpen() && !dialog->writing() && !dialog->txProMessage->GetText().empty()) {
            EXPECT_EQ(c.holdsTheRaid, raid->pauseGoToRaid);
            const std::string text = dialog->txProMessage->GetVisibleText();
            if (shown.empty() || shown.back() != text) shown.push_back(text);
            Engine::Input::QueueMouseButton(0, true, centre);
            player->Step(ClientSetupTesting::kFrame);
            Engine::Input::QueueMouseButton(0, false, centre);
        }
        return !guides->isRunning;
    }, "the guide's end"));
    std::vector<std::string> expected;
    for (const std::string& key : lines) expected.push_back(LanguageService::Instance()->GetMessageByKey(key));
    EXPECT_EQ(expected, shown);
    EXPECT_FALSE(raid->pauseGoToRaid);
    EXPECT_EQ(1, Engine::Prefs::GetInt(std::string("StepDone_") + c.id + "_" + step->version));
    EXPECT_FALSE(Engine::Prefs::HasKey(std::string("StepDone_") + c.otherId + "_1")) << "the dropped guide is not marked";
    EXPECT_TRUE(DV::Gestures::Gestures::gesturesEnabled);
    NotificationCenter::Instance().Notify(c.event, {std::string(c.id)});
    EXPECT_FALSE(guides->isRunning) << "done";
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(Events, RaisedGuides,
                         ::testing::Values(RaisedGuide{"firstCombat", "OnBattleBussiness", "G_FirstCombat", "OnGoToRaid", "G_FirstRaid", false},
                                           RaisedGuide{"firstTimeRaided", "OnRaided", "G_FirstTimeRaided", "OnBattleBussiness", "G_FirstCombat", false},
                                           RaisedGuide{"firstRaid", "OnGoToRaid", "G_FirstRaid", "OnRaided", "G_FirstTimeRaided", true}),
                         [](const ::testing::TestParamInfo<RaisedGuide>& info) { return std::string(info.param.name); });

}  // namespace
