// Reward flights: request order, the half-way busy flag, targets by kind, moving and destroyed
// targets, flights cut short with their particle system, and the stand-alone attraction.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Random.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/flights/ParticleAttractionBehaviour.h"
#include "tests/ui/audio/AudioRig.h"

using namespace Engine;

namespace {

ParticleSystem* Burst(const std::string& name, float lifetime, Transform* parent = nullptr) {
    auto* object = GameObject::Create(name, parent, false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.loop = false;
    system->main.duration = lifetime;
    system->main.startLifetime = lifetime;
    system->main.startSpeed = 0.0f;
    system->main.maxParticles = 8;
    system->main.playOnAwake = false;
    system->emission.rateOverTime = 0.0f;
    system->emission.burstCount = 8;
    object->SetActive(true);
    return system;
}

class FlightTest : public ::testing::Test {
protected:
    FlightTest() {
        Random::InitState(3);
        auto* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Camera>();
        auto* object = GameObject::Create("Attractor", nullptr, false);
        attractor = object->AddComponent<MasterParticleAttractor>();
        attractor->m_Coins_PS = Burst("Coins", 2.0f, object->GetTransform());
        attractor->m_Diamonds_PS = Burst("Diamonds", 1.0f, object->GetTransform());
        attractor->m_Dice_PS = Burst("Dice", 1.0f, object->GetTransform());
        attractor->m_Shards_PS = Burst("Shards", 1.0f, object->GetTransform());
        attractor->m_Coins_Target = Target("CoinsCounter", {100, 700, 0});
        attractor->m_Diamonds_Target = Target("DiamondsCounter", {400, 700, 0});
        attractor->m_Dice_Target = Target("DiceCounter", {600, 100, 0});
        attractor->m_Shards_Target = Target("ShardsCounter", {700, 400, 0});
        attractor->m_SC_Raid_Target = Target("RaidLoot", {300, 50, 0});
        attractor->m_ZOffset = 10.0f;
        object->SetActive(true);
        attractor->OnPlayParticles.Add([this](int kind) { started.push_back(kind); });
        player.Step();
    }
    Transform* Target(const std::string& name, glm::vec3 screen) {
        auto* t = GameObject::Create(name)->GetTransform();
        t->SetPosition(screen);
        return t;
    }
    glm::vec3 WorldOf(Transform* target) const {
        const glm::vec3 s = target->GetPosition();
        return camera->ScreenToWorldPoint({s.x, s.y, s.z + 10.0f});
    }
    // The largest distance of a live particle of `system` from `point`.
    static float Spread(ParticleSystem* system, glm::vec3 point) {
        float worst = 0.0f;
        for (const auto& p : system->particles()) worst = std::max(worst, glm::distance(p.position, point));
        return worst;
    }

    Player player;
    Camera* camera = nullptr;
    MasterParticleAttractor* attractor = nullptr;
    std::vector<int> started;
};

}  // namespace

// Coins then diamonds in one frame: two flights in that order, the second once the first has ended;
// a 2 s system is busy for about a second and steers for about two.
TEST_F(FlightTest, QueuedFlightsAndHalfWayBusy) {
    attractor->PlayParticles(0, {0, 0, 0}, false);
    attractor->PlayParticles(1, {1, 0, 0}, false);
    EXPECT_EQ((std::vector<int>{0}), started);
    EXPECT_TRUE(attractor->Busy());
    EXPECT_TRUE(attractor->m_Coins_PS->isPlaying());

    player.RunFor(0.95);
    EXPECT_TRUE(attractor->Busy());
    player.RunFor(0.1);
    EXPECT_FALSE(attractor->Busy());
    EXPECT_EQ((std::vector<int>{0}), started);

    player.RunFor(0.9);  // 1.95 s: the coins still fly
    EXPECT_EQ((std::vector<int>{0}), started);
    player.RunFor(0.1);
    EXPECT_EQ((std::vector<int>{0, 1}), started);
    EXPECT_TRUE(attractor->Busy());
    EXPECT_EQ(2u, attractor->m_Key);
    player.RunFor(0.55);
    EXPECT_FALSE(attractor->Busy());
}

// Coins go to the coin counter, or to the raid-loot counter on a raid; the particles end on the
// target's world point (within their small offsets).
TEST_F(FlightTest, TargetsByKindAndRaid) {
    struct Case { int kind; bool raid; ParticleSystem* system; Transform* target; };
    const Case cases[] = {
        {0, false, attractor->m_Coins_PS.Get(), attractor->m_Coins_Target.Get()},
        {0, true, attractor->m_Coins_PS.Get(), attractor->m_SC_Raid_Target.Get()},
        {1, false, attractor->m_Diamonds_PS.Get(), attractor->m_Diamonds_Target.Get()},
        {2, true, attractor->m_Dice_PS.Get(), attractor->m_Dice_Target.Get()},
        {3, false, attractor->m_Shards_PS.Get(), attractor->m_Shards_Target.Get()},
    };
    for (const auto& c : cases) {
        attractor->PlayParticles(c.kind, {2, -1, 0}, c.raid);
        const float life = c.system->main.startLifetime;
        player.RunFor(life * 0.9);
        const glm::vec3 goal = WorldOf(c.target);
        EXPECT_EQ(8, c.system->particleCount()) << c.kind;
        EXPECT_LT(Spread(c.system, goal), 0.1f * glm::distance(glm::vec3(2, -1, 0), goal) + 0.06f) << c.kind << c.raid;
        player.RunFor(life * 0.2);
    }
}

// The counter moves while the coins fly: they follow it; once it is destroyed they fly to its last point.
TEST_F(FlightTest, MovingAndDestroyedTarget) {
    Transform* counter = attractor->m_Coins_Target.Get();
    attractor->PlayParticles(0, {0, 0, 0}, false);
    player.RunFor(0.5);
    counter->SetPosition({200, 600, 0});
    const glm::vec3 last = WorldOf(counter);
    player.RunFor(0.5);
    Object::DestroyImmediate(counter->GetGameObject());
    player.RunFor(0.8);
    EXPECT_LT(Spread(attractor->m_Coins_PS.Get(), last), 0.5f);
    player.RunFor(0.3);
    EXPECT_FALSE(attractor->Busy());
}

// A kind outside 0..3 plays nothing and leaves the flag alone; the event still goes out.
TEST_F(FlightTest, UnknownKindPlaysNothing) {
    attractor->PlayParticles(4, {0, 0, 0}, false);
    EXPECT_EQ((std::vector<int>{4}), started);
    EXPECT_FALSE(attractor->Busy());
    EXPECT_EQ(0u, attractor->m_Key);
    player.Step();
    attractor->PlayParticles(1, {0, 0, 0}, false);
    EXPECT_EQ((std::vector<int>{4, 1}), started);
}

// A flight whose system is switched off ends there: the flag clears and the next request runs.
TEST_F(FlightTest, FlightEndsWithItsSystem) {
    attractor->PlayParticles(0, {0, 0, 0}, false);
    attractor->PlayParticles(2, {0, 0, 0}, false);
    player.RunFor(0.2);
    attractor->m_Coins_PS->GetGameObject()->SetActive(false);
    player.Step();
    EXPECT_EQ((std::vector<int>{0, 2}), started);
    EXPECT_TRUE(attractor->Busy());  // the dice flight
    player.RunFor(1.1);
    EXPECT_FALSE(attractor->Busy());
}

// Each flight plays its kind's sound.
TEST_F(FlightTest, KindSounds) {
    AudioTest::Rig rig;
    rig.Start();
    attractor->PlayParticles(0, {0, 0, 0}, false);
    EXPECT_EQ(QRV::Audio::P_SfxID::SC_RECEIVE, rig.sources->m_SFX_PlayingID[0]);
    player.RunFor(2.1);
    EXPECT_EQ(QRV::Audio::P_SfxID::None, rig.sources->m_SFX_PlayingID[1]);
    attractor->PlayParticles(1, {0, 0, 0}, false);
    player.Step();
    EXPECT_EQ(QRV::Audio::P_SfxID::HC_RECEIVE, rig.sources->m_SFX_PlayingID[0]);
}

// Screen points of UI elements become world points m_ZOffset in front of the camera.
TEST_F(FlightTest, ScreenOrigin) {
    const glm::vec3 world = attractor->ConvertScreenToWorld_Origin({320, 240, 0});
    EXPECT_NEAR(glm::distance(camera->ScreenToWorldPoint({320, 240, 10}), world), 0.0f, 1e-5f);
}

// The stand-alone attraction starts at once and pulls onto a world target.
TEST_F(FlightTest, StandAloneAttraction) {
    auto* object = GameObject::Create("Bank");
    ParticleSystem* system = Burst("BankCoins", 1.0f, object->GetTransform());
    auto* attraction = object->AddComponent<ParticleAttractionBehaviour>();
    attraction->m_PS = system;
    attraction->m_Target = Target("Vault", {3, 4, 0});
    attraction->PlayParticles();
    EXPECT_TRUE(system->isPlaying());
    EXPECT_EQ(8u, attraction->m_Offsets.size());
    player.RunFor(0.9);
    EXPECT_LT(Spread(system, {3, 4, 0}), 0.6f);
}
