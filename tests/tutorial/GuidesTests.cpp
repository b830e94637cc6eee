// The guides: a game event on the bus starts the guide of its id on the boards it lists, after the
// loading curtain, with board gestures off while it runs; a finished checkpoint guide is marked done
// per id and version and runs once; the tutorial, other boards, unknown ids, and a second event while a
// guide runs change nothing; the done rules apply to the guide that ran.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "src/tutorial/guides/GuidesManager.h"
#include "src/tutorial/steps/StepFile.h"

using namespace DV::Steps;

namespace {

struct Shell : ITutorialShell {
    bool curtain = false, gestures = true, protecting = false;
    bool CurtainInProgress() const override { return curtain; }
    bool CurtainFull() const override { return false; }
    void Protect() override { protecting = true; }
    void Unprotect() override { protecting = false; }
    bool IsProtecting() const override { return protecting; }
    void EnableGestures() override { gestures = true; }
    void DisableGestures() override { gestures = false; }
    double GameTime() const override { return Engine::Time::ScaledTime(); }
};

constexpr const char* kGuides = R"({"steps": [
  {"stepId": "G_CapoIntroduction", "version": "1", "boardsAvailable": ["board_01"], "checkpoint": true,
   "subSteps": [{"kind": "WaitTime", "name": "look", "seconds": 1.0}]},
  {"stepId": "G_FirstCombat", "version": "2", "boardsAvailable": ["board_01"], "checkpoint": true, "saveOnStartUp": true,
   "subSteps": [{"kind": "WaitTime", "name": "pause", "seconds": 1.0}]},
  {"stepId": "G_FirstRaid", "version": "1", "boardsAvailable": ["board_01"], "checkpoint": false,
   "subSteps": [{"kind": "WaitTime", "name": "pause", "seconds": 0.5}]},
  {"stepId": "G_FirstTimeRaided", "version": "1", "boardsAvailable": ["board_01"], "checkpoint": true, "subSteps": []}]})";

class Guides : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        Make(kGuides);
    }
    void Make(const char* json) {
        manager.reset();
        std::string error;
        ASSERT_TRUE(ReadGuideFile(boost::json::parse(json), container, &error)) << error;
        InterpreterNeighbours n;
        n.shell = &shell;
        GuidesManager::Context context;
        context.InFTUE = [this] { return inFTUE; };
        context.CurrentBoardID = [this] { return board; };
        manager = std::make_unique<GuidesManager>(container, n, context, host);
    }
    static void Post(const char* name, const char* id) { NotificationCenter::Instance().Notify(name, {std::string(id)}); }
    static int Mark(const char* key) { return Engine::Prefs::GetInt(key, 0); }
    void Seconds(double s) { player.RunFor(s); }

    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    Shell shell;
    bool inFTUE = false;
    std::string board = "board_01";
    Guide_StepContainer container;
    Engine::RoutineOwner host;
    std::unique_ptr<GuidesManager> manager;
};

// The new-board guide waits for the curtain, runs with gestures off, is marked done at its end and
// does not run again; a new version of it runs again.
TEST_F(Guides, NewBoardGuideRunsOnceAfterTheCurtainPerVersion) {
    shell.curtain = true;
    Post("OnNewBoard", "G_CapoIntroduction");
    EXPECT_TRUE(logs.Sink().Contains("[GUIDES MANAGER] enter event stepG_CapoIntroduction in FTUE False BoardID: board_01"));
    EXPECT_TRUE(manager->isRunning);
    EXPECT_FALSE(shell.gestures);
    Seconds(3.0);
    EXPECT_TRUE(manager->isRunning) << "its sub-steps wait for the curtain";
    EXPECT_EQ(0, Mark("StepDone_G_CapoIntroduction_1"));
    shell.curtain = false;
    Seconds(0.5);
    EXPECT_TRUE(manager->isRunning);
    Seconds(1.0);
    EXPECT_FALSE(manager->isRunning);
    EXPECT_TRUE(shell.gestures);
    EXPECT_EQ(1, Mark("StepDone_G_CapoIntroduction_1"));

    Post("OnNewBoard", "G_CapoIntroduction");
    EXPECT_FALSE(manager->isRunning) << "done";

    std::string json = kGuides;
    json.replace(json.find(R"("version": "1")"), 14, R"("version": "3")");
    Make(json.c_str());
    Post("OnNewBoard", "G_CapoIntroduction");
    EXPECT_TRUE(manager->isRunning) << "a new version runs again";
    Seconds(1.5);
    EXPECT_EQ(1, Mark("StepDone_G_CapoIntroduction_3"));
}

// Nothing runs during the tutorial, on a board the guide does not list, or for an id with no guide.
TEST_F(Guides, EventsThatStartNothing) {
    struct Case { bool ftue; const char* board; const char* id; };
    const Case cases[] = {{true, "board_01", "G_CapoIntroduction"}, {false, "board_02", "G_CapoIntroduction"},
                          {false, "board_01", "G_FirstNewCapo"}, {false, "", "G_CapoIntroduction"}};
    for (const Case& c : cases) {
        inFTUE = c.ftue;
        board = c.board;
        Post("OnNewBoard", c.id);
        EXPECT_FALSE(manager->isRunning) << c.board << " " << c.id;
        EXPECT_TRUE(shell.gestures);
    }
    EXPECT_TRUE(logs.Sink().Contains("[GUIDES MANAGER] enter event stepG_CapoIntroduction in FTUE True BoardID: board_01"));
    Seconds(2.0);
    EXPECT_EQ(0, Mark("StepDone_G_CapoIntroduction_1"));
}

// A guide that saves on start-up is marked when it starts (a game closed meanwhile does not run it
// again); one without checkpoint is never marked and runs at each event; one with no sub-steps ends
// at once unmarked.
TEST_F(Guides, DoneMarks) {
    Post("OnBattleBussiness", "G_FirstCombat");
    EXPECT_EQ(1, Mark("StepDone_G_FirstCombat_2")) << "marked at its start";
    Seconds(1.5);
    EXPECT_FALSE(manager->isRunning);

    for (int run = 0; run < 2; ++run) {
        Post("OnGoToRaid", "G_FirstRaid");
        EXPECT_TRUE(manager->isRunning) << run;
        Seconds(1.0);
        EXPECT_FALSE(manager->isRunning);
    }
    EXPECT_FALSE(Engine::Prefs::HasKey("StepDone_G_FirstRaid_1"));

    Post("OnRaided", "G_FirstTimeRaided");
    Seconds(0.1);
    EXPECT_FALSE(manager->isRunning);
    EXPECT_EQ(0, Mark("StepDone_G_FirstTimeRaided_1")) << "a guide with no sub-steps is not marked";
}

// A second event while a guide runs is dropped; the running guide's end marks the guide that ran.
TEST_F(Guides, ASecondEventDuringAGuideIsDropped) {
    Post("OnGoToRaid", "G_FirstRaid");
    ASSERT_TRUE(manager->isRunning);
    Post("OnNewBoard", "G_CapoIntroduction");
    EXPECT_EQ("G_FirstRaid", manager->currentStepId);
    Seconds(1.0);
    EXPECT_FALSE(manager->isRunning);
    EXPECT_EQ(0, Mark("StepDone_G_CapoIntroduction_1")) << "the dropped guide is not marked by the other's end";
    Post("OnNewBoard", "G_CapoIntroduction");
    EXPECT_TRUE(manager->isRunning) << "it runs at its next event";
}

// The manager listens to its seven names and Clear removes every subscription.
TEST_F(Guides, ClearRemovesTheSubscriptions) {
    const char* names[] = {"OnBattleBussiness", "OnNewBoard", "OnManageBussinesses", "OnDefeatBattle", "OnPub", "OnRaided", "OnGoToRaid"};
    std::vector<size_t> before;
    for (const char* name : names) before.push_back(NotificationCenter::Instance().HandlerCount(name));
    manager->Clear();
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(before[i] - 1, NotificationCenter::Instance().HandlerCount(names[i])) << names[i];
    Post("OnNewBoard", "G_CapoIntroduction");
    EXPECT_FALSE(manager->isRunning);
}

// A guide whose sub-step meets an authoring fault ends unmarked with nothing left blocked.
TEST_F(Guides, AFaultEndsTheGuideCleanly) {
    Make(R"({"steps": [{"stepId": "G_CapoIntroduction", "version": "1", "boardsAvailable": ["board_01"], "checkpoint": true,
             "subSteps": [{"kind": "Dialog", "name": "talk", "messageKeys": ["k"]}]}]})");
    Post("OnNewBoard", "G_CapoIntroduction");
    Seconds(0.1);
    EXPECT_FALSE(manager->isRunning);
    EXPECT_TRUE(shell.gestures);
    EXPECT_EQ(0, Mark("StepDone_G_CapoIntroduction_1"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[GUIDES MANAGER] the guide G_CapoIntroduction stops at \"talk\""));
}

}  // namespace
