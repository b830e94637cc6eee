// A particle system's stop action, and the trail renderer, as the recording back end sees them.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "platform/camera/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

using namespace Engine;

namespace {

ParticleSystem* Burst(GameObject* object, ParticleSystemStopAction action) {
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.loop = false;
    system->main.duration = 0.25f;
    system->main.startLifetime = 0.5f;
    system->main.playOnAwake = false;
    system->main.stopAction = action;
    system->emission.rateOverTime = 0.0f;
    system->emission.burstCount = 3;
    object->SetActive(true);
    return system;
}

}  // namespace

// For the idle loop: a system has frame work while it plays or has particles, and until its stop
// action has run; a system that never played has none.
TEST(ParticleStopAction, ASystemHasFrameWorkUntilItIsFullyStopped) {
    Player player;
    GameObject* played = GameObject::Create("Coins");
    ParticleSystem* system = Burst(played, ParticleSystemStopAction::Disable);
    ParticleSystem* idle = Burst(GameObject::Create("Idle"), ParticleSystemStopAction::None);
    player.Step(0.1);
    EXPECT_FALSE(system->UpdateDueIn().has_value());
    system->Play();
    EXPECT_EQ(system->UpdateDueIn(), 0.0);
    player.RunFor(0.4, 0.1);  // emission over, particles alive
    EXPECT_EQ(system->UpdateDueIn(), 0.0);
    player.RunFor(0.3, 0.1);  // the last particle gone, the object disabled
    EXPECT_FALSE(played->ActiveSelf());
    EXPECT_FALSE(system->UpdateDueIn().has_value());
    EXPECT_FALSE(idle->UpdateDueIn().has_value());
}

// Destroy and Disable run once the system that played has no particle left, not before; a system
// that never played, or with no action, stays.
TEST(ParticleStopAction, RunsWhenThePlayedSystemIsFullyStopped) {
    Player player;
    GameObject* destroyed = GameObject::Create("Coins");
    Burst(destroyed, ParticleSystemStopAction::Destroy)->Play();
    GameObject* disabled = GameObject::Create("Sparks");
    Burst(disabled, ParticleSystemStopAction::Disable)->Play();
    GameObject* kept = GameObject::Create("Kept");
    Burst(kept, ParticleSystemStopAction::None)->Play();
    GameObject* idle = GameObject::Create("Idle");
    Burst(idle, ParticleSystemStopAction::Destroy);
    Ref<GameObject> destroyedRef(destroyed);

    player.RunFor(0.4, 0.1);  // emission over, particles still alive
    EXPECT_TRUE(destroyedRef.IsAlive());
    EXPECT_TRUE(disabled->ActiveSelf());
    player.RunFor(0.3, 0.1);  // the last particle is gone
    EXPECT_FALSE(destroyedRef.IsAlive());
    EXPECT_FALSE(disabled->ActiveSelf());
    EXPECT_TRUE(kept->ActiveSelf());
    EXPECT_TRUE(idle->ActiveSelf());

    // Played again after it was disabled, and stopped with its particles cleared: it acts again.
    disabled->SetActive(true);
    auto* system = disabled->GetComponent<ParticleSystem>();
    system->Play();
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    player.Step();
    EXPECT_FALSE(disabled->ActiveSelf());
}

// The trail adds a point when the object has moved far enough, drops points older than its time,
// keeps aging while not emitting, and clears; the recording back end lists it with its points.
TEST(TrailRenderer, PointsFollowMovementAndAgeOut) {
    Player player;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<Camera>();
    NullRenderer recorder;
    recorder.Attach();
    GameObject* object = GameObject::Create("Token");
    auto* trail = object->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;

    player.Step(0.1);
    EXPECT_EQ(1, trail->positionCount());
    EXPECT_EQ(nullptr, recorder.LastFrame().Find("Main Camera")->Find("Token")) << "one point draws nothing";
    object->GetTransform()->SetPosition({0.2f, 0, 0});
    player.Step(0.1);
    EXPECT_EQ(1, trail->positionCount()) << "moved less than the minimum distance";
    for (int i = 1; i <= 3; ++i) {
        object->GetTransform()->SetPosition({static_cast<float>(i), 0, 0});
        player.Step(0.1);
    }
    EXPECT_EQ(4, trail->positionCount());
    EXPECT_EQ(glm::vec3(3, 0, 0), trail->GetPosition(3));
    const DrawRecord* draw = recorder.LastFrame().Find("Main Camera")->Find("Token");
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ("trail", draw->kind);
    EXPECT_EQ(4, draw->pointCount);

    // Not emitting: no new points; the old ones age out after their time.
    trail->emitting = false;
    object->GetTransform()->SetPosition({5, 0, 0});
    player.Step(0.1);
    EXPECT_EQ(4, trail->positionCount()) << "no point added while not emitting";
    player.Step(0.1);
    EXPECT_EQ(3, trail->positionCount()) << "the first point is 0.6 s old";
    EXPECT_EQ(glm::vec3(3, 0, 0), trail->GetPosition(2));
    player.RunFor(0.5, 0.1);
    EXPECT_EQ(0, trail->positionCount());

    trail->emitting = true;
    player.Step(0.1);
    object->GetTransform()->SetPosition({6, 0, 0});
    player.Step(0.1);
    EXPECT_EQ(2, trail->positionCount());
    trail->Clear();
    EXPECT_EQ(0, trail->positionCount());
    recorder.Detach();
}
