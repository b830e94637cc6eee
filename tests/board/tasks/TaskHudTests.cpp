// The board's task HUD on the manual clock over recording neighbours: the rebuild by layer index
// (hidden slots, texts, the track bar and its sound), the slot routine (the claim view only after the
// bar has filled, a rebuild during the fill, a newly activated task from 0), the claim sequence with
// its flight by reward kind, a null answer, progress past the goal, the tutorial's taps, switches and
// flags, and the rebuild events (wallet refresh, battle exit, language change).

#include "src/board/tasks/TaskRules.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/board/tasks/TaskFixture.h"

using namespace TaskTest;
using DV::Model::TaskLayerState;
namespace TaskRules = DV::ViewController::TaskRules;

namespace {

// Gets the expected text from the same service and configuration entry, so the tests hold no
// literal wording. The task must be configured, as the result is dereferenced unchecked.
std::string Description(int layer, int task, int goal) {
    auto configured = DV::ServerMediation::FormulaService::GetTask(DV::Model::Text("tasks_04"), task, layer);
    return DV::Utils::LanguageDynamicService::Instance()->GetTaskDescription(configured->Idenfifier.value_or(""), goal,
                                                                            configured->TaskGoalTarget.value_or(""));
}

// An empty result means that the reward does not fly. The numbers are the kinds that reach
// PlayFlight, so kind 2 is recorded as "flight 2".
TEST(TaskRulesTest, FlightKindByRewardKind) {
    struct Case { const char* type; const char* subType; std::optional<int> kind; };
    const Case cases[] = {{"currency", "sc", 0}, {"currency", "hc", 1}, {"dice", "dice", 2},
                          {"dice", "", 2},  // the server's dice rewards carry no sub-type
                          {"chest", "chest_5", std::nullopt}, {"shard", "capo_08", std::nullopt}, {"card", "", std::nullopt}};
    for (const Case& c : cases) {
        DV::Model::RewardData reward;
        reward.Type = c.type;
        reward.SubType = c.subType;
        EXPECT_EQ(c.kind, TaskRules::FlightKindFor(TaskRules::RewardKindOf(&reward))) << c.type << "/" << c.subType;
    }
    // A missing reward takes the same path as one that does not fly, so a layer without rewards
    // needs no special case.
    EXPECT_EQ(std::nullopt, TaskRules::FlightKindFor(TaskRules::RewardKindOf(nullptr)));
    EXPECT_EQ("3 /", TaskRules::DoneCountText(3));
}

TEST(TaskRulesTest, CollectIsEnabledFromTheGoalOn) {
    struct Case { int goal, progress; bool enabled; };
    // The rule is "at least the goal": 4 of 5 is refused, while 5 of 5 and 9 of 5 pass. A goal of
    // 0 is met with nothing done.
    for (const Case c : {Case{5, 4, false}, Case{5, 5, true}, Case{5, 9, true}, Case{0, 0, true}}) {
        TaskLayerState state;
        state.Goal = c.goal;
        state.Progress = c.progress;
        EXPECT_EQ(c.enabled, TaskRules::CollectEnabled(state)) << c.progress << "/" << c.goal;
    }
}

TEST_F(TaskHudTest, SlotsFollowTheLayerIndexAndHideWhatTheConfigurationLacks) {
    // Layers 1 and 3 only, listed out of order, layer 4 past its last task, and a layer the board lacks.
    SetLayers({{3, 1, 20, 4}, {1, 0, 34, 10}, {4, 3, 5, 5}, {7, 0, 1, 1}}, 4, 15);
    // Slots 1 and 3 show although layer 3 is listed first, so the layer index picks the slot and
    // not the list position. Slots 0 and 2 have no layer, layer 4 has no task 3, and layer 7 has
    // no slot.
    tasks->RefreshTasks();
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false}),
              (std::vector<bool>{SlotShown(0), SlotShown(1), SlotShown(2), SlotShown(3), SlotShown(4)}));
    // Layers 4 (5 of 5) and 7 (1 of 1) are complete but not shown, so they must not raise the
    // flag. The shown layers stand at 10 of 34 and 4 of 20.
    EXPECT_FALSE(tasks->pendandtClaims);
    EXPECT_EQ(1, Slot(1)->CurLayerIndex());
    // A slot without a layer reports -1, which cannot be mistaken for layer 0.
    EXPECT_EQ(-1, Slot(0)->CurLayerIndex());
    TaskViewNormal* normal = Slot(3)->taskViewNormal.Get();
    EXPECT_EQ(Description(3, 1, 20), normal->txtName->GetText());
    EXPECT_FALSE(normal->txtName->GetText().empty());
    EXPECT_EQ("20", normal->txtTotal->GetText());
    EXPECT_EQ("4", normal->txtCurrent->GetText());
    // The bar works in task units, with the goal as its total, and not in a fraction from 0 to 1.
    EXPECT_FLOAT_EQ(20.0f, normal->progressBar->total());
    // The track bar: the total, the done count with its separator.
    EXPECT_EQ("15", tasks->taskTrackBar->txtTotal->GetText());
    EXPECT_EQ("4 /", tasks->taskTrackBar->txtDone->GetText());
    // The claim view appears only at the end of the slot's routine, so its absence means something
    // only once the routine is over.
    ASSERT_TRUE(SettleSlots());
    EXPECT_FALSE(Slot(1)->isInClaimableView);
    EXPECT_TRUE(Slot(1)->taskViewNormal->GetGameObject()->ActiveSelf());

    // No task state at all: every slot hidden, the bar at 0 of 0.
    State().BoardTasksState = nullptr;
    // The rebuild has to cope with a null state, and it must also undo what the last one showed:
    // slots 1 and 3 disappear and the count falls from 4 to 0.
    tasks->RefreshTasks();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(SlotShown(i)) << i;
    EXPECT_EQ("0 /", tasks->taskTrackBar->txtDone->GetText());
}

TEST_F(TaskHudTest, ClaimViewOnlyOnceTheBarHasFilledAndARebuildRestartsIt) {
    SetLayers({{0, 0, 4, 1}});
    tasks->RefreshTasks();
    // Lets the fill to 1 of 4 finish first, so that the next rebuild starts a fresh fill from a
    // settled bar.
    ASSERT_TRUE(SettleSlots());
    // The task completes: the bar fills first, the claim view comes after.
    LayerState(0)->Progress = 4;
    tasks->RefreshTasks();
    // The flag comes from the layer's state at the rebuild and does not wait for the bar, unlike
    // the claim view.
    EXPECT_TRUE(tasks->pendandtClaims);
    player.StepFrames(2, kFrame);
    // Fatal on purpose: if the bar were already full, the following checks would no longer test a
    // rebuild in the middle of a fill.
    ASSERT_FALSE(Slot(0)->progressBarDone()) << "the fill takes several frames";
    EXPECT_FALSE(Slot(0)->isInClaimableView);
    // A rebuild during the fill replaces the routine; the claim view still waits for the fill.
    tasks->RefreshTasks();
    EXPECT_FALSE(Slot(0)->isInClaimableView);
    ASSERT_TRUE(RunUntil([this] { return Slot(0)->isInClaimableView; }, "the claim view"));
    EXPECT_TRUE(Slot(0)->progressBarDone());
    EXPECT_TRUE(Slot(0)->taskViewClaim->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Slot(0)->taskViewNormal->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Slot(0)->progressBarObject->ActiveSelf());
    EXPECT_EQ(Description(0, 0, 4), Slot(0)->taskViewClaim->txtName->GetText());
    // A rebuild that finds the layer no longer claimable goes back to the normal view.
    LayerState(0)->Progress = 2;
    tasks->RefreshTasks();
    // No frame is stepped here: the return to the normal view happens within the rebuild, while
    // the way to the claim view takes a routine.
    EXPECT_FALSE(Slot(0)->isInClaimableView);
    EXPECT_TRUE(Slot(0)->taskViewNormal->GetGameObject()->ActiveSelf());
}

TEST_F(TaskHudTest, ClaimSequenceFliesTheRewardAndShowsTheNextTaskFromZero) {
    struct Case { int layer; int task; int goal; std::string flight; };
    // Layer 0 task 0 gives coins, layer 1 task 0 diamonds, layer 2 task 2 dice (type "dice"), layer 0
    // task 1 a chest (no flight).
    const Case cases[] = {{0, 0, 4, "flight 0"}, {1, 0, 34, "flight 1"}, {2, 2, 48, "flight 2"}, {0, 1, 17, ""}};
    // Covers all the cases, so the check after the loop catches a failed routine start in any of
    // them.
    Engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        // The trace number is layer times 10 plus task, so layer 2 task 2 reports as 22.
        SCOPED_TRACE(c.layer * 10 + c.task);
        SetLayers({{c.layer, c.task, c.goal, c.goal}}, 2, 15);
        tasks->RefreshTasks();
        // Cleared after the rebuild because setting the done count to 2 can itself play the bar
        // sound: the first case comes from 0, later ones from 3.
        screens.lines.clear();
        TaskUnique* slot = Slot(c.layer);
        ASSERT_TRUE(RunUntil([slot] { return slot->isInClaimableView; }, "the claim view"));
        slot->taskViewClaim->btnClaim->Press();
        // The controller remembers which button was pressed, as the flight starts from its
        // position once the answer is in.
        EXPECT_EQ(slot->taskViewClaim->btnClaim->GetTransform(), tasks->pressedClaimBtnTransform.Get());
        ASSERT_TRUE(RunUntil([this] { return PopupOpen(); }, "the info pop-up"));
        EXPECT_EQ(Description(c.layer, c.task, c.goal), Popup()->txtDescription->GetText());
        // A complete task offers only collecting: the close button is hidden, so the pop-up is
        // left through the claim.
        EXPECT_TRUE(Popup()->btnCollect->IsBntEnable());
        EXPECT_FALSE(Popup()->btnClose->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(Popup()->uiParticles->ActiveSelf());
        // The press blocks input while the pop-up opens, and the block is lifted once it is open;
        // otherwise collect could not be tapped.
        EXPECT_EQ((std::vector<std::string>{"protect", "unprotect"}), screens.lines) << "the pop-up frees the input";
        EXPECT_FALSE(tasks->taskInfoPopUpIsClosed());

        Popup()->btnCollect->button->Press();
        // The second block is set before the claim goes out and lasts until the answer, so input
        // is already stopped when the request starts.
        EXPECT_EQ((std::vector<std::string>{"protect", "unprotect", "protect", "claim " + std::to_string(c.layer)}), screens.lines);
        EXPECT_FALSE(Popup()->uiParticles->ActiveSelf());
        const int next = c.task + 1;
        // If the claimed task was the layer's last, there is no next goal to read, and 1 merely
        // fills the field.
        ASSERT_NO_FATAL_FAILURE(AnswerClaim(c.layer, next, Configured(c.layer, next) ? static_cast<int>(Configured(c.layer, next)->TaskGoal) : 1));
        // No frame is stepped after the answer, so this whole order happens inside the callback:
        // input is freed, the reward flies, then the wallet refresh rebuilds the HUD. The sound
        // comes last because that rebuild raises the count from 2 to 3.
        std::vector<std::string> expected = {"protect", "unprotect", "protect", "claim " + std::to_string(c.layer), "unprotect"};
        if (!c.flight.empty()) expected.push_back(c.flight);
        expected.push_back("refresh");
        expected.push_back("sfx bar");  // the rebuild of the refresh: one more task done
        EXPECT_EQ(expected, screens.lines);
        if (!c.flight.empty()) {
            EXPECT_EQ(slot->taskViewClaim->btnClaim->GetTransform()->GetPosition(), screens.flightOrigins.back());
        }
        EXPECT_EQ("3 /", tasks->taskTrackBar->txtDone->GetText());
        // With no next task the slot disappears and the checks below do not apply. The wait is
        // still needed, so that the next case starts with the pop-up closed.
        if (!Configured(c.layer, next)) {
            EXPECT_FALSE(SlotShown(c.layer)) << "the layer's last task was claimed";
            ASSERT_TRUE(RunUntil([this] { return tasks->taskInfoPopUpIsClosed(); }, "the pop-up closes"));
            continue;
        }
        // The next task: the normal view, its bar restarted from 0, the flag cleared.
        EXPECT_FALSE(slot->isInClaimableView);
        // AnswerClaim set this flag; the rebuild has used it to restart the bar and then cleared
        // it, so a later rebuild does not start from 0 again.
        EXPECT_FALSE(LayerState(c.layer)->NewlyActivated);
        EXPECT_EQ("0", slot->taskViewNormal->txtCurrent->GetText());
        EXPECT_FLOAT_EQ(0.0f, slot->taskViewNormal->progressBar->progress());
        EXPECT_EQ("3 /", tasks->taskTrackBar->txtDone->GetText());
        ASSERT_TRUE(RunUntil([this] { return tasks->taskInfoPopUpIsClosed(); }, "the pop-up closes"));
        ASSERT_TRUE(SettleSlots());
        // Thirty frames are half a second on the manual clock. The scale check below needs the
        // routine finished, as it must leave the view at its full size for the next claim.
        player.StepFrames(30, kFrame);  // the claim routine ends
        EXPECT_EQ(glm::vec3(1.0f), slot->taskViewClaim->GetTransform()->GetLocalScale());
    }
    // The claim view went back to normal before the pop-up closed: it is not animated while hidden.
    EXPECT_FALSE(log.Sink().Contains("Routine couldn't be started")) << "a routine on the hidden claim view";
}

TEST_F(TaskHudTest, ProgressPastTheGoalCanBeCollected) {
    SetLayers({{1, 0, 34, 40}});
    tasks->RefreshTasks();
    // At 40 of 34 the flag, the claim view and the collect button all have to accept more than the
    // goal; an equality test in any one of them would strand the reward.
    EXPECT_TRUE(tasks->pendandtClaims);
    ASSERT_TRUE(RunUntil([this] { return Slot(1)->isInClaimableView; }, "the claim view"));
    Slot(1)->taskViewClaim->btnClaim->Press();
    ASSERT_TRUE(RunUntil([this] { return PopupOpen(); }, "the info pop-up"));
    EXPECT_TRUE(Popup()->btnCollect->IsBntEnable());
    EXPECT_FALSE(Popup()->btnClose->GetGameObject()->ActiveSelf());
    Popup()->btnCollect->button->Press();
    EXPECT_TRUE(screens.Has("claim 1"));
}

TEST_F(TaskHudTest, AnIncompleteTaskShowsItsInfoWithTheCloseButton) {
    SetLayers({{1, 0, 34, 10}});
    // No RefreshTasks call comes before this, so CustomStart also has to rebuild the slots from
    // the new layers.
    tasks->CustomStart();  // outside the tutorial the normal views answer taps
    ASSERT_TRUE(SettleSlots());
    Slot(1)->taskViewNormal->btn->Press();
    ASSERT_TRUE(RunUntil([this] { return PopupOpen(); }, "the info pop-up"));
    EXPECT_FALSE(Popup()->btnCollect->IsBntEnable());
    EXPECT_TRUE(Popup()->btnClose->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Popup()->uiParticles->ActiveSelf());
    // The expected 1440 goes through the same formatter as the shown text, so the test does not
    // fix the format itself.
    EXPECT_EQ(DV::Utils::Formulas::ConvertAmountToFormat(1440), Popup()->txtRewardAmount->GetText());
    // Opening from the normal view never blocks input, yet the opened pop-up still releases it.
    // The done count stays at 0, so no bar sound is recorded.
    EXPECT_EQ((std::vector<std::string>{"unprotect"}), screens.lines) << "the input stays free";
    // Pressing the disabled button must do nothing; a claim would first show up as "protect".
    Popup()->btnCollect->button->Press();
    EXPECT_FALSE(screens.Has("protect"));
    Popup()->btnClose->Press();
    ASSERT_TRUE(RunUntil([this] { return tasks->taskInfoPopUpIsClosed(); }, "the pop-up closes"));
}

TEST_F(TaskHudTest, ANullAnswerFreesTheInputAndRefreshesWithoutAFlight) {
    SetLayers({{0, 0, 4, 4}});
    tasks->RefreshTasks();
    ASSERT_TRUE(RunUntil([this] { return Slot(0)->isInClaimableView; }, "the claim view"));
    Slot(0)->taskViewClaim->btnClaim->Press();
    ASSERT_TRUE(RunUntil([this] { return PopupOpen(); }, "the info pop-up"));
    Popup()->btnCollect->button->Press();
    // Until an answer comes (a failed request never answers) the input stays blocked and the pop-up open.
    player.StepFrames(30, kFrame);
    // After half a second without an answer the last two entries are still the block and the
    // claim, so nothing times out or releases the input by itself.
    EXPECT_EQ("protect", screens.lines.at(screens.lines.size() - 2));
    EXPECT_EQ("claim 0", screens.lines.back());
    EXPECT_TRUE(PopupOpen());
    screens.lines.clear();
    // Answered by hand because AnswerClaim would advance the layer and the done count, and here
    // both must stay as they are.
    auto callback = std::move(screens.pending);
    ASSERT_TRUE(callback);
    callback(nullptr);
    // The refresh still rebuilds the HUD, but the done count has not changed, so no bar sound
    // follows it.
    EXPECT_EQ((std::vector<std::string>{"unprotect", "refresh"}), screens.lines);
    ASSERT_TRUE(RunUntil([this] { return tasks->taskInfoPopUpIsClosed(); }, "the pop-up closes"));
    // The layer is unchanged: it is still claimable.
    EXPECT_TRUE(tasks->pendandtClaims);
}

TEST_F(TaskHudTest, DuringTheTutorialTapsOnNormalSlotsDoNothingAndClaimsFlyNothing) {
    // Set before CustomStart, which takes the tutorial flag over into the controller.
    State().InFTUE = true;
    SetLayers({{0, 0, 4, 4}, {1, 0, 34, 10}});
    tasks->CustomStart();
    EXPECT_TRUE(tasks->inFTUE);
    ASSERT_TRUE(RunUntil([this] { return Slot(0)->isInClaimableView; }, "the claim view"));
    Slot(1)->taskViewNormal->btn->Press();
    // A third of a second gives a pop-up opened by mistake time to leave its closed state.
    player.StepFrames(20, kFrame);
    EXPECT_TRUE(tasks->taskInfoPopUpIsClosed());
    // A lone bar sound is tolerated; a "protect" or "unprotect" here would mean that the tap got
    // through.
    EXPECT_TRUE(screens.lines.empty() || screens.lines == std::vector<std::string>{"sfx bar"});
    screens.lines.clear();

    Slot(0)->taskViewClaim->btnClaim->Press();
    ASSERT_TRUE(RunUntil([this] { return PopupOpen(); }, "the info pop-up"));
    // Outside the tutorial "unprotect" would follow at this point.
    EXPECT_EQ((std::vector<std::string>{"protect"}), screens.lines) << "the tutorial's steps release the blocker";
    Popup()->btnCollect->button->Press();
    // Layer 0 task 0 pays coins, which normally gives "flight 0", so a missing flight here is due
    // to the tutorial and not to the kind of reward.
    ASSERT_NO_FATAL_FAILURE(AnswerClaim(0, 1, 17));
    EXPECT_FALSE(screens.Has("unprotect"));
    // Position 0 from rfind means that the line starts with "flight", so this rules out a flight
    // of any kind.
    for (const auto& line : screens.lines) EXPECT_NE(0u, line.rfind("flight", 0)) << line;
    EXPECT_TRUE(screens.Has("refresh"));
}

TEST_F(TaskHudTest, TheDoneCountSoundNeedsAChangeAndNoCurtain) {
    SetLayers({{0, 0, 4, 1}}, 2, 15);
    tasks->RefreshTasks();
    EXPECT_EQ(1, screens.Count("sfx bar"));  // 0 shown before
    tasks->RefreshTasks();
    EXPECT_EQ(1, screens.Count("sfx bar")) << "unchanged count";
    screens.curtain = true;
    State().BoardTasksState->TasksCompleted = 3;
    tasks->RefreshTasks();
    // The curtain holds back only the sound: the text below still moves on to 3.
    EXPECT_EQ(1, screens.Count("sfx bar")) << "behind the loading curtain";
    EXPECT_EQ("3 /", tasks->taskTrackBar->txtDone->GetText());
    screens.curtain = false;
    State().BoardTasksState->TasksCompleted = 4;
    tasks->RefreshTasks();
    // Going from 3 to 4 plays one sound. The change made behind the curtain is not made up for
    // later, or the count would be 3.
    EXPECT_EQ(2, screens.Count("sfx bar"));
    // The text changes at once but the bar needs frames to fill, so code that waits for the bar
    // has to ask this and not read the count.
    EXPECT_FALSE(tasks->taskTrackBarCompleted());
    ASSERT_TRUE(RunUntil([this] { return tasks->taskTrackBarCompleted(); }, "the track bar fill"));
}

TEST_F(TaskHudTest, TutorialSwitchesAndTheShownFlag) {
    SetLayers({{0, 0, 4, 4}, {1, 0, 34, 10}});
    tasks->RefreshTasks();
    ASSERT_TRUE(RunUntil([this] { return Slot(0)->isInClaimableView; }, "the claim view"));
    Engine::Button* claim = Slot(0)->taskViewClaim->btnClaim.Get();
    // Disabled beforehand so that the reset has something to restore: it must bring back the
    // button's earlier state, not simply enable or disable everything.
    claim->SetInteractable(false);
    tasks->SetInteraction_AllBtns(true);
    EXPECT_TRUE(claim->GetInteractable());
    tasks->ResetInteractionState();
    EXPECT_FALSE(claim->GetInteractable());

    TaskUI* strip = tasks->cintilloUI.Get();
    tasks->ShowProfile(false);
    tasks->ShowBar(false);
    tasks->ShowBossIcon(true);
    EXPECT_FALSE(strip->socialAvatar->ActiveSelf());
    EXPECT_FALSE(strip->bar->ActiveSelf());
    EXPECT_TRUE(strip->bossIcon->ActiveSelf());

    tasks->ShowTasksContianer(false);
    EXPECT_FALSE(tasks->tasksGroupContainer->ActiveSelf());
    tasks->ShowTasksContianer(true);
    EXPECT_TRUE(tasks->tasksGroupContainer->ActiveSelf());
    // Switching the container must leave the slots' own active flags alone, so they reappear
    // without a rebuild.
    EXPECT_TRUE(SlotShown(0) && SlotShown(1));

    EXPECT_TRUE(tasks->TaskUI_showed());
    tasks->ShowAllTaskUI(false);
    // Reports the requested state at once, while the closing animation still runs; the container
    // goes inactive only when that has ended.
    EXPECT_FALSE(tasks->TaskUI_showed());
    ASSERT_TRUE(RunUntil([this] { return !tasks->IsBusyOpeningOrClosing(); }, "the HUD out"));
    EXPECT_FALSE(tasks->container->ActiveInHierarchy());
    tasks->ShowAllTaskUI(true);
    EXPECT_TRUE(tasks->TaskUI_showed());
    EXPECT_TRUE(tasks->IsBusyOpeningOrClosing());
    ASSERT_TRUE(RunUntil([this] { return !tasks->IsBusyOpeningOrClosing(); }, "the HUD in"));
    EXPECT_TRUE(tasks->container->ActiveInHierarchy());
    tasks->ShowUI();
    // Showing a HUD that is already in must not replay the animation, or a caller waiting on the
    // busy flag would be held up for nothing.
    EXPECT_FALSE(tasks->IsBusyOpeningOrClosing()) << "already in";
    tasks->ShowAllTaskUI(false);
    EXPECT_FALSE(tasks->TaskUI_showed());
    ASSERT_TRUE(RunUntil([this] { return !tasks->IsBusyOpeningOrClosing(); }, "the HUD out"));
}

TEST_F(TaskHudTest, RebuiltOnTheWalletRefreshTheBattleExitAndTheLanguageChange) {
    SetLayers({{0, 0, 4, 1}});
    // The second CustomAwake of this test, since SetUp has called it already; repeating it must
    // not leave a subscription that Clean misses.
    tasks->CustomAwake();
    tasks->CustomStart();
    EXPECT_EQ("1", Slot(0)->taskViewNormal->txtCurrent->GetText());
    // Each event gets its own progress value, so a rebuild caused by an earlier event cannot
    // satisfy a later check.
    LayerState(0)->Progress = 2;
    screens.refreshDone.Invoke();
    EXPECT_EQ("2", Slot(0)->taskViewNormal->txtCurrent->GetText());
    LayerState(0)->Progress = 3;
    TaskBattleExit().Invoke();
    EXPECT_EQ("3", Slot(0)->taskViewNormal->txtCurrent->GetText());
    LayerState(0)->Progress = 4;
    LanguageService::Instance()->OnRefreshLanguage.Invoke();
    EXPECT_EQ("4", Slot(0)->taskViewNormal->txtCurrent->GetText());
    // Clean drops the refresh subscription and stops the slots' routines.
    tasks->Clean();
    // TearDown calls Clean again while the controller is alive, so a second call has to be
    // harmless.
    EXPECT_FALSE(Slot(0)->Refreshing());
    LayerState(0)->Progress = 1;
    screens.refreshDone.Invoke();
    // The text keeps the 4 from the language change; a subscription left behind would have shown
    // 1.
    EXPECT_EQ("4", Slot(0)->taskViewNormal->txtCurrent->GetText());
}

}  // namespace
