/*
 * Plays a particle burst per reward and bends it toward a target each frame. PlayParticles()
 * queues a PlayRequest(), which picks system and target, starts Travel() and waits for it, so the
 * next request is held back. Travel() reads the particles into m_Particles, has ParticleSteering
 * move them and writes them back. m_Key names the flight that owns the shared buffers and m_Busy.
 */
#include "src/ui/flights/MasterParticleAttractor.h"

#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/flights/ParticleSteering.h"

using QRV::Audio::AudioManager;
using QRV::Audio::P_SfxID;

namespace {

P_SfxID KindSound(int kind) {
    switch (kind) {
        case MasterParticleAttractor::Coins: return P_SfxID::SC_RECEIVE;
        case MasterParticleAttractor::Diamonds: return P_SfxID::HC_RECEIVE;
        case MasterParticleAttractor::Dice: return P_SfxID::INTRO_DICE_APPEAR;
        case MasterParticleAttractor::Shards: return P_SfxID::UI_BUTTON_COLLECT;
        default: return P_SfxID::None;
    }
}

}  // namespace

void MasterParticleAttractor::Awake() {
    SingletonAsComponent::Awake();
    // The HUD asks whether flights are busy through the singleton: an authored attractor is the one.
    if (!IsAlive()) _Instance(this);
}

// Whatever the targets are at this point becomes the original set, including one changed through
// an Update method before it.
void MasterParticleAttractor::Start() {
    m_originalTarget_Coins = m_Coins_Target;
    m_originalTarget_Diamonds = m_Diamonds_Target;
    m_originalTarget_Dices = m_Dice_Target;
    m_originalTarget_Shard = m_Shards_Target;
}

void MasterParticleAttractor::ResetToOriginalTargets() {
    m_Coins_Target = m_originalTarget_Coins;
    m_Diamonds_Target = m_originalTarget_Diamonds;
    m_Dice_Target = m_originalTarget_Dices;
    m_Shards_Target = m_originalTarget_Shard;
}

glm::vec3 MasterParticleAttractor::ConvertScreenToWorld_Origin(glm::vec3 screenPosition) const {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return screenPosition;
    return camera->ScreenToWorldPoint(glm::vec3(screenPosition.x, screenPosition.y, screenPosition.z + m_ZOffset));
}

void MasterParticleAttractor::PlayParticles(int toPlay, glm::vec3 worldOrigin, bool isRaid) {
    handlePlay.Run(this, PlayRequest(toPlay, worldOrigin, isRaid), Engine::RoutineMode::Queue);
}

Engine::Routine MasterParticleAttractor::PlayRequest(int toPlay, glm::vec3 worldOrigin, bool isRaid) {
    // Raised before the kind is checked, so listeners also hear of a kind outside 0 to 3, which
    // plays neither particles nor sound.
    OnPlayParticles.Invoke(toPlay);
    Engine::Ref<Engine::ParticleSystem> system;
    Engine::Ref<Engine::Transform> target;
    switch (toPlay) {
        case Coins:
            system = m_Coins_PS;
            target = isRaid ? m_SC_Raid_Target : m_Coins_Target;
            break;
        case Diamonds:
            system = m_Diamonds_PS;
            target = m_Diamonds_Target;
            break;
        case Dice:
            system = m_Dice_PS;
            target = m_Dice_Target;
            break;
        case Shards:
            system = m_Shards_PS;
            target = m_Shards_Target;
            break;
        default:
            break;
    }
    if (toPlay >= Coins && toPlay <= Shards) {
        if (system) {
            system->GetTransform()->SetPosition(worldOrigin);
            system->Play(true);
            // Counted up before Travel() is made, so the new flight carries the current number:
            // when m_Key goes from 4 to 5, a flight holding 4 no longer owns the particles.
            ++m_Key;
            handleTravel = system->StartRoutine(Travel(this, system, target, m_Key));
        } else {
            Engine::Debug::LogError("[FLIGHT] no particle system for reward kind " + std::to_string(toPlay));
        }
        if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFX(KindSound(toPlay), 1.0f);
    }
    co_await handleTravel;
}

namespace {

// Clears `Busy` when a flight that still owns the particles ends early (stopped with its object).
struct BusyRelease {
    Engine::Ref<MasterParticleAttractor> self;
    uint64_t key;
    bool* busy;
    // Runs when the routine's frame is destroyed, also in mid-wait. self is tested first because
    // busy points into the attractor.
    ~BusyRelease() {
        if (self && self->m_Key == key) *busy = false;
    }
};

}  // namespace

Engine::Routine MasterParticleAttractor::Travel(Engine::Ref<MasterParticleAttractor> self,
                                                Engine::Ref<Engine::ParticleSystem> system,
                                                Engine::Ref<Engine::Transform> target, uint64_t key) {
    if (!self || !system) co_return;
    Engine::Ref<Engine::Camera> camera = Engine::Camera::main();
    self->m_Busy = true;
    BusyRelease release{self, key, &self->m_Busy};
    const int maxParticles = system->main.maxParticles;
    // Grows only: offsets made for a larger system are reused by a smaller one.
    if (static_cast<int>(self->m_Offsets.size()) < maxParticles) self->m_Offsets = ParticleSteering::MakeOffsets(maxParticles);
    self->m_PSTransform = system->GetTransform();
    self->m_Particles.assign(static_cast<size_t>(std::max(0, maxParticles)), Engine::Particle{});
    float eta = 0.0f;
    const float lifetime = system->main.startLifetime;
    // Progress per second: a lifetime of 2 s gives 0.5, so a 0.02 s frame adds 0.01, m_Busy clears
    // after about 1 s and the flight ends after about 2 s. Without a positive lifetime the huge
    // rate ends it after a single step of ordinary length.
    const float rate = lifetime > 0.0f ? 1.0f / lifetime : 1e6f;
    glm::vec3 targetPoint(0.0f);
    bool haveTarget = false;
    bool first = true;
    while (self && system) {
        // Tested after the frame wait, so the pass that brings eta to 1 still steers the particles
        // before the loop ends.
        if (!first) {
            self->m_Busy = eta < 0.5f;
            if (eta >= 1.0f) break;
        }
        first = false;
        if (key != self->m_Key) break;  // a newer flight owns the particles
        eta += Engine::Time::DeltaTime() * rate;
        self->m_LiveParticles = system->GetParticles(self->m_Particles);
        // The target's current point, or its last one once it is gone.
        if (target && camera) {
            const glm::vec3 screen = target->GetPosition();
            targetPoint = camera->ScreenToWorldPoint(glm::vec3(screen.x, screen.y, screen.z + self->m_ZOffset));
            haveTarget = true;
        }
        // Until a first point is known the particles keep their own motion and are not pulled to
        // the zero vector.
        if (haveTarget) {
            ParticleSteering::Steer(self->m_Particles, self->m_LiveParticles, self->m_Offsets,
                                    system->GetTransform()->GetPosition(), targetPoint, self->m_AttractionToTarget,
                                    self->m_AttractionIntensity);
            system->SetParticles(self->m_Particles, self->m_LiveParticles);
        }
        co_await Engine::Wait::Frame();
    }
}
