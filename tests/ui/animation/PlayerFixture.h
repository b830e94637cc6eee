#pragma once
// A manual-clock player and a panel object carrying a UIAnimationPlayer, built inactive so that tracks
// can be added before the player's Awake collects them.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "src/ui/animation/UIAnimation.h"
#include "src/ui/animation/UIAnimationPlayer.h"

// Exact in binary, so times add up without rounding.
inline constexpr double kFrame = 1.0 / 16.0;

struct PlayerFixture : ::testing::Test {
    Engine::Player engine{Engine::ClockMode::Manual};
    Engine::GameObject* panel = nullptr;
    UIAnimationPlayer* anim = nullptr;

    void SetUp() override {
        engine.Step(kFrame);  // time is not zero: a play at 0 would look like "never played"
        panel = Engine::GameObject::Create("Panel", nullptr, false);
        anim = panel->AddComponent<UIAnimationPlayer>();
        anim->animationLifetime = 1.0f;
    }
    void TearDown() override { Engine::Time::SetTimeScale(1.0f); }

    // A child track of type T, set up by `setup` before the player wakes.
    template <class T, class F>
    T* AddTrack(const char* name, F setup) {
        auto* child = Engine::GameObject::Create(name, panel->GetTransform());
        T* track = child->AddComponent<T>();
        setup(*track);
        return track;
    }
    void Frames(int count) { engine.StepFrames(count, kFrame); }
};
