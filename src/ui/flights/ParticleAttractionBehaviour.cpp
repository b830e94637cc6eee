/*
 * Pulls the live particles of one system toward a target, frame by frame, for about one particle
 * lifetime. PlayParticles starts the run; each frame the routine reads the particles out, moves
 * them with ParticleSteering::Steer and writes them back.
 */
#include "src/ui/flights/ParticleAttractionBehaviour.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/ui/flights/ParticleSteering.h"

void ParticleAttractionBehaviour::PlayParticles() {
    if (!m_PS) return;
    if (m_Offsets.empty()) m_Offsets = ParticleSteering::MakeOffsets(m_PS->main.maxParticles);
    m_PS->Play(true);
    StartRoutine(Steering());
}

Engine::Routine ParticleAttractionBehaviour::Steering() {
    if (!m_PS) co_return;
    if (!m_PSTransform) m_PSTransform = m_PS->GetTransform();
    m_Particles.assign(static_cast<size_t>(std::max(0, m_PS->main.maxParticles)), Engine::Particle{});
    const float lifetime = m_PS->main.startLifetime;
    // A lifetime of 2 s gives 0.5, so eta reaches 1 after two seconds; a lifetime of 0 gives 1e6,
    // which ends the loop after about one frame.
    const float rate = lifetime > 0.0f ? 1.0f / lifetime : 1e6f;
    float eta = 0.0f;
    glm::vec3 targetPoint(0.0f);
    bool haveTarget = false;
    bool first = true;
    while (m_PS) {
        if (!first && eta >= 1.0f) break;
        first = false;
        eta += Engine::Time::DeltaTime() * rate;
        m_LiveParticles = m_PS->GetParticles(m_Particles);
        if (m_Target) {
            // The last position is kept, so when the target goes away in mid-run the particles
            // still head for where it was.
            targetPoint = m_Target->GetPosition();
            haveTarget = true;
        }
        if (haveTarget && m_PSTransform) {
            ParticleSteering::Steer(m_Particles, m_LiveParticles, m_Offsets, m_PSTransform->GetPosition(), targetPoint,
                                    m_AttractionToTarget, m_AttractionIntensity);
            m_PS->SetParticles(m_Particles, m_LiveParticles);
        }
        co_await Engine::Wait::Frame();
    }
}
