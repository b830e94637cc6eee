/*
 * Drives the task HUD without a server: the fixture fills the shared stores, puts a recorder in
 * place of the controller's neighbours and steps a manual clock. A test typically writes layers
 * into the game state, has the HUD rebuild, runs frames until a condition holds and compares the
 * recorded lines. A claim stops at the recorder, which keeps the callback until the test changes
 * that same state and calls it. Content, configuration and state have to be loaded before the HUD
 * is brought up, and the HUD must let go of the recorder before the fixture is destroyed.
 */
#pragma once
// The task HUD tests' fixture: configuration and player state fixtures in their stores, the authored
// task HUD instantiated over recording neighbours, and helpers to set the board's task layers.
// Header only.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Player.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tasks/TasksContent.h"
#include "src/core/rules/FormulaService.h"
#include "tests/board/support/BoardTestSupport.h"

namespace TaskTest {

using namespace DV::ViewController;

constexpr double kFrame = 1.0 / 60.0;

// Records what the HUD asks of its neighbours; the claim waits until the test answers it.
class RecordingScreens final : public ITaskScreens {
public:
    // One entry per recorded call, in call order, so tests can compare whole sequences and not
    // just the presence of a call.
    std::vector<std::string> lines;
    bool curtain = false;
    std::vector<glm::vec3> flightOrigins;
    std::vector<DV::Model::TaskLayerState> claims;
    // Holds one claim only: a second claim before the answer replaces the first callback.
    std::function<void(DV::Model::Ref<DV::Model::TaskRewardResponse>)> pending;
    Engine::Event<> refreshDone;

    void Protect() override { lines.push_back("protect"); }
    void Unprotect() override { lines.push_back("unprotect"); }
    void PlayFlight(int kind, glm::vec3 origin) override {
        lines.push_back("flight " + std::to_string(kind));
        flightOrigins.push_back(origin);
    }
    void RefreshCurrencies() override {
        lines.push_back("refresh");
        // Runs the listeners inside the call, after "refresh" is recorded, so whatever the rebuild
        // records, such as "sfx bar", follows it in the list.
        refreshDone.Invoke();  // the wallet shown at once
    }
    Engine::Event<>* RefreshDone() override { return &refreshDone; }
    void PlaySfx(QRV::Audio::P_SfxID sound) override {
        lines.push_back(sound == QRV::Audio::P_SfxID::TASK_MAINBARPROGRESS ? "sfx bar" : "sfx other");
    }
    bool CurtainInProgress() const override { return curtain; }
    void ClaimTaskReward(const DV::Model::TaskLayerState& layer,
                         std::function<void(DV::Model::Ref<DV::Model::TaskRewardResponse>)> callback) override {
        lines.push_back("claim " + std::to_string(layer.LayerIndex));
        // Stored by value, so the entry keeps the claimed task's index and progress after
        // AnswerClaim moves the live layer on.
        claims.push_back(layer);
        pending = std::move(callback);
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

// Tests fill this by position: {1, 0, 34, 10} is layer 1, task 0, goal 34, progress 10. Reordering
// the fields would silently change their meaning.
struct Layer {
    int layerIndex, taskIndex, goal, progress;
    bool newlyActivated = false;
    DV::Model::TaskLayerStatus status = DV::Model::TaskLayerStatus::Active;
};

// Nothing animates unless frames are stepped, so a check right after a call sees only what that
// call did synchronously.
class TaskHudTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    RecordingScreens screens;
    TaskController* tasks = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        RegisterTasksContent();
        for (const char* catalogue : {"/content/ui/tasks/catalogue.json", "/content/ui/localization/catalogue.json",
                                      "/content/rules/catalogue.json"}) {
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        }
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        TaskController::SetScreens(&screens);
        // Captures the log during bring-up so that a HUD that fails to appear reports its messages
        // as test failures.
        Engine::ScopedLogCapture log;
        tasks = BringUpTaskHud();
        if (!tasks) {
            for (const auto& entry : log.Sink().Entries()) ADD_FAILURE() << entry.message;
        }
        ASSERT_TRUE(tasks);
        // Slot() indexes without a range check and the tests use slots 0 to 4, so a shorter list
        // has to stop the test here.
        ASSERT_EQ(5u, tasks->taskUniques.size());
        ASSERT_TRUE(tasks->taskInfoPopup && tasks->taskTrackBar && tasks->cintilloUI);
        tasks->CustomAwake();          // as the board pipeline's awake list does
        player.StepFrames(1, kFrame);  // the slots' start hooks
        tasks->ShowUI();               // as the board pipeline presents it
        ASSERT_TRUE(RunUntil([this] { return !tasks->IsBusyOpeningOrClosing(); }, "the HUD in"));
        // Drops what the opening recorded, so each test's sequence starts empty.
        screens.lines.clear();
    }
    void TearDown() override {
        // Comes first because the HUD is subscribed to an event inside the recorder. The static
        // pointer is then reset, since the recorder dies with this fixture.
        if (TaskController::IsAlive()) TaskController::Instance()->Clean();
        TaskController::SetScreens(nullptr);
        Engine::Catalogue::Clear();
    }

    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    // The board's task layers (tasks_04 of the configuration fixture: three layers of three tasks... five).
    static void SetLayers(const std::vector<Layer>& layers, int completed = 0, int total = 15) {
        // A new state object replaces the old one, so layer references taken before this call no
        // longer point at the live state. The HUD shows the change only after a rebuild.
        auto tasksState = std::make_shared<DV::Model::BoardTasksState>();
        tasksState->TaskLayersState.emplace();
        for (const Layer& l : layers) {
            auto state = std::make_shared<DV::Model::TaskLayerState>();
            state->LayerIndex = l.layerIndex;
            state->TaskIndex = l.taskIndex;
            state->Goal = l.goal;
            state->Progress = l.progress;
            state->NewlyActivated = l.newlyActivated;
            state->Status = l.status;
            // A layer or task that the configuration lacks is still added, only without rewards;
            // tests use this to check that such layers stay hidden.
            if (auto task = Configured(l.layerIndex, l.taskIndex)) state->Rewards = task->Rewards;
            tasksState->TaskLayersState->push_back(state);
        }
        tasksState->TasksCompleted = completed;
        tasksState->TasksTotal = total;
        State().BoardTasksState = tasksState;
    }
    // Takes the layer first, while GetTask takes the task first. The result is null when there is
    // no such task, which tests use to detect a layer's end.
    static DV::Model::Ref<DV::Model::Task> Configured(int layer, int task) {
        return DV::ServerMediation::FormulaService::GetTask(DV::Model::Text("tasks_04"), task, layer);
    }
    // Returns the live layer, so edits reach the game state directly. It must not be called while
    // BoardTasksState is null.
    static DV::Model::Ref<DV::Model::TaskLayerState> LayerState(int layer) {
        for (const auto& state : *State().BoardTasksState->TaskLayersState) {
            if (state->LayerIndex == layer) return state;
        }
        return nullptr;
    }
    TaskUnique* Slot(int i) const { return tasks->taskUniques[static_cast<size_t>(i)].Get(); }
    bool SlotShown(int i) const { return Slot(i)->GetGameObject()->ActiveSelf(); }
    bool RunUntil(const std::function<bool()>& condition, const char* what, double seconds = 10.0) {
        return player.RunUntil(condition, seconds, what, kFrame);
    }
    // Only visible slots count, so a hidden slot cannot hold up the wait.
    bool SettleSlots() {
        return RunUntil([this] {
            for (const auto& slot : tasks->taskUniques) {
                if (slot->GetGameObject()->ActiveSelf() && slot->Refreshing()) return false;
            }
            return true;
        }, "the slots' refresh");
    }
    TaskInfoPopup* Popup() const { return tasks->taskInfoPopup.Get(); }
    // True only at the full end of the pop-up's animation; one that is still moving does not count
    // as open.
    bool PopupOpen() const { return Popup()->player->GetProgress01() == 1.0f; }
    // An answer of the claim as the store has applied it: the layer moved on to `nextTask`.
    void AnswerClaim(int layer, int nextTask, int nextGoal) {
        // The state changes before the callback runs, because the HUD rebuilds from it inside that
        // callback.
        auto state = LayerState(layer);
        state->TaskIndex = nextTask;
        state->Goal = nextGoal;
        state->Progress = 0;
        state->NewlyActivated = true;
        if (auto task = Configured(layer, nextTask)) state->Rewards = task->Rewards;
        State().BoardTasksState->TasksCompleted += 1;
        auto answer = std::make_shared<DV::Model::TaskRewardResponse>();
        answer->BoardTasksState = State().BoardTasksState;
        // Taken out and cleared before the call, so a claim made from within the callback would
        // not be wiped and no answer is delivered twice.
        auto callback = std::move(screens.pending);
        screens.pending = nullptr;
        ASSERT_TRUE(callback);
        callback(answer);
    }
};

}  // namespace TaskTest
