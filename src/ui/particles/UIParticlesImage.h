#pragma once
// A switch for a UI particle component: shows and plays it, or stops and hides it.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"

class UIParticlesImage : public Engine::Component {
public:
    Engine::Ref<Engine::UIParticle> particle;

    void Play();
    void Stop();
};
DV_RECORD(UIParticlesImage, particle)
