/*
 * Switches the object on before playing the particle, and off only after stopping it; without a
 * live particle just the object is toggled.
 */
#include "src/ui/particles/UIParticlesImage.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

using namespace Engine;

void UIParticlesImage::Play() {
    Debug::Log("Play New Particle!!");
    GetGameObject()->SetActive(true);
    if (UIParticle* live = particle.Get()) live->Play();
}

void UIParticlesImage::Stop() {
    Debug::LogVerbose("Stop New Particle!!");
    if (UIParticle* live = particle.Get()) live->Stop();
    GetGameObject()->SetActive(false);
}
