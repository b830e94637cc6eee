#pragma once
// One cell of the arena's grid: where a capo of the formation or a guardian stands.
//
// Its look shows whether a capo holds it (the fill solid and the border hidden when held, the fill
// half transparent and the border shown when free, with the arrival or leaving particles), and its
// removal after a formation plays at a staggered time before the slot hides.

#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/Vector2Int.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"

// The three sprite layers of a slot.
struct SlotLayers {
    Engine::Ref<Engine::SpriteRenderer> fill;
    Engine::Ref<Engine::SpriteRenderer> border;
    Engine::Ref<Engine::SpriteRenderer> thinOutline;
};
DV_RECORD(SlotLayers, fill, border, thinOutline)

class Slot : public Engine::Component {
public:
    // The removal's first wait and the range of the random wait after it (seconds).
    static constexpr float kRemovalDelay = 1.35f;
    static constexpr float kRemovalJitterMin = 0.1f;
    static constexpr float kRemovalJitterMax = 0.8f;

    Engine::Vector2Int coords;
    glm::vec3 position{0.0f};
    float rotation = 0.0f;  // yaw in degrees
    std::string capoId;     // empty when free

    Engine::Ref<Engine::Transform> pivotUI;           // where the capo's stat panel goes
    Engine::Ref<Engine::Transform> pointerReference;  // where the tutorial's pointer aims
    SlotLayers slotLayers;
    Engine::Ref<Engine::ParticleSystem> assingCapoParticles;
    Engine::Ref<Engine::ParticleSystem> retireCapoParticles;
    Engine::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::Animation> animator;  // the removal animation

    bool HasCapo() const { return !capoId.empty(); }
    // Shows whether a capo holds the slot.
    void SetSlotVisuals(bool hasCapo);
    // Plays the staggered removal and hides the slot.
    void Anim_Destroy();
    // Stops a removal in progress (the slot goes back to its pool).
    void StopRemoval();
    bool RemovalRunning() const { return m_Removal.IsRunning(); }

private:
    Engine::Routine SlotVisualsRoutine(bool hasCapo);
    Engine::Routine RemovalRoutine();

    Engine::RunningRoutine m_Removal;
};
DV_RECORD(Slot, pivotUI, pointerReference, slotLayers, assingCapoParticles, retireCapoParticles, normalColor, animator)
