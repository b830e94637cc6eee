/*
 * Simulates particles on the CPU and manages the play state of each system. Play starts or resumes
 * a cycle, and LateUpdate then measures the elapsed time, passes it to Simulate and checks for the
 * stop action. Simulate ages the particles, emits new ones and ends the run when emission is over
 * and no particle is left. UIParticle forwards its calls to the particle systems found by its
 * child search.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Rigidbody.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Engine {

double ParticleSystem::Now() const { return main.useUnscaledTime ? Time::UnscaledTime() : Time::ScaledTime(); }

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

// A paused system resumes where it was, one already playing is left alone, and any other starts a
// new cycle with its burst.
void ParticleSystem::Play(bool withChildren) {
    auto play = [](ParticleSystem* system) {
        if (system->m_Paused) {
            system->m_Paused = false;
            // Restarting the clock here keeps the pause from being simulated as one long step.
            system->m_LastTick = system->Now();
            return;
        }
        if (system->m_Playing) return;
        system->m_Playing = true;
        // Arming here makes the stop action due even if the system is stopped before its next
        // LateUpdate.
        system->m_StopActionArmed = true;
        system->m_Emitting = true;
        system->m_CycleTime = 0.0;
        system->m_EmittedInCycle = 0;
        system->m_LastTick = system->Now();
        if (system->emission.enabled) system->EmitAt(system->emission.burstCount);
    };
    // One system alone lists nothing: a play without children allocates nothing.
    if (!withChildren) return play(this);
    for (ParticleSystem* system : Targets(true)) play(system);
}

// By itself a stop only ends emission: live particles remain and Simulate keeps ageing them,
// unless the behaviour asks for clearing.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    auto stop = [behavior](ParticleSystem* system) {
        system->m_Playing = false;
        system->m_Paused = false;
        system->m_Emitting = false;
        system->m_CycleTime = 0.0;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) system->m_Particles.clear();
    };
    if (!withChildren) return stop(this);
    for (ParticleSystem* system : Targets(true)) stop(system);
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) system->m_Particles.clear();
}

// Only a playing system can be paused; particles left over after a stop go on ageing.
void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren))
        if (system->m_Playing) system->m_Paused = true;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem* s) { return s->m_Playing || !s->m_Particles.empty(); };
    if (!withChildren) return alive(this);
    for (const ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true))
        if (alive(s)) return true;
    return false;
}

void ParticleSystem::EmitAt(int count) {
    // With maxParticles 100 and 95 alive, a request for 10 emits 5; the rest are dropped, not
    // postponed.
    const int room = std::max(0, main.maxParticles - particleCount());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform* t = GetTransform();
    const glm::vec3 position = t->GetPosition();
    const glm::vec3 velocity = t->Forward() * main.startSpeed;
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = position;
        p.velocity = velocity;
        p.remainingLifetime = main.startLifetime;
        p.startLifetime = main.startLifetime;
        p.startColor = main.startColor;
        p.startSize = main.startSize;
        m_Particles.push_back(p);
    }
}

void ParticleSystem::Emit(int count) { EmitAt(count); }

// Hands out a copy, so changes take effect only when passed back through SetParticles.
int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = m_Particles;
    return particleCount();
}

// A negative count takes the whole list. Otherwise the smallest of list size, count and
// maxParticles wins: 8 particles, count 5 and a maximum of 3 store 3.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int count) {
    size_t n = count < 0 ? particles.size() : std::min(particles.size(), static_cast<size_t>(count));
    n = std::min(n, static_cast<size_t>(std::max(0, main.maxParticles)));
    m_Particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::Simulate(double dt) {
    if (m_Paused) return;
    // A clock that moved backwards counts as no time passed.
    dt = std::max(0.0, dt);
    const float step = static_cast<float>(dt);
    const glm::vec3 gravity = Rigidbody::Gravity() * main.gravityModifier;
    // Existing particles age first; particles emitted during this step start fresh.
    for (auto& p : m_Particles) {
        // Velocity changes before position, so gravity already acts within the same step: from
        // rest, -10 over 0.1 s gives velocity -1 and a move of -0.1.
        p.velocity += gravity * step;
        p.position += p.velocity * step;
        p.remainingLifetime -= step;
    }
    // The small margin removes particles whose lifetime should have reached zero but kept a
    // rounding remainder.
    std::erase_if(m_Particles, [](const Particle& p) { return p.remainingLifetime <= 1e-6f; });

    if (m_Playing && m_Emitting) {
        double remaining = dt;
        constexpr double kTolerance = 1e-9;
        // Splits the step at cycle ends, so a long frame can't skip a burst. With duration 1,
        // cycle time 0.75 and dt 0.5, it runs 0.25 to the end, starts a new cycle and runs the
        // other 0.25.
        while (remaining > 0.0 && m_Emitting) {
            const double toEnd = main.duration - m_CycleTime;
            const double advance = std::min(remaining, std::max(0.0, toEnd));
            m_CycleTime += advance;
            remaining -= advance;
            if (emission.enabled && emission.rateOverTime > 0.0f) {
                // Counts the total due since the cycle began, so fractions carry over between
                // steps. At rate 10, time 0.25 gives 2 and time 0.35 gives 3, so one more is
                // emitted. The tolerance catches products just below a whole number.
                const auto due = static_cast<int64_t>(std::floor(m_CycleTime * emission.rateOverTime + kTolerance));
                if (due > m_EmittedInCycle) {
                    EmitAt(static_cast<int>(due - m_EmittedInCycle));
                    // Records the full amount even when EmitAt had too little room, so refused
                    // particles are not made up later.
                    m_EmittedInCycle = due;
                }
            }
            if (m_CycleTime < main.duration - kTolerance) break;
            // A looping system of zero duration must end here too: its cycles would use up no time
            // and the loop would never finish.
            if (!main.loop || main.duration <= 0.0f) {
                m_Emitting = false;
                break;
            }
            // A new cycle, with its burst.
            m_CycleTime = 0.0;
            // Has to restart with the cycle time, because the amount due is computed from it.
            m_EmittedInCycle = 0;
            if (emission.enabled) EmitAt(emission.burstCount);
        }
    }
    // After the last emission the system still counts as playing until its last particle is gone.
    if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
}

namespace {
// The function-local static is created on first use, so it exists whenever a system registers.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Registered() { return Systems(); }

void ParticleSystem::OnDisable() { std::erase(Systems(), this); }

void ParticleSystem::OnEnable() {
    Systems().push_back(this);
    // Time spent disabled is left out of the next step.
    m_LastTick = Now();
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::LateUpdate() {
    const double now = Now();
    const double dt = now - m_LastTick;
    // Updated even while paused, when Simulate ignores the step, so paused time doesn't pile up.
    m_LastTick = now;
    Simulate(dt);
    CheckStopAction();
}

// A stopped system still asks for an update while its stop action is armed; without it
// CheckStopAction would not get its turn.
std::optional<double> ParticleSystem::UpdateDueIn() const {
    if (isStopped() && !m_StopActionArmed) return std::nullopt;
    return 0.0;
}

// Fires once per run: playing or pausing arms it, and it is disarmed before the action is carried
// out. The action applies to the whole game object, not just this component.
void ParticleSystem::CheckStopAction() {
    if (m_Playing || m_Paused) m_StopActionArmed = true;
    if (!m_StopActionArmed || !isStopped()) return;
    m_StopActionArmed = false;
    switch (main.stopAction) {
        case ParticleSystemStopAction::Disable: GetGameObject()->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Object::Destroy(GetGameObject()); break;
        case ParticleSystemStopAction::None: break;
    }
}

// The search already covers the children, so each system is played alone; passing true would reach
// nested systems repeatedly.
void UIParticle::Play() {
    for (ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true)) s->Play(false);
}

void UIParticle::Stop() {
    for (ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true)) s->Stop(false);
}

void UIParticle::Clear() {
    for (ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true)) s->Clear(false);
}

// One playing system is enough; with no systems at all the answer is false.
bool UIParticle::isPlaying() const {
    for (const ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true))
        if (s->isPlaying()) return true;
    return false;
}

int UIParticle::particleCount() const {
    int n = 0;
    for (const ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true)) n += s->particleCount();
    return n;
}

}  // namespace Engine
