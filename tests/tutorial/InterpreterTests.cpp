// The step interpreter and its executors over recording neighbours: sub-steps run in order, each
// until its executor is done; variations, the curtain wait, gestures, the input blocker's pairing,
// authoring faults that end the run cleanly, a restart after a soft reset; the HUD groups, the
// interaction modes and every wait-for condition completing when its owner's flag changes.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "src/tutorial/interpreter/Steps_Interpreter.h"
#include "src/tutorial/steps/StepFile.h"

using namespace DV::Steps;

namespace {

// All the fakes write into one shared list, so a test can check the order of calls across
// different neighbours and not only within one of them.
struct Recorder {
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

// Protect and Unprotect go into the call list, but gestures only change a flag, so the exact call
// lists in the tests do not have to mention them.
struct FakeShell : ITutorialShell {
    Recorder& r;
    explicit FakeShell(Recorder& recorder) : r(recorder) {}
    bool curtain = false, full = false, protecting = false, gestures = true;
    int doubleProtects = 0;
    bool CurtainInProgress() const override { return curtain; }
    bool CurtainFull() const override { return full; }
    void Protect() override {
        // A Protect that arrives while the blocker is already on is counted before the flag is
        // set. The ordered-run test expects this count to stay 0.
        if (protecting) ++doubleProtects;
        protecting = true;
        r.Add("Protect");
    }
    void Unprotect() override { protecting = false; r.Add("Unprotect"); }
    bool IsProtecting() const override { return protecting; }
    void EnableGestures() override { gestures = true; }
    void DisableGestures() override { gestures = false; }
    // Scaled time is returned on purpose: the wait-time test sets the scale to 0 and expects the
    // pause to stand still.
    double GameTime() const override { return Engine::Time::ScaledTime(); }
};

// Calls become short strings that tests compare as whole lists. Only the currency, task and menu
// group toggles also update a flag, which the interpreter can read back through the matching Shown
// query.
struct FakeHud : ITutorialHud {
    Recorder& r;
    explicit FakeHud(Recorder& recorder) : r(recorder) {}
    bool currencyShown = true, tasksShown = true, menuShown = true, busy = false;
    // The switch's name and its state make one entry, for example "BtnDice off". The
    // interaction-mode test relies on that ending when it builds its list of switched-on entries.
    void B(const char* name, bool v) { r.Add(std::string(name) + (v ? " on" : " off")); }
    bool CurrencyShown() const override { return currencyShown; }
    void ToggleShowUI(bool s) override { currencyShown = s; B("ToggleShowUI", s); }
    void ToggleShowSC(bool s) override { B("ToggleShowSC", s); }
    void ToggleShowHC(bool s) override { B("ToggleShowHC", s); }
    void ToggleShowHCShortcut(bool s) override { B("ToggleShowHCShortcut", s); }
    void ToggleShowSettings(bool s) override { B("ToggleShowSettings", s); }
    // Several panels have a switch for all their buttons, so the recorded name carries the panel
    // in front to keep the entries apart.
    void Currency_SetInteraction_AllBtns(bool a) override { B("Currency.AllBtns", a); }
    void SetInteraction_BtnAddSc(bool a) override { B("BtnAddSc", a); }
    void SetInteraction_BtnAddHc(bool a) override { B("BtnAddHc", a); }
    bool TasksShown() const override { return tasksShown; }
    void ShowAllTaskUI(bool s) override { tasksShown = s; B("ShowAllTaskUI", s); }
    void ShowProfile(bool s) override { B("ShowProfile", s); }
    void ShowBar(bool s) override { B("ShowBar", s); }
    void ShowTasksContianer(bool s) override { B("ShowTasksContianer", s); }
    void Task_SetInteraction_AllBtns(bool a) override { B("Task.AllBtns", a); }
    bool MenuShown() const override { return menuShown; }
    void ToogleShowMenu(bool s) override { menuShown = s; B("ToogleShowMenu", s); }
    void ToogleShowBoard(bool s) override { B("ToogleShowBoard", s); }
    void ToogleShowStore(bool s) override { B("ToogleShowStore", s); }
    void ToogleShowCapos(bool s) override { B("ToogleShowCapos", s); }
    void ToogleShowLocked(bool s) override { B("ToogleShowLocked", s); }
    void SetInteraction_AllMenuBtns(bool a) override { B("Menu.AllBtns", a); }
    void SetInteraction_BtnMenuStore(bool a) override { B("BtnMenuStore", a); }
    void SetInteraction_BtnMenuCapo(bool a) override { B("BtnMenuCapo", a); }
    void SetInteraction_BtnMenuBoard(bool a) override { B("BtnMenuBoard", a); }
    void Dice_ShowUI() override { r.Add("Dice.ShowUI"); }
    void Dice_HideUI() override { r.Add("Dice.HideUI"); }
    void ShowTimer() override { r.Add("ShowTimer"); }
    void HideTimer() override { r.Add("HideTimer"); }
    void SetInteraction_BtnDice(bool a) override { B("BtnDice", a); }
    void Housings_SetInteraction_AllBtns(bool a) override { B("Housings.AllBtns", a); }
    void BoardCompleted_SetInteraction_AllBtns(bool a) override { B("BoardCompleted.AllBtns", a); }
    void SetInteraction_BossFight(bool a) override { B("BossFight", a); }
    void Show_BossFightUI(bool s) override { B("Show_BossFightUI", s); }
    // The list of views is ignored and one flag answers for all of them, so a test can hold a show
    // or hide sub-step open with a single assignment.
    bool AnyViewBusy(const std::vector<UI>&) const override { return busy; }
};

// The entry holds the speaker and the number of message keys, so two lines by Kevin give "Dialog
// Kevin 2". Log does not reset done; a test that opens several dialogs has to do it.
struct FakeDialog : ITutorialDialog {
    Recorder& r;
    explicit FakeDialog(Recorder& recorder) : r(recorder) {}
    bool done = false;
    void Log(PositionDialog, const std::vector<std::string>& keys, const std::string& who) override {
        r.Add("Dialog " + who + " " + std::to_string(keys.size()));
    }
    bool Done() const override { return done; }
};

struct FakeHighlight : ITutorialHighlight {
    Recorder& r;
    explicit FakeHighlight(Recorder& recorder) : r(recorder) {}
    bool inProgress = false, clicked = false;
    // An element of none is refused with false and leaves no entry, which is the situation the
    // authoring-fault test sets up with its second script.
    bool Focus(UIElement e, IndicatorMode, bool, bool, bool) override {
        if (e == UIElement::none) return false;
        inProgress = true;
        r.Add("Focus");
        return true;
    }
    bool FocusTimed(UIElement, IndicatorMode, float, bool, bool) override { inProgress = true; r.Add("FocusTimed"); return true; }
    void Defocus() override { inProgress = false; r.Add("Defocus"); }
    bool InProgress() const override { return inProgress; }
    // The click flag and inProgress are independent here, so a test that imitates a press has to
    // set both.
    bool elementClicked() const override { return clicked; }
    void SetDestinationData(glm::vec3, glm::vec3) override { r.Add("SetDestinationData"); }
    bool FocusTarget(Engine::Component*, IndicatorMode, float, bool, bool) override { r.Add("FocusTarget"); return true; }
};

// Only the auxiliary number is recorded, which lets a script mark its steps with "Camera 1",
// "Camera 2" and so on.
struct FakeCameras : ITutorialCameras {
    Recorder& r;
    explicit FakeCameras(Recorder& recorder) : r(recorder) {}
    bool blending = false;
    void EnableCamFTUE(CamType, int aux) override { r.Add("Camera " + std::to_string(aux)); }
    bool camInTransition() const override { return blending; }
};

// Stands in for the service that owns the current step id. It looks steps up in the fixture's
// container, so Load must set the pointer before a step can complete.
struct FakeProgress : ITutorialProgress {
    std::string current;
    const FTUE_StepContainer* steps = nullptr;
    std::vector<std::string> completed;
    std::string CurrentStepID() const override { return current; }
    void StepComplete(std::function<void(const std::string&)> completion) override {
        // The id is stored before it moves on, and it is the service's id: when a variation ran in
        // place of step s, the entry is still s.
        completed.push_back(current);
        const FTUE_Step* step = steps->GetStep(current);
        // An id that is not in the container and a last step both leave the current id empty.
        current = step ? step->nextStepId : std::string();
        // The completion runs inside this call, so the next step can begin in the same frame; an
        // empty id tells the interpreter that there is none. The conditional yields a copy of the
        // id, so a nested completion that changes current does not alter the argument.
        completion(step && !step->nextStepId.empty() ? current : std::string());
    }
};

// The seven HUD interaction switches, in their order.
const std::vector<std::string> kAllSwitchesOff{"BtnDice off", "Currency.AllBtns off", "Housings.AllBtns off", "Task.AllBtns off",
                                               "Menu.AllBtns off", "BoardCompleted.AllBtns off", "BossFight off"};
// The authoring-fault test expects these as the last seven calls of a stopped run.
const std::vector<std::string> kAllSwitchesOn{"BtnDice on", "Currency.AllBtns on", "Housings.AllBtns on", "Task.AllBtns on",
                                              "Menu.AllBtns on", "BoardCompleted.AllBtns on", "BossFight on"};

// The recorder is declared before the fakes because they hold references to it. The interpreter
// comes last and is therefore destroyed first, while the container, host and neighbours it was
// given still exist. Tests fill in the probes, call Load, and then RunTaken.
class Interpreter : public ::testing::Test {
protected:
    // Runs the interpreter, which first turns the HUD's buttons off (checked and left out of the calls).
    void RunTaken() {
        const size_t before = rec.calls.size();
        interpreter->Run();
        // The iterator is taken after Run, because the calls added by Run may have moved the
        // vector's storage.
        const auto from = rec.calls.begin() + static_cast<long>(before);
        // Guards the range below from reading past the end. A fatal assertion in a helper leaves
        // only the helper, so the test body would still go on.
        ASSERT_GE(rec.calls.size(), before + kAllSwitchesOff.size());
        EXPECT_EQ(kAllSwitchesOff, std::vector<std::string>(from, from + static_cast<long>(kAllSwitchesOff.size())))
            << "the HUD's buttons are off before the first step";
        // Removing the seven opening entries leaves just what the steps themselves caused, so
        // tests can compare the list directly.
        rec.calls.erase(from, from + static_cast<long>(kAllSwitchesOff.size()));
    }
    // Builds a new interpreter from a script, replacing the previous one. The fakes keep their
    // state and recorded calls, so tests that load several scripts in a loop reset what matters to
    // them.
    void Load(const std::string& json) {
        std::string error;
        StepFile file;
        ASSERT_TRUE(ReadStepFileText(json, file, &error)) << error;
        // The steps move into the fixture because the file object is local, while the progress
        // fake keeps a pointer to the container.
        container = std::move(file.container);
        progress.steps = &container;
        progress.current = file.initialStepId;
        InterpreterNeighbours n;
        n.progress = &progress;
        n.shell = &shell;
        n.hud = &hud;
        n.dialog = &dialog;
        n.highlight = &highlight;
        n.cameras = &cameras;
        // The probes are copied at this point, so one assigned after Load does not reach the
        // interpreter. Probes that capture locals by reference still see later changes to those
        // locals.
        n.probes = probes;
        // The assignment builds the new interpreter first and then destroys the old one; both are
        // given the same host.
        interpreter = std::make_unique<Steps_Interpreter>(container, n, host);
    }
    void Frames(int count) { player.StepFrames(count); }

    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    Recorder rec;
    FakeShell shell{rec};
    FakeHud hud{rec};
    FakeDialog dialog{rec};
    FakeHighlight highlight{rec};
    FakeCameras cameras{rec};
    FakeProgress progress;
    WaitForProbes probes;
    FTUE_StepContainer container;
    Engine::RoutineOwner host;
    std::unique_ptr<Steps_Interpreter> interpreter;
};

// The chain of a dice step: blocked, only the dice, the dice highlighted until pressed, the move, a
// dialog; each sub-step starts only when the one before is done, and the blocker never goes on twice.
TEST_F(Interpreter, RunsSubStepsInOrderUntilTheLastStep) {
    // Two separate flags let the test hold the chain first at the start of the move and then at
    // its end.
    bool moving = false, moved = false;
    probes.onPlayerMove = [&] { return moving; };
    probes.MovementDone = [&] { return moved; };
    Load(R"({"initialStepId": "a", "steps": [
      {"stepId": "a", "nextStepId": "b", "subSteps": [
        {"kind": "InteractionUI", "name": "block", "interactionMode": "BlockAllInteractions", "protectOnComplete": true},
        {"kind": "InteractionUI", "name": "dice", "interactionMode": "InteractOnlyWith", "ui": "Dice"},
        {"kind": "HighlightUI", "name": "hl", "highlight": true, "uiToHighlight": "Dice", "indicatorMode": "down",
         "waitUntiFocusedElementClicked": true, "unprotectOnStart": true},
        {"kind": "WaitFor", "name": "roll", "waitFor": "DiceRoll"},
        {"kind": "WaitFor", "name": "move", "waitFor": "PlayerMove", "unprotectOnStart": true}]},
      {"stepId": "b", "subSteps": [
        {"kind": "Dialog", "name": "talk", "messageKeys": ["k1", "k2"], "position": "Down", "characterName": "Kevin"}]}]})");
    // The curtain is closed before the run starts, so the first sub-step has to wait although the
    // interpreter already counts as running.
    shell.curtain = true;
    RunTaken();
    EXPECT_TRUE(interpreter->isRunning);
    EXPECT_FALSE(shell.gestures) << "gestures are off while the tutorial runs";
    Frames(3);
    EXPECT_TRUE(rec.calls.empty()) << "nothing runs under the curtain";
    shell.curtain = false;
    // One frame is enough for the first two sub-steps, which finish at once, and for the third to
    // put up the highlight, where the chain stops.
    Frames(1);
    EXPECT_TRUE(logs.Sink().Contains("##### STEP: a  SubSteps: 5."));
    EXPECT_TRUE(logs.Sink().Contains("##### a : Highlight Dice"));
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ("Protect", rec.calls.front());
    // The highlight sub-step also releases the blocker on start. The check accepts that release
    // either before or after the focus.
    EXPECT_EQ("Focus", rec.calls.back() == "Unprotect" ? rec.calls[rec.calls.size() - 2] : rec.calls.back());
    Frames(5);
    EXPECT_TRUE(progress.completed.empty()) << "waits for the press on the highlighted element";
    // These three changes meet the highlight and the dice-roll wait together, which leaves the
    // chain at the move's end, still held by moved.
    highlight.clicked = true;
    highlight.inProgress = false;
    moving = true;
    Frames(2);
    EXPECT_TRUE(progress.completed.empty()) << "waits for the move's end";
    moved = true;
    // Step a finishes and step b opens its dialog within these two frames, so the dialog is the
    // latest call.
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"a"}), progress.completed);
    EXPECT_EQ("Dialog Kevin 2", rec.calls.back());
    EXPECT_TRUE(interpreter->isRunning);
    dialog.done = true;
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), progress.completed);
    EXPECT_TRUE(logs.Sink().Contains("##### FTUE END."));
    EXPECT_FALSE(interpreter->isRunning);
    EXPECT_TRUE(shell.gestures);
    EXPECT_EQ(0, shell.doubleProtects);
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// The first step run after launch runs its variation; the same step reached later runs its own.
TEST_F(Interpreter, TheFirstStepAfterLaunchRunsItsVariation) {
    // The probe reports a move once per release: with 1 it returns true and counts down to 0, and
    // the next query returns false. At 0 the first half of the test stops the count from going
    // negative.
    int releases = 0;
    probes.onPlayerMove = [&] { return releases > 0 && releases-- > 0; };
    Load(R"({"initialStepId": "s", "steps": [
      {"stepId": "s", "hasVariation": true, "stepId_Variation": "s_v", "nextStepId": "t",
       "subSteps": [{"kind": "Cameras", "name": "own", "auxInt": 1}]},
      {"stepId": "t", "nextStepId": "s", "subSteps": [{"kind": "Cameras", "name": "t", "auxInt": 3},
                                                      {"kind": "WaitFor", "name": "hold", "waitFor": "DiceRoll"}]},
      {"stepId": "s_v", "subSteps": [{"kind": "Cameras", "name": "variation", "auxInt": 2}]}]})");
    RunTaken();
    Frames(1);
    // The variation and the following step both run in this one frame. The script gives s_v no
    // next step, so the way on to t comes from the replaced step s.
    EXPECT_EQ((std::vector<std::string>{"Camera 2", "Camera 3"}), rec.calls);
    EXPECT_EQ((std::vector<std::string>{"s"}), progress.completed) << "the service completes the replaced step";
    releases = 1;
    // The single release lets t finish, s runs its own camera 1, and t is reached again and holds
    // there because the probe is used up.
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"Camera 2", "Camera 3", "Camera 1", "Camera 3"}), rec.calls) << "later, its own sub-steps";
}

TEST_F(Interpreter, AWaitTimeFollowsGameTime) {
    Load(R"({"initialStepId": "w", "steps": [{"stepId": "w", "subSteps": [
      {"kind": "WaitTime", "name": "zero", "seconds": 0}, {"kind": "WaitTime", "name": "one", "seconds": 1}]}]})");
    // The scale is set before the run, so no game time passes from the first check on.
    Engine::Time::SetTimeScale(0.0f);
    RunTaken();
    Frames(120);
    EXPECT_TRUE(interpreter->isRunning) << "time stands still at scale 0";
    // The second pause is logged only after the first has ended. That happens with the clock
    // standing still, so an elapsed time equal to the requested one, 0 of 0, is enough.
    EXPECT_TRUE(logs.Sink().Contains("##### w : Wait 1 seconds")) << "the 0-second pause ended at its first check";
    Engine::Time::SetTimeScale(1.0f);
    // The frames continue with time running again, and the same one-second pause now comes to its
    // end.
    Frames(90);
    EXPECT_FALSE(interpreter->isRunning);
}

// Authoring faults end the run: logged, the blocker released, gestures and the HUD's buttons back,
// nothing waits forever.
TEST_F(Interpreter, AnAuthoringFaultEndsTheRunCleanly) {
    // The scripts fail in different places: the initial id has no step, the highlight names no
    // element, the combat wait has no probe set in this test, and the last asks for a specific
    // routine although Load passes only progress, shell, HUD, dialog, highlight, cameras and
    // probes.
    const char* cases[] = {
        R"({"initialStepId": "nowhere", "steps": []})",
        R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [
            {"kind": "InteractionUI", "name": "block", "interactionMode": "BlockAllInteractions", "protectOnComplete": true},
            {"kind": "HighlightUI", "name": "hl", "highlight": true, "uiToHighlight": "none"}]}]})",
        R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [
            {"kind": "InteractionUI", "name": "block", "interactionMode": "BlockAllInteractions", "protectOnComplete": true},
            {"kind": "WaitFor", "name": "battle", "waitFor": "CombatEnd"}]}]})",
        R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [
            {"kind": "SpecificRoutines", "name": "r", "routine": "AddCaposToGS"}]}]})",
    };
    for (const char* json : cases) {
        Load(json);
        RunTaken();
        Frames(2);
        EXPECT_FALSE(interpreter->isRunning) << json;
        // The second and third scripts switch the blocker on just before the fault, so for them
        // this shows that it was released again.
        EXPECT_FALSE(shell.protecting) << json;
        EXPECT_TRUE(shell.gestures) << json;
        ASSERT_GE(rec.calls.size(), kAllSwitchesOn.size()) << json;
        // The comparison takes the last seven calls, so whatever the script did before its fault
        // does not matter, only that the switches come on at the end.
        EXPECT_EQ(kAllSwitchesOn, std::vector<std::string>(rec.calls.end() - static_cast<long>(kAllSwitchesOn.size()), rec.calls.end()))
            << "the HUD's buttons come back: " << json;
        // Cleared so that the next script's final calls are not mixed with these.
        rec.calls.clear();
        EXPECT_TRUE(logs.Sink().ContainsSubstring("[TUTO] the tutorial stops: ")) << json;
    }
}

// After a soft reset the run starts again at the service's current step; the old routine is gone.
TEST_F(Interpreter, ARestartRunsTheCurrentStepAgain) {
    Load(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [
      {"kind": "Dialog", "name": "talk", "messageKeys": ["k"]}]}]})");
    RunTaken();
    Frames(1);
    // The dialog is still open at this point, so the first routine is in the middle of its
    // sub-step when the run starts again.
    interpreter->Restart();
    Frames(1);
    // The script names no character, and the entry shows the default, Smiley. Counting only this
    // entry leaves out the HUD calls that a new run adds.
    EXPECT_EQ(2, std::count(rec.calls.begin(), rec.calls.end(), "Dialog Smiley 1"));
    dialog.done = true;
    Frames(1);
    // Had the old routine survived, both would have seen the dialog end and the step would have
    // been completed twice.
    EXPECT_EQ(1u, progress.completed.size()) << "one routine completes the step, not two";
}

// Show or hide: the flagged elements follow the behaviour, the others the opposite; the group all
// touches the four HUD groups and never the boss panel; a hidden group comes back with Show.
TEST_F(Interpreter, ShowHideGroups) {
    // Each case pairs one behaviour with the exact calls it causes. Showing only SC gives SC on,
    // the other three currency parts off, and then the group itself on; hiding only the store
    // turns the other menu parts on without touching the group.
    struct Case { const char* behaviour; std::vector<std::string> expected; };
    const Case cases[] = {
        {R"({"ui": "currencies", "behavior": "Show", "CurrencyUI_SC": true})",
         {"ToggleShowSC on", "ToggleShowHC off", "ToggleShowHCShortcut off", "ToggleShowSettings off", "ToggleShowUI on"}},
        {R"({"ui": "currencies", "behavior": "Hide", "CurrencyUI_All": true})", {"ToggleShowUI off"}},
        {R"({"ui": "menu", "behavior": "Hide", "MenuUI_Store": true})",
         {"ToogleShowBoard on", "ToogleShowStore off", "ToogleShowCapos on", "ToogleShowLocked on"}},
        {R"({"ui": "tasks", "behavior": "Show", "TaskUI_Profile": true})",
         {"ShowProfile on", "ShowBar off", "ShowTasksContianer off", "ShowAllTaskUI on"}},
        {R"({"ui": "dicesLocal", "behavior": "Show", "DiceUI_Dice": true})", {"Dice.ShowUI", "HideTimer"}},
        {R"({"ui": "dicesLocal", "behavior": "Hide", "DiceUI_All": true})", {"Dice.HideUI"}},
        {R"({"ui": "bossFight", "behavior": "Hide", "BossFightUI_All": true})", {"Show_BossFightUI off"}},
        {R"({"ui": "ads", "behavior": "Show", "AdsUI_All": true})", {}},
        {R"({"ui": "all", "behavior": "Hide", "CurrencyUI_All": true, "TaskUI_All": true, "MenuUI_All": true, "DiceUI_All": true,
             "BossFightUI_All": true})",
         {"ToggleShowUI off", "ShowAllTaskUI off", "ToogleShowMenu off", "Dice.HideUI"}},
    };
    for (const Case& c : cases) {
        // The three groups start hidden, so the Show cases must also bring the whole group back,
        // as the closing "ToggleShowUI on" and "ShowAllTaskUI on" entries show.
        hud.currencyShown = hud.tasksShown = hud.menuShown = false;
        rec.calls.clear();
        Load(std::string(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "ShowHideUI", "name": "s", "uiBehaviors": [)") +
             c.behaviour + "]}]}]}");
        RunTaken();
        // No frame has been stepped, so the calls compared here were all made within Run itself.
        EXPECT_EQ(c.expected, rec.calls) << c.behaviour;
    }
    // Done only once no touched view is busy, then the blocker goes on when asked.
    hud.busy = true;
    // The menu is shown while the HUD reports itself busy, so the calls are made but the sub-step
    // must stay open.
    Load(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "ShowHideUI", "name": "s", "protectOnComplete": true,
      "uiBehaviors": [{"ui": "menu", "behavior": "Show", "MenuUI_All": true}]}]}]})");
    RunTaken();
    Frames(2);
    EXPECT_TRUE(interpreter->isRunning);
    hud.busy = false;
    Frames(1);
    EXPECT_FALSE(interpreter->isRunning);
    // A run that ends normally leaves the blocker as its last sub-step set it, unlike a run
    // stopped by a fault, which releases it.
    EXPECT_TRUE(shell.protecting);
}

TEST_F(Interpreter, InteractionModes) {
    const std::vector<std::string> allOff{"BtnDice off", "Currency.AllBtns off", "Housings.AllBtns off", "Task.AllBtns off",
                                          "Menu.AllBtns off", "BoardCompleted.AllBtns off", "BossFight off"};
    std::vector<std::string> allOn;
    // Each entry is taken by value and its last three letters are replaced, so "BtnDice off"
    // becomes "BtnDice on" and the order of the switches stays the same.
    for (std::string s : allOff) allOn.push_back(s.replace(s.size() - 3, 3, "on"));
    std::vector<std::string> blockProtected{"Protect"};
    // The blocker goes on before the switches go off, and comparing whole lists checks that order
    // too.
    blockProtected.insert(blockProtected.end(), allOff.begin(), allOff.end());
    struct Case { const char* fields; std::vector<std::string> expected; };
    // Blocking heeds protectOnComplete, while the reset row asks for it and gets no Protect.
    // InteractOnlyWith turns on its one switch and sends no off calls, so it counts on the others
    // being off already. The last two elements have no switch and change nothing.
    const Case cases[] = {
        {R"("interactionMode": "BlockAllInteractions", "protectOnComplete": true)", blockProtected},
        {R"("interactionMode": "BlockAllInteractions")", allOff},
        {R"("interactionMode": "ResetAllInteraction", "protectOnComplete": true)", allOff},
        {R"("interactionMode": "AllowAllInteractions")", allOn},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Dice")", {"BtnDice on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "SC_Shortcut")", {"BtnAddSc on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "HC_Shortcut")", {"BtnAddHc on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Task")", {"Task.AllBtns on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Menu_Store")", {"BtnMenuStore on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Menu_Capos")", {"BtnMenuCapo on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Menu_Board")", {"BtnMenuBoard on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "HousingUpgradeBtns")", {"Housings.AllBtns on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Fees")", {"BoardCompleted.AllBtns on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "BossFightUI")", {"BossFight on"}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "Tickets")", {}},
        {R"("interactionMode": "InteractOnlyWith", "ui": "BusinessManagerRetire")", {}},
    };
    for (const Case& c : cases) {
        rec.calls.clear();
        // The first case leaves the blocker on, so it is cleared here to start each row from the
        // same state.
        shell.protecting = false;
        Load(std::string(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "InteractionUI", "name": "i", )") + c.fields +
             "}]}]}");
        RunTaken();
        EXPECT_EQ(c.expected, rec.calls) << c.fields;
        // The run is over without a single frame stepped, so these modes finish inside Run.
        EXPECT_FALSE(interpreter->isRunning) << "done at once: " << c.fields;
    }
}

// Every condition completes when its owner's flag changes, with the blocker switched on by the rows
// that protect, and one more frame where the row asks for it.
TEST_F(Interpreter, EveryWaitForCompletesWhenItsFlagChanges) {
    // One flag and one number drive most of the probes. The probes capture them by reference, so
    // the copies that Load makes still follow every change made here.
    bool flag = false;
    int number = 0;
    auto on = [&] { return flag; };
    // For conditions that end when their owner's value turns false: such a probe reads true until
    // the flag is set.
    auto off = [&] { return !flag; };
    probes.MovementDone = on;
    probes.onPlayerMove = on;
    probes.taskInfoPopUpIsClosed = off;
    probes.upgradingAHousing = on;
    probes.IsUpgradePopupOpen = on;
    probes.doneAnim = on;
    probes.goingToNextBoard = on;
    probes.IsVisibleBtnNextBoard = on;
    probes.CapoUnlockDone = on;
    probes.CapoCollectionIsOpen = off;
    probes.RaidResultsIsOpen = on;
    probes.RaidResultsDoneWithVisuals = on;
    probes.busyLoading = off;
    probes.CombatEnd = on;
    probes.FinishLastTurn = on;
    // The script asks for a count of 3, so these waits hold at 0 and are met when setFlag raises
    // the number to 3.
    probes.CaposToSelect = [&] { return number; };
    probes.PlayerCaposInArena = [&] { return number; };
    // The flag alone is not enough; the id must match the capoId in the script, which shows that
    // the interpreter passes it on.
    probes.WaitForCapoInArena = [&](const std::string& id) { return flag && id == "capo_07"; };
    probes.OnRunningCardsSteps = off;
    probes.DisplayingRewardShard = off;
    probes.ReclaimButtonShowed = on;
    int refreshes = 0;
    probes.RefreshTasks = [&] { ++refreshes; };
    probes.pendandtClaims = off;
    std::function<void()> upgradeHandler;
    // The handler is kept so that the test can fire it, and the returned function empties it. An
    // empty handler at the end therefore proves that the wait unsubscribed.
    probes.SubscribeCapoUpgradeDone = [&](std::function<void()> handler) {
        upgradeHandler = std::move(handler);
        return [&] { upgradeHandler = nullptr; };
    };
    bool carouselBusy = false;
    probes.CarousellIsBusy = [&] { return carouselBusy; };

    // The change meets the condition, protects is the blocker's expected state afterwards, and
    // extraFrame marks conditions that hold for one frame more.
    struct Case { const char* waitFor; std::function<void()> change; bool protects; bool extraFrame; };
    const auto setFlag = [&] { flag = true; number = 3; };
    // For the two rows that start with the flag already true and wait for it to become false.
    const auto flip = [&] { flag = !flag; };
    const Case cases[] = {
        {"PlayerMove", setFlag, false, false}, {"DiceRoll", setFlag, false, false}, {"TaskClaim", setFlag, false, false},
        {"HousingUpgrade", setFlag, false, false}, {"HousingUpgradePanelGone", flip, false, false},
        {"CameraTransition", [&] { cameras.blending = false; }, false, false}, {"HousingUpgradePanelOpen", setFlag, false, false},
        {"AnimBoardCompleted", setFlag, false, false}, {"NextBoard", setFlag, false, false},
        {"CapoUpgraded", [&] { if (upgradeHandler) upgradeHandler(); }, false, false}, {"CapoUnlock", setFlag, false, false},
        {"CaposPresentInBattleFormation", setFlag, false, true}, {"CapoCollectionGone", setFlag, false, false},
        {"RaidResultsOpen", setFlag, false, false}, {"RaidResultsClosed", setFlag, false, false},
        {"TransitionCurtainFull", [&] { shell.full = true; }, false, false}, {"BoardLoaded", setFlag, false, false},
        {"HighlightCliked", [&] { highlight.clicked = true; }, true, false}, {"Dialogue", [&] { dialog.done = true; }, false, false},
        {"CaposInArena", setFlag, true, true}, {"CombatEnd", setFlag, false, true}, {"CardWorldAnimEnd", setFlag, false, true},
        {"RewardPopupClose", setFlag, true, true}, {"VisibleBtnNextBoard", setFlag, false, true},
        {"TransitionsCurtainEnds", [&] { shell.curtain = false; }, false, false},
        {"WaitForCapoInArena", setFlag, true, true}, {"ReclaimTaskReward", setFlag, true, false},
        {"CombatStart", flip, false, true}, {"FinishBattleLastTurn", setFlag, false, true},
        {"CardReclaimButtonApper", setFlag, false, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.waitFor;
        // Both of these conditions are met by a false flag, so they have to start from true or
        // they would be over before the change.
        flag = name == "HousingUpgradePanelGone" || name == "CombatStart";
        number = 0;
        // The remaining sources are put back to their unmet state, since an earlier row may have
        // changed them and Load does not reset them.
        cameras.blending = true;
        shell.full = false;
        highlight.clicked = false;
        highlight.inProgress = false;
        dialog.done = false;
        shell.protecting = false;
        Load(std::string(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "WaitFor", "name": "w", "count": 3, )"
                         R"("capoId": "capo_07", "protectOnComplete": true, "waitFor": ")") + name + "\"}]}]}");
        // The curtain is set between Load and Run, and only for the row that waits for its end; in
        // the other rows it would keep the sub-step from starting.
        shell.curtain = name == "TransitionsCurtainEnds";
        RunTaken();
        // Two frames with nothing changed show that the condition really holds and does not merely
        // take a frame to finish.
        Frames(2);
        EXPECT_TRUE(interpreter->isRunning) << name << " holds while its flag is unchanged";
        c.change();
        Frames(1);
        // Rows with an extra frame must still be running right after the change. For CaposInArena,
        // the first frame sees the number 3 and only the second one ends the run.
        if (c.extraFrame) {
            EXPECT_TRUE(interpreter->isRunning) << name << " waits one more frame";
            Frames(1);
        }
        EXPECT_FALSE(interpreter->isRunning) << name;
        // The script sets protectOnComplete in every row, so a false here means that the condition
        // ignores it: HighlightCliked switches the blocker on and Dialogue does not.
        EXPECT_EQ(c.protects, shell.protecting) << name;
    }
    EXPECT_GE(refreshes, 1) << "the claims are recounted first";
    EXPECT_FALSE(upgradeHandler) << "the capo-upgrade wait unsubscribed once met";

    // The carousel must become busy and then idle; the retired rows end after a frame or at once.
    Load(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "WaitFor", "name": "c", "waitFor": "CardCarousellAnimEnd"}]}]})");
    RunTaken();
    Frames(3);
    // The carousel has not been busy yet, so idle alone must not count as the end of its
    // animation.
    EXPECT_TRUE(interpreter->isRunning) << "an idle carousel keeps waiting";
    // Several frames pass in each state, so the wait can see the carousel busy and then see it
    // idle again.
    carouselBusy = true;
    Frames(3);
    carouselBusy = false;
    Frames(3);
    EXPECT_FALSE(interpreter->isRunning);
    // These kinds set up no probe or flag here, so a run that ended only on some condition would
    // still be going after the two frames.
    for (const char* retired : {"DEPRECATED_OpenPanelNextBoard", "BusinessManagementClosed", "BusinessManagementOpen", "CapoStrategyOpen"}) {
        Load(std::string(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "WaitFor", "name": "r", "waitFor": ")") +
             retired + "\"}]}]}");
        RunTaken();
        Frames(2);
        EXPECT_FALSE(interpreter->isRunning) << retired;
    }
    EXPECT_TRUE(logs.Sink().Contains("SUBSTEP NO DEBERIA EXISTIR!"));
}

// An upgrade that finished before the wait started does not count.
TEST_F(Interpreter, ACapoUpgradeCountsOnlyAfterTheWaitStarts) {
    // Each subscription keeps its own slot, and unsubscribing empties the slot instead of erasing
    // it, so the indexes held by other unsubscribe functions stay right.
    std::vector<std::function<void()>> handlers;
    probes.SubscribeCapoUpgradeDone = [&](std::function<void()> handler) {
        handlers.push_back(std::move(handler));
        const size_t index = handlers.size() - 1;
        // The index is copied because it is local to the subscribing call, while the list is taken
        // by reference because it lives until the end of the test.
        return [&handlers, index] { handlers[index] = nullptr; };
    };
    Load(R"({"initialStepId": "a", "steps": [{"stepId": "a", "subSteps": [{"kind": "WaitFor", "name": "u", "waitFor": "CapoUpgraded"}]}]})");
    RunTaken();
    Frames(2);
    EXPECT_TRUE(interpreter->isRunning);
    // Exactly one subscription is expected after two frames, so the wait subscribes once and not
    // at each check. The fatal form also protects the access to the first slot.
    ASSERT_EQ(1u, handlers.size());
    // Only this call reports an upgrade, and the wait, which held until now, ends on the following
    // frame.
    handlers[0]();
    Frames(1);
    EXPECT_FALSE(interpreter->isRunning);
}

}  // namespace
