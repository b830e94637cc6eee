// Frame cost of the animation layer: many tweens, clip players and animators advancing together.
#include <benchmark/benchmark.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"

using namespace Engine;

// 1,000 looping position tweens.
static void BM_FrameWithTweens(benchmark::State& state) {
    Player player;
    for (int i = 0; i < 1000; ++i) {
        GameObject* object = GameObject::Create("Icon");
        // A loop count of -1 keeps a tween running without end, so the measured frames go on
        // advancing all 1,000 however long the run lasts.
        Tweens::LocalPosition(object->GetTransform(), glm::vec3(0, 1, 0), 1.0f)->SetLoops(-1, LoopType::Yoyo);
    }
    // The first step runs outside the timed loop, which keeps start-up work out of the result.
    player.Step();
    for (auto _ : state) player.Step();
    // The manager is reached through a global accessor, so its tweens are cleared here rather than
    // left for the next run.
    TweenManager::Get().Clear();
}
BENCHMARK(BM_FrameWithTweens)->Unit(benchmark::kMicrosecond);

// 500 looping clips with an event and a position curve, and 500 animators in a looping state.
static void BM_FrameWithClipsAndAnimators(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Player player;
    auto clip = std::make_shared<AnimationClip>("Bob", 1.0f);
    clip->wrapMode = WrapMode::Loop;
    clip->SetCurve("", "localPosition.y", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f));
    AnimatorControllerData data;
    data.name = "Token";
    data.parameters = {{"OnLand", AnimatorControllerParameterType::Trigger}};
    // Nothing in this benchmark fires the OnLand trigger, so the animators stay in Idle and the
    // half-second state is set up but not timed.
    data.states = {{"Idle", "Bob", 0.0f, 1.0f, true, ""}, {"OnLand", "", 0.5f, 1.0f, false, ""}};
    data.transitions = {{"Idle", "OnLand", {{AnimatorConditionMode::If, "OnLand", 0.0f}}}, {"OnLand", "Idle", {}, true, 1.0f}};
    // The resolver returns the same clip whatever name it is asked for, and one controller serves
    // all 500 animators.
    auto controller = AnimatorController::Create(data, [&](std::string_view) { return clip; });
    for (int i = 0; i < 500; ++i) {
        GameObject* a = GameObject::Create("Clip");
        auto* anim = a->AddComponent<Animation>();
        anim->AddClip(clip, "Bob");
        anim->Play("Bob");
        GameObject* b = GameObject::Create("Figure");
        b->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
    }
    player.Step();
    for (auto _ : state) player.Step();
}
BENCHMARK(BM_FrameWithClipsAndAnimators)->Unit(benchmark::kMicrosecond);
