/*
 * Couples a UI particle to its world anchor; without an anchor the particle still plays and the
 * target is ignored.
 */
#include "src/ui/hud/UIParticleCurrencyFall.h"

void UIParticleCurrencyFall::Play() {
    UIParticles::Play();
    if (WorldUIComp* anchored = worldUIComp.Get()) anchored->TravelUp();
}

void UIParticleCurrencyFall::SetWorldspaceTarget(glm::vec3 position) {
    if (WorldUIComp* anchored = worldUIComp.Get()) anchored->SetWorldTarget(position);
}
