/*
 * Starts and stops particle systems on request or when their object is enabled. Empty references
 * are skipped, so a missing system plays nothing.
 */
#include "src/ui/particles/ParticlePlayers.h"

#include "platform/core/Debug.h"

using namespace Engine;

void PlayParticlesWithColor::PlayParticle(const Color& colour) {
    if (!m_Initialized) {
        m_Initialized = true;
        // The list is copied once; later changes to m_ParticlesWithColorChange have no effect on
        // the tinting.
        m_MainSettings = m_ParticlesWithColorChange;
    }
    for (auto& system : m_MainSettings) {
        if (ParticleSystem* live = system.Get()) live->main.startColor = colour;
    }
    // Played after the tinting, so particles emitted from here on start with the new colour.
    if (ParticleSystem* parent = m_ParentParticle.Get()) parent->Play(true);
}

void PlayParticlesWithColor::StopAndClear() {
    if (ParticleSystem* parent = m_ParentParticle.Get()) {
        parent->Stop(true);
        parent->Clear(true);
    }
}

void ParticlePlayerOnEnable::Awake() {
    m_System = GetComponent<ParticleSystem>();
    if (!m_System) Debug::LogError("Cannot find particle system");
}

void ParticlePlayerOnEnable::OnEnable() {
    if (ignoreOnFirstEnableByEngine) {
        ignoreOnFirstEnableByEngine = false;
        return;
    }
    if (ParticleSystem* system = m_System.Get()) system->Play();
}
