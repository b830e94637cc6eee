/*
 * Makes the HUD's component types known to the content loader under the names that authored
 * content uses. The engine's types and those of the particle, widget and animation sets go in
 * first, on every call; the HUD's own group follows behind a single check, so a repeated call
 * leaves it alone.
 */
#include "src/ui/hud/HudContent.h"

#include "platform/content/Content.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/particles/ParticlesContent.h"
#include "src/ui/widgets/WidgetsContent.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/flights/ParticleAttractionBehaviour.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/CurrencyUI.h"
#include "src/ui/hud/UIParticleCurrencyFall.h"
#include "src/ui/showcase/ItemPresentation.h"

namespace DV::ViewController {

void RegisterHudContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterParticlesContent();  // the falling coins are UI particles over world points
    DV::UI::RegisterWidgetsContent();    // the soft-currency bar and its tooltip
    DV::UI::RegisterAnimationContent();  // the appear animation
    // One name stands for the whole group: once CurrencyController is registered, the other five
    // below are skipped too. Registering that name alone elsewhere beforehand would leave them
    // out.
    if (Engine::ComponentRegistry::IsRegistered("CurrencyController")) return;
    Engine::ComponentRegistry::Register<CurrencyController>("CurrencyController");
    Engine::ComponentRegistry::Register<CurrencyUI>("CurrencyUI");
    Engine::ComponentRegistry::Register<MasterParticleAttractor>("MasterParticleAttractor");
    Engine::ComponentRegistry::Register<ParticleAttractionBehaviour>("ParticleAttractionBehaviour");
    Engine::ComponentRegistry::Register<ItemPresentation>("ItemPresentation");
    Engine::ComponentRegistry::Register<UIParticleCurrencyFall>("UIParticleCurrencyFall");
}

}  // namespace DV::ViewController
