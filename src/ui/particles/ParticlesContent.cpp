/*
 * Registers the particle components by name, together with the animation and canvas content they
 * are grouped with. Repeated calls do nothing.
 */
#include "src/ui/particles/ParticlesContent.h"

#include "platform/content/Content.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/particles/CameraFacing.h"
#include "src/ui/particles/ParticlePlayers.h"
#include "src/ui/particles/InertEffects.h"
#include "src/ui/particles/UIParticles.h"
#include "src/ui/particles/UIParticlesImage.h"
#include "src/ui/particles/VAT_Manager.h"

namespace DV::UI {

void RegisterParticlesContent() {
    static bool registered = false;
    if (registered) return;
    // Set before the other registrations run, so a call that came back here from one of them would
    // return at once. The flag has no lock around it, so calls are expected from one thread.
    registered = true;
    RegisterAnimationContent();
    RegisterCanvasContent();
    using Engine::ComponentRegistry;
    // Each string is the name a component is registered under, so renaming a class must leave its
    // string unchanged.
    ComponentRegistry::Register<UIParticles>("UIParticles");
    ComponentRegistry::Register<UIParticlesImage>("UIParticlesImage");
    ComponentRegistry::Register<UIParticlesShuriken>("UIParticlesShuriken");
    ComponentRegistry::Register<AnimEventForParticles>("AnimEventForParticles");
    ComponentRegistry::Register<Fx_emision>("Fx_emision");
    ComponentRegistry::Register<PlayParticlesWithColor>("PlayParticlesWithColor");
    ComponentRegistry::Register<ParticlePlayerOnEnable>("ParticlePlayerOnEnable");
    ComponentRegistry::Register<VAT_Manager>("VAT_Manager");
    ComponentRegistry::Register<Billboard>("Billboard");
    ComponentRegistry::Register<AttachInFrontOfCam>("AttachInFrontOfCam");
}

}  // namespace DV::UI
