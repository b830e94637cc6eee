// The simple state-machine AI: transition checks, delays, forced states, exits, the event listener
// and the AI data's registries.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/core/foundation/tools/EventListener.h"
#include "src/core/foundation/tools/Extensions.h"
#include "src/core/foundation/tools/OneSimpleAIData.h"
#include "src/core/foundation/tools/OneSimpleBrain.h"
#include "src/core/foundation/tools/OneSimpleState.h"

namespace {

using namespace QRV::Tools;
using namespace QRV::Tools::AI;
using Journal = std::vector<std::string>;

// Writes each call it gets to the shared journal as a verb and its label, so a test can compare
// the exact order in which a state runs its actions. It keeps only a reference, so the journal
// must outlive it.
class RecordingAction : public OneSimpleAction {
public:
    RecordingAction(std::string label, Journal& journal, bool exitByRespawn = true) : m_Journal(journal) {
        SetName(std::move(label));
        // Decides whether this action's exit call is made when the state is left by a respawn.
        ExitByRespawn = exitByRespawn;
    }
    void Act(OneSimpleAIData&) override { m_Journal.push_back("act " + GetName()); }
    void OnEnterState(OneSimpleAIData&) override { m_Journal.push_back("enter " + GetName()); }
    void OnExitState(OneSimpleAIData&) override { m_Journal.push_back("exit " + GetName()); }

private:
    Journal& m_Journal;
};

// Gives the same answer each time and records that it was asked. This lets a test tell a decision
// that said no from one that was never reached.
class FixedDecision : public OneSimpleDecision {
public:
    FixedDecision(bool answer, Journal& journal) : m_Answer(answer), m_Journal(journal) {}
    bool Decide(OneSimpleAIData&) override {
        m_Journal.push_back(m_Answer ? "decide yes" : "decide no");
        return m_Answer;
    }

private:
    bool m_Answer;
    Journal& m_Journal;
};

// An empty component; only its type name matters, since the AI data is asked for it by the hash of
// "Sensor".
struct Sensor : Engine::Component {};

// Builds small state graphs from owned assets and a brain that runs them. States, actions and
// decisions refer to each other by raw pointers, while the fixture keeps the owning ones. The
// tests either step frames and let the brain work or call a state or the brain directly, then read
// the journal.
class StateMachineTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture logs;
    Journal journal;
    // Owns everything the Make functions return, so the raw pointers in states and brains stay
    // valid for the whole test. Declared after journal and so destroyed before it, which keeps the
    // references inside the actions valid.
    std::vector<std::unique_ptr<AuthoredAsset>> assets;

    OneSimpleState* MakeState(const std::string& name) {
        auto state = std::make_unique<OneSimpleState>();
        state->SetName(name);
        // Called by hand, after the name is set. The tests expect the brain's state id to be the
        // hash of that name.
        state->OnEnable();
        // Taken before the move, which leaves state empty.
        OneSimpleState* raw = state.get();
        assets.push_back(std::move(state));
        return raw;
    }
    RecordingAction* MakeAction(const std::string& label, bool exitByRespawn = true) {
        auto action = std::make_unique<RecordingAction>(label, journal, exitByRespawn);
        RecordingAction* raw = action.get();
        assets.push_back(std::move(action));
        return raw;
    }
    FixedDecision* MakeDecision(bool answer) {
        auto decision = std::make_unique<FixedDecision>(answer, journal);
        FixedDecision* raw = decision.get();
        assets.push_back(std::move(decision));
        return raw;
    }
    // A state whose entering is written to the journal.
    OneSimpleState* MakeTracedState(const std::string& name) {
        OneSimpleState* state = MakeState(name);
        // Entering a state calls Act on its enter actions, so the line to look for is "act into"
        // and the name.
        state->enterStateActions.push_back(MakeAction("into " + name));
        return state;
    }

    // An object carrying AI data, an optional event listener and a brain starting in `initial`.
    OneSimpleBrain* MakeBrain(OneSimpleState* initial, bool withListener = false) {
        // Created inactive so that the AI data, the listener entries and the initial state are all
        // in place before activation starts the components.
        Engine::GameObject* object = Engine::GameObject::Create("Enemy", nullptr, false);
        object->AddComponent<OneSimpleAIData>();
        if (withListener) {
            auto* listener = object->AddComponent<EventListener>();
            for (const char* name : {"Idle", "Chase"}) {
                StateEvents entry;
                entry.stateName = name;
                // A copy held by the handlers themselves, since they run long after this loop has
                // ended.
                const std::string label = name;
                entry.OnEnterStateEvent.Add([this, label] { journal.push_back("listener enter " + label); });
                entry.OnExitStateEvent.Add([this, label] { journal.push_back("listener exit " + label); });
                listener->stateEvents.push_back(std::move(entry));
            }
        }
        auto* brain = object->AddComponent<OneSimpleBrain>();
        // Must be set before the object is activated in the next step.
        brain->m_InitialState = initial;
        object->SetActive(true);
        return brain;
    }
};

// The delay must be exceeded, not just reached. Steps of 0.5 add up without rounding, so the fifth
// check sees exactly 2.0 and still holds back, and the sixth sees 2.5 and passes.
TEST_F(StateMachineTest, ADelayedTransitionWaitsUntilMoreThanItsDelayHasPassed) {
    OneSimpleState* idle = MakeState("Idle");
    OneSimpleState* chase = MakeState("Chase");
    idle->inStateActions.push_back(MakeAction("look"));
    idle->exitStateActions.push_back(MakeAction("shrug"));
    chase->enterStateActions.push_back(MakeAction("shout"));
    chase->inStateActions.push_back(MakeAction("run"));
    // In order: the decisions, the delay, the true state and the false state.
    idle->transitions.push_back({{MakeDecision(true)}, 2.0f, chase, nullptr});
    OneSimpleBrain* brain = MakeBrain(idle, true);

    // Frames of 0.5 s: the checks see 0, 0.5, 1, 1.5 and 2 seconds in the state, never more than 2.
    for (int frame = 0; frame < 5; ++frame) player.Step(0.5f);
    EXPECT_EQ(brain->currentState, idle);
    // The delay is tested before the decisions, so the decision has not even been asked yet.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "decide yes"), 0);

    // Leaves only the lines of the frame that makes the transition.
    journal.clear();
    player.Step(0.5f);  // 2.5 s in the state
    EXPECT_EQ(brain->currentState, chase);
    EXPECT_EQ(brain->currentStateID, GetStableHashCode(std::string_view("Chase")));
    // The order within one frame: the old state acts and its decision is asked; the listener hears
    // of the exit; the old in-state actions get their exit call and the exit actions act. Then the
    // new state's enter actions act, its in-state actions get their enter call and the listener
    // hears of the entry. "act run" is missing because the new state first acts in the next frame.
    const Journal expected = {"act look",        "decide yes",         "listener exit Idle", "exit look",
                              "act shrug",       "act shout",          "enter run",          "listener enter Chase"};
    EXPECT_EQ(journal, expected);
    // Leaving a state resets the time in it; the frame's time is then added.
    EXPECT_FLOAT_EQ(brain->aiData->stateTimeElapsed, 0.5f);
}

// Checks one call of UpdateState against a table of transitions, looking only at which states were
// entered and in which order.
TEST_F(StateMachineTest, TheTransitionCheckFollowsItsDecisionsInOrder) {
    struct Transition { std::vector<bool> decisions; const char* trueState; const char* falseState; };
    struct Case { const char* what; std::vector<Transition> transitions; Journal entered; };
    // Two rows are easy to misread. After a false state has been entered, the same call still goes
    // through the old state's remaining transitions, so both C and B are entered. And the mark
    // left by the decisions is kept between transitions: a true one without a true state stays
    // set, the next transition has no decisions to change it, and so B is entered.
    const Case cases[] = {
        {"true decision goes to the true state", {{{true}, "B", nullptr}}, {"act into B"}},
        {"false decision goes to the false state", {{{false}, "B", "C"}}, {"act into C"}},
        {"the first false decision decides", {{{true, false, true}, "B", "C"}}, {"act into C"}},
        {"a false decision without false state does nothing", {{{false}, "B", nullptr}}, {}},
        {"after a false state the check goes on", {{{false}, nullptr, "C"}, {{true}, "B", nullptr}},
         {"act into C", "act into B"}},
        {"a true state ends the check", {{{true}, "B", nullptr}, {{true}, "C", nullptr}}, {"act into B"}},
        {"no decisions and a clear mark: nothing", {{{}, "B", nullptr}}, {}},
        {"a true mark without true state carries to the next transition",
         {{{true}, nullptr, nullptr}, {{}, "B", nullptr}}, {"act into B"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        OneSimpleState* a = MakeState("A");
        // Fresh target states for each case, so nothing carries over from the row before.
        std::map<std::string, OneSimpleState*> targets = {{"B", MakeTracedState("B")}, {"C", MakeTracedState("C")}};
        for (const auto& t : c.transitions) {
            OneSimpleTransition transition;
            for (bool answer : t.decisions) transition.decisions.push_back(MakeDecision(answer));
            transition.delay = -1.0f;  // considered even right after a transition reset the time in state
            transition.trueState = t.trueState ? targets[t.trueState] : nullptr;
            transition.falseState = t.falseState ? targets[t.falseState] : nullptr;
            a->transitions.push_back(transition);
        }
        OneSimpleBrain* brain = MakeBrain(a);
        // Called once directly, without stepping a frame, so that the brain does not add an update
        // of its own.
        a->UpdateState(*brain->aiData);

        Journal entered;
        for (const auto& line : journal) {
            // rfind with position 0 looks only at the start of the line, which makes it a prefix
            // test. It filters out the lines written by the decisions.
            if (line.rfind("act into", 0) == 0) entered.push_back(line);
        }
        EXPECT_EQ(entered, c.entered) << c.what;
        // Removes the brain before the next case. The states stay in assets until the test ends.
        Engine::Object::DestroyImmediate(brain->GetGameObject());
    }
}

TEST_F(StateMachineTest, AForcedStateReplacesTheNextTransitionAndIsComparedWithTheCurrentOne) {
    OneSimpleState* idle = MakeTracedState("Idle");
    OneSimpleState* chase = MakeTracedState("Chase");
    OneSimpleState* flee = MakeTracedState("Flee");
    idle->exitStateActions.push_back(MakeAction("leave Idle"));
    OneSimpleBrain* brain = MakeBrain(idle);
    // One frame gets the brain going; what it writes is dropped, so the journal shows only the
    // calls below.
    player.Step();
    journal.clear();

    // Forced to the current state: neither exit nor enter, and the mark is used up.
    brain->ForceState(idle);
    // The forced state takes the place of the argument and is then compared with the current one.
    // Idle against Idle means no change, so Chase is ignored, and the interrupt mark is cleared
    // all the same.
    brain->TransitionToState(chase);
    EXPECT_EQ(brain->currentState, idle);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(brain->m_ShouldInterrupt);

    brain->ForceState(flee);
    brain->TransitionToState(chase);
    EXPECT_EQ(brain->currentState, flee);
    // Only Idle has an exit action. Flee is left later without writing anything, which is why the
    // last journal holds a single line.
    EXPECT_EQ(journal, (Journal{"act leave Idle", "act into Flee"}));

    brain->ForceState(idle);
    // Withdraws the forced state before it is used, so the next transition goes to its own
    // argument again.
    brain->ClearForcedState();
    journal.clear();
    brain->TransitionToState(chase);
    EXPECT_EQ(brain->currentState, chase);
    EXPECT_EQ(journal, (Journal{"act into Chase"}));
}

TEST_F(StateMachineTest, ExitByRespawnRunsOnlyTheActionsMarkedForIt) {
    OneSimpleState* state = MakeState("Patrol");
    state->inStateActions = {MakeAction("walk", true), MakeAction("whistle", false)};
    state->exitStateActions = {MakeAction("stop")};
    OneSimpleBrain* brain = MakeBrain(state);
    state->InitializeState(*brain->aiData);

    // True stands for an exit by respawn. The in-state action whistle is not marked for it and
    // gets no exit call, while the exit actions act in both cases and after the in-state ones.
    state->OnExitState(*brain->aiData, true);
    EXPECT_EQ(journal, (Journal{"exit walk", "act stop"}));
    journal.clear();
    // Called a second time without entering the state again; the exit does not depend on an
    // earlier entry.
    state->OnExitState(*brain->aiData, false);
    EXPECT_EQ(journal, (Journal{"exit walk", "exit whistle", "act stop"}));
}

TEST_F(StateMachineTest, ActivateEnemyRestartsFromTheInitialStateOnlyWhenActive) {
    OneSimpleState* idle = MakeState("Idle");
    OneSimpleState* chase = MakeState("Chase");
    OneSimpleBrain* brain = MakeBrain(idle);
    // Moves away from the initial state, so that a restart can be seen.
    brain->TransitionToState(chase);
    // Cleared so that the checks can tell whether ActivateEnemy set it.
    brain->aiActive = false;

    brain->GetGameObject()->SetActive(false);
    // With the object inactive the call changes neither the state nor the flag.
    brain->ActivateEnemy();
    EXPECT_EQ(brain->currentState, chase);
    EXPECT_FALSE(brain->aiActive);

    brain->GetGameObject()->SetActive(true);
    brain->ActivateEnemy();
    EXPECT_EQ(brain->currentState, idle);
    EXPECT_TRUE(brain->aiActive);
}

TEST_F(StateMachineTest, TheListenerFollowsStateIdsAsTheBrainReportsThem) {
    Engine::GameObject* object = Engine::GameObject::Create("Listener", nullptr, false);
    auto* listener = object->AddComponent<EventListener>();
    // Chase appears twice under different labels, which shows which of the equal entries each call
    // picks.
    for (const auto& [name, label] : std::vector<std::pair<std::string, std::string>>{
             {"Idle", "idle"}, {"Chase", "chase1"}, {"Chase", "chase2"}}) {
        StateEvents entry;
        entry.stateName = name;
        entry.OnEnterStateEvent.Add([this, label] { journal.push_back("enter " + label); });
        entry.OnStayStateEvent.Add([this, label] { journal.push_back("stay " + label); });
        entry.OnExitStateEvent.Add([this, label] { journal.push_back("exit " + label); });
        listener->stateEvents.push_back(std::move(entry));
    }
    object->SetActive(true);
    // The listener is addressed by the hash of a state's name, the same id the brain reports.
    const int32_t idle = GetStableHashCode(std::string_view("Idle"));
    const int32_t chase = GetStableHashCode(std::string_view("Chase"));

    listener->OnEnterState(chase);  // the first Chase entry
    listener->OnStayState(idle);    // another id: becomes current, nothing runs
    listener->OnStayState(idle);
    listener->OnStayState(chase);   // the last Chase entry wins
    listener->OnStayState(chase);
    listener->OnExitState(idle);    // another id: every Idle entry's exit runs
    listener->OnExitState(chase);   // the current entry only
    // Seven calls leave five lines, since the two stay calls that change the current id write
    // nothing. The last exit runs chase2 and not chase1, because the stay call had made the last
    // Chase entry the current one.
    EXPECT_EQ(journal, (Journal{"enter chase1", "stay idle", "stay chase2", "exit idle", "exit chase2"}));
}

TEST_F(StateMachineTest, AIDataRegistersVariablesAndBehavioursByTheHashOfTheirNames) {
    Engine::GameObject* object = Engine::GameObject::Create("Enemy", nullptr, false);
    auto* data = object->AddComponent<OneSimpleAIData>();
    auto* sensor = object->AddComponent<Sensor>();
    auto speed = std::make_unique<GenericVariables::FloatVariable>();
    speed->variableName = "speed";
    speed->DefaultValue = 4.0f;
    // Hands the variable over to the AI data, while sensor is listed as a plain pointer because
    // the object owns it.
    data->variables.push_back(std::move(speed));
    auto lives = std::make_unique<GenericVariables::IntVariable>();
    lives->variableName = "lives";
    lives->DefaultValue = 3;
    data->variables.push_back(std::move(lives));
    data->components.push_back(sensor);
    // Activation runs the set-up, so variables and components have to be listed before it.
    object->SetActive(true);

    ASSERT_TRUE(data->IsSetUp());
    auto* found = data->GetVariable<float>(GetStableHashCode(std::string_view("speed")));
    ASSERT_NE(found, nullptr);
    // The run-time value starts out as a copy of the default.
    EXPECT_EQ(found->RuntimeValue, 4.0f);
    // Pins the id to a fixed number. The other lookups hash on both sides and would still pass if
    // the hash function changed.
    EXPECT_EQ(found->VariableID, 338261383);
    EXPECT_EQ(data->GetAIComponent(GetStableHashCode(std::string_view("Sensor"))), sensor);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 0u);

    // Another kind, an unknown name: absent, with an error each.
    EXPECT_EQ(data->GetVariable<bool>(GetStableHashCode(std::string_view("lives"))), nullptr);
    EXPECT_EQ(data->GetVariable<float>(GetStableHashCode(std::string_view("armour"))), nullptr);
    EXPECT_EQ(data->GetAIComponent(GetStableHashCode(std::string_view("Rigidbody"))), nullptr);
    // One error for each of the three failed lookups; the count was still zero before them.
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 3u);
}

TEST_F(StateMachineTest, TwoVariablesWithOneNameStopTheSetUp) {
    Engine::GameObject* object = Engine::GameObject::Create("Enemy", nullptr, false);
    auto* data = object->AddComponent<OneSimpleAIData>();
    // Equal names give equal hashes, so the second variable cannot be registered beside the first.
    for (int i = 0; i < 2; ++i) {
        auto variable = std::make_unique<GenericVariables::IntVariable>();
        variable->variableName = "ammo";
        data->variables.push_back(std::move(variable));
    }
    object->SetActive(true);
    // The failure shows up as a set-up that never completes, together with one logged error.
    EXPECT_FALSE(data->IsSetUp());
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 1u);
}

// The limit is 3 + 1 = 4 s and counts as over once it is reached: 3.9 is still inside, 4.0 is not.
// The delay of a transition differs, as it has to be exceeded.
TEST_F(StateMachineTest, TimeInStateIsOverAtDurationPlusExtraTime) {
    OneSimpleState* guard = MakeState("Guard");
    guard->stateDuration = 3.0f;
    OneSimpleBrain* brain = MakeBrain(guard);
    OneSimpleAIData& data = *brain->aiData;
    data.extraTimeInState = 1.0f;
    // Set by hand; no frame runs in this test, so nothing adds to it.
    data.stateTimeElapsed = 3.9f;
    EXPECT_FALSE(data.IsTimeInStateOver());
    data.stateTimeElapsed = 4.0f;
    EXPECT_TRUE(data.IsTimeInStateOver());
}

}  // namespace
