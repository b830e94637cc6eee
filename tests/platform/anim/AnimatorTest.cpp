#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"

using namespace Engine;

namespace {

class Hits : public Component, public AnimationEventReceiver {
public:
    int shots = 0;
    bool ReceiveAnimationEvent(const AnimationEvent& e) override {
        if (e.functionName != "AnimEvent_Shot") return false;
        ++shots;
        return true;
    }
};

AnimatorConditionData Cond(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f) {
    return AnimatorConditionData{mode, std::move(parameter), threshold};
}

// A capo figure: idle loops; a trigger plays a one-shot and comes back; a bool holds an attack.
AnimatorControllerData CapoController() {
    AnimatorControllerData d;
    d.name = "Capo";
    d.parameters = {
        {"Faint", AnimatorControllerParameterType::Trigger},
        {"Reset", AnimatorControllerParameterType::Trigger},
        {"BasicAttack", AnimatorControllerParameterType::Bool},
        {"Level", AnimatorControllerParameterType::Int, 0.0f, 1},
        {"Speed", AnimatorControllerParameterType::Float},
    };
    d.states = {
        {"Idle", "", 1.0f, 1.0f, true, ""},
        {"BasicAttack", "Shoot", 0.0f, 1.0f, true, "combat"},
        {"Faint", "", 1.5f, 1.0f, false, "combat"},
        {"Run", "", 0.6f, 1.0f, true, ""},
        {"Promoted", "", 0.4f, 1.0f, false, ""},
    };
    d.transitions = {
        {"Any State", "Faint", {Cond(AnimatorConditionMode::If, "Faint")}},
        {"Any State", "Idle", {Cond(AnimatorConditionMode::If, "Reset")}},
        {"Idle", "BasicAttack", {Cond(AnimatorConditionMode::If, "BasicAttack")}},
        {"BasicAttack", "Idle", {Cond(AnimatorConditionMode::IfNot, "BasicAttack")}},
        {"Faint", "Idle", {}, true, 1.0f},
        {"Idle", "Run", {Cond(AnimatorConditionMode::Greater, "Speed", 0.5f)}},
        {"Run", "Idle", {Cond(AnimatorConditionMode::Less, "Speed", 0.1f)}},
        {"Idle", "Promoted", {Cond(AnimatorConditionMode::Equals, "Level", 3.0f)}},
        {"Promoted", "Idle", {Cond(AnimatorConditionMode::NotEqual, "Level", 3.0f)}, true, 1.0f},
    };
    d.defaultState = "Idle";
    return d;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        shoot->AddEvent(AnimationEvent{0.1f, "AnimEvent_Shot"});
        controller = AnimatorController::Create(CapoController(), [this](std::string_view name) {
            return name == "Shoot" ? shoot : nullptr;
        });
        animator->SetRuntimeAnimatorController(controller);
    }
    float ClipLength() const { return animator->GetCurrentAnimatorClipInfo(0).at(0).clip->length(); }

    Player player;
    GameObject* object = GameObject::Create("Capo");
    Animator* animator = object->AddComponent<Animator>();
    Hits* hits = object->AddComponent<Hits>();
    std::shared_ptr<AnimationClip> shoot = std::make_shared<AnimationClip>("Shoot", 0.8f);
    std::shared_ptr<AnimatorController> controller;
};

}  // namespace

// A trigger makes its state current at once, so the clip length read right after is the new clip's;
// after that length the exit-time transition returns to idle and the trigger is used up.
TEST_F(AnimatorTest, TriggerToStateAndClipLength) {
    EXPECT_EQ("Idle", animator->CurrentStateName());
    EXPECT_EQ(1.0f, ClipLength());
    player.StepFrames(3, 0.1);
    animator->SetTrigger("Faint");
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Faint"));
    EXPECT_TRUE(info.IsTag("combat"));
    EXPECT_EQ(1.5f, info.length);
    EXPECT_EQ(1.5f, ClipLength());
    EXPECT_EQ(0.0f, info.normalizedTime);

    player.StepFrames(14, 0.1);
    EXPECT_EQ("Faint", animator->CurrentStateName());
    EXPECT_NEAR(14.0f / 15.0f, animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-4f);
    player.Step(0.1);
    EXPECT_EQ("Idle", animator->CurrentStateName());
    player.StepFrames(5, 0.1);
    EXPECT_EQ("Idle", animator->CurrentStateName());  // the trigger was used

    // Time scale 0 holds the state.
    animator->SetTrigger("Faint");
    Time::SetTimeScale(0.0f);
    player.StepFrames(30, 0.1);
    EXPECT_EQ("Faint", animator->CurrentStateName());
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    animator->Play("Faint");
    player.StepFrames(16, 0.1);
    EXPECT_EQ("Idle", animator->CurrentStateName());
}

// Bools, ints and floats move the machine both ways; a clip of the state delivers its events.
TEST_F(AnimatorTest, ConditionsOnBoolIntAndFloat) {
    animator->SetBool("BasicAttack", true);
    EXPECT_EQ("BasicAttack", animator->CurrentStateName());
    EXPECT_EQ(0.8f, ClipLength());
    EXPECT_EQ(shoot, animator->GetCurrentAnimatorClipInfo(0)[0].clip);
    player.StepFrames(16, 0.1);  // a looping clip of 0.8 s: its event at 0.1 and again at 0.9
    EXPECT_EQ(2, hits->shots);
    EXPECT_TRUE(animator->GetBool("BasicAttack"));
    animator->SetBool("BasicAttack", false);
    EXPECT_EQ("Idle", animator->CurrentStateName());

    struct Case { const char* parameter; float value; const char* expected; };
    const Case cases[] = {
        {"Speed", 0.5f, "Idle"},   // not greater
        {"Speed", 0.6f, "Run"},
        {"Speed", 0.3f, "Run"},    // not below 0.1
        {"Speed", 0.05f, "Idle"},
        {"Level", 2.0f, "Idle"},
        {"Level", 3.0f, "Promoted"},
    };
    for (const auto& c : cases) {
        if (std::string(c.parameter) == "Level") animator->SetInteger(c.parameter, static_cast<int>(c.value));
        else animator->SetFloat(c.parameter, c.value);
        EXPECT_EQ(c.expected, animator->CurrentStateName()) << c.parameter << " = " << c.value;
    }
    // With an exit time, the condition alone is not enough: it waits for the end of the clip.
    animator->SetInteger("Level", 4);
    EXPECT_EQ("Promoted", animator->CurrentStateName());
    player.StepFrames(5, 0.1);
    EXPECT_EQ("Idle", animator->CurrentStateName());
    EXPECT_EQ(4, animator->GetInteger("Level"));
    EXPECT_EQ(0.05f, animator->GetFloat("Speed"));
}

TEST_F(AnimatorTest, PlayByNameAndUnknownNames) {
    ScopedLogCapture capture;
    animator->SetFloat("Speed", 0.3f);  // between the thresholds: neither Idle -> Run nor Run -> Idle
    animator->Play("Run", 0, 0.5f);
    EXPECT_EQ("Run", animator->CurrentStateName());
    EXPECT_NEAR(0.5f, animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-6f);
    EXPECT_TRUE(animator->HasState(0, "Faint"));
    EXPECT_FALSE(animator->HasState(0, "Dance"));

    animator->Play("Dance");
    animator->SetTrigger("Jump");
    animator->SetBool("Speed", true);  // a float, not a bool
    EXPECT_EQ("Run", animator->CurrentStateName());
    EXPECT_EQ(3u, capture.Sink().Count(LogLevel::Warning));
    EXPECT_TRUE(capture.Sink().ContainsSubstring("'Dance'"));
    EXPECT_TRUE(capture.Sink().ContainsSubstring("'Jump'"));

    // A trigger no transition can use yet stays pending (from Idle, "Reset" would lead to Idle
    // itself) and is taken by the next state that can; ResetTrigger drops it.
    animator->SetTrigger("Reset");
    EXPECT_EQ("Idle", animator->CurrentStateName());
    animator->SetTrigger("Reset");
    animator->Play("Run");
    EXPECT_EQ("Idle", animator->CurrentStateName());
    animator->SetTrigger("Reset");
    animator->ResetTrigger("Reset");
    animator->Play("Run");
    EXPECT_EQ("Run", animator->CurrentStateName());
}

// A controller given as an authored field is taken up at the animator's first use.
TEST(AnimatorAuthoring, AuthoredControllerField) {
    Player player;
    auto* animator = GameObject::Create("Token")->AddComponent<Animator>();
    animator->controller = AnimatorController::Create(CapoController());
    EXPECT_EQ("Idle", animator->CurrentStateName());
    animator->SetTrigger("Faint");
    EXPECT_EQ("Faint", animator->CurrentStateName());
    // Replacing it starts over in the new controller's default state.
    animator->controller = AnimatorController::Create(CapoController());
    EXPECT_EQ("Idle", animator->CurrentStateName());
}

// Faulty authored data is reported when the controller is built, and the faulty parts are left out.
TEST(AnimatorController, ReportsAuthoringFaults) {
    ScopedLogCapture capture;
    AnimatorControllerData d;
    d.name = "Broken";
    d.parameters = {{"Go", AnimatorControllerParameterType::Trigger}, {"Hp", AnimatorControllerParameterType::Float}};
    d.states = {{"A", "MissingClip", 0.5f}, {"B", "", 1.0f}};
    d.transitions = {
        {"A", "C", {Cond(AnimatorConditionMode::If, "Go")}},           // unknown state
        {"A", "B", {Cond(AnimatorConditionMode::If, "Nope")}},         // unknown parameter
        {"A", "B", {Cond(AnimatorConditionMode::Greater, "Go", 1.0f)}},  // comparison on a trigger
        {"A", "B", {}},                                                // can never be taken
        {"A", "B", {Cond(AnimatorConditionMode::If, "Go")}},           // fine
    };
    d.defaultState = "Z";
    auto controller = AnimatorController::Create(d, [](std::string_view) { return nullptr; });
    EXPECT_EQ(1u, controller->transitions().size());
    EXPECT_EQ(0, controller->defaultState());
    EXPECT_EQ(6u, capture.Sink().Count(LogLevel::Error));
    for (const char* part : {"'MissingClip'", "'C'", "'Nope'", "'Go'", "neither", "'Z'"})
        EXPECT_TRUE(capture.Sink().ContainsSubstring(part)) << part;
    // The state without its clip still has its authored length.
    EXPECT_EQ(0.5f, controller->states()[0].length());
}
