#pragma once
// Reward flights: a burst of particles starts where a reward came from and is steered onto the
// matching counter of the HUD. One authored particle system and one target per reward kind
// (0 coins, 1 diamonds, 2 dice, 3 shards; coins of a raid fly to the raid-loot counter). Flights run
// one at a time in request order; `Busy` is true from the start of a flight until it is half-way,
// and the HUD's counters wait on it.
//
// Steering, once per frame while the flight lasts (about the longest start lifetime of its system):
// every live particle is pulled toward the target's current screen point turned into a world point
// m_ZOffset in front of the camera, by the attraction curve of its age times the intensity. A newer
// flight ends an older one at once; a flight whose target is destroyed flies to the target's last
// point. The steering routine is bound to the system's object; the flight ends (and `Busy` clears)
// when that object goes away or is deactivated.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"

class MasterParticleAttractor : public SingletonAsComponent<MasterParticleAttractor> {
public:
    enum Kind : int { Coins = 0, Diamonds = 1, Dice = 2, Shards = 3 };

    // --- Authored ---
    Engine::Ref<Engine::ParticleSystem> m_Coins_PS, m_Diamonds_PS, m_Dice_PS, m_Shards_PS;
    Engine::Ref<Engine::Transform> m_Coins_Target, m_Diamonds_Target, m_Dice_Target, m_Shards_Target;
    Engine::Ref<Engine::Transform> m_SC_Raid_Target;
    Engine::AnimationCurve m_AttractionToTarget = Engine::AnimationCurve::Default();
    float m_AttractionIntensity = 1.0f;
    float m_ZOffset = 10.0f;

    // Raised with the kind when a flight starts.
    Engine::Event<int> OnPlayParticles;
    bool Busy() const { return m_Busy; }

    // Queues a flight of `toPlay` from `worldOrigin`; coins with `isRaid` fly to the raid-loot counter.
    void PlayParticles(int toPlay, glm::vec3 worldOrigin, bool isRaid = false);
    // The main camera's world point of (x, y, z + m_ZOffset); flights that start on a UI element use it.
    glm::vec3 ConvertScreenToWorld_Origin(glm::vec3 screenPosition) const;

    void UpdateCoinsTarget(Engine::Transform* target) { m_Coins_Target = target; }
    void UpdateDiamondsTarget(Engine::Transform* target) { m_Diamonds_Target = target; }
    void UpdateDiceTarget(Engine::Transform* target) { m_Dice_Target = target; }
    void UpdateShardTarget(Engine::Transform* target) { m_Shards_Target = target; }
    // The four targets remembered on the first frame (the raid coin target is not remembered).
    void ResetToOriginalTargets();

    // --- Run time (read by tests and tools) ---
    std::vector<Engine::Particle> m_Particles;
    std::vector<glm::vec3> m_Offsets;
    int m_LiveParticles = 0;
    Engine::Ref<Engine::Transform> m_PSTransform;
    uint64_t m_Key = 0;  // the current flight's number; wide enough never to wrap
    Engine::RoutineHandle handlePlay;
    Engine::RunningRoutine handleTravel;
    Engine::Ref<Engine::Transform> m_originalTarget_Coins, m_originalTarget_Diamonds, m_originalTarget_Dices,
        m_originalTarget_Shard;

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Routine PlayRequest(int toPlay, glm::vec3 worldOrigin, bool isRaid);
    static Engine::Routine Travel(Engine::Ref<MasterParticleAttractor> self, Engine::Ref<Engine::ParticleSystem> system,
                                  Engine::Ref<Engine::Transform> target, uint64_t key);
    bool m_Busy = false;
};
DV_RECORD(MasterParticleAttractor, m_Coins_PS, m_Diamonds_PS, m_Dice_PS, m_Shards_PS, m_Coins_Target, m_Diamonds_Target,
          m_Dice_Target, m_Shards_Target, m_SC_Raid_Target, m_AttractionToTarget, m_AttractionIntensity, m_ZOffset)
