#pragma once
// Small players of particle systems: a tinted group (card effects) and a system played on enable.

#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/ParticleSystem.h"

// Replaces the start colour of a group of systems, then plays the parent system with its children.
class PlayParticlesWithColor : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> m_ParentParticle;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_ParticlesWithColorChange;
    bool m_Initialized = false;

    void PlayParticle(const Engine::Color& colour);
    void StopAndClear();

private:
    // The systems whose settings are tinted, gathered by the first play.
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_MainSettings;
};
DV_RECORD(PlayParticlesWithColor, m_ParentParticle, m_ParticlesWithColorChange)

// Plays the system on its object each time it is enabled; with ignoreOnFirstEnableByEngine the first
// enable only clears the flag.
class ParticlePlayerOnEnable : public Engine::Component {
public:
    bool ignoreOnFirstEnableByEngine = false;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Engine::Ref<Engine::ParticleSystem> m_System;
};
DV_RECORD(ParticlePlayerOnEnable, ignoreOnFirstEnableByEngine)
