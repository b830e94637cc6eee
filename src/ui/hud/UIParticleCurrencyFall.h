#pragma once
// The falling coins that board buildings drop: a UI particle anchored over a world point that rises
// from it while its lifetime and animators run.

#include <glm/vec3.hpp>

#include "platform/json/JsonRules.h"
#include "src/ui/particles/UIParticles.h"

class UIParticleCurrencyFall : public UIParticles {
public:
    // Plays the particle, then makes its anchored element travel upward.
    void Play() override;
    // Anchors it at a world position.
    void SetWorldspaceTarget(glm::vec3 position);
};
DV_RECORD_DERIVED(UIParticleCurrencyFall, (UIParticles))
