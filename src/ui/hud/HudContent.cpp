#include "src/ui/hud/HudContent.h"

#include "platform/content/Content.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/flights/ParticleAttractionBehaviour.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/CurrencyUI.h"
#include "src/ui/showcase/ItemPresentation.h"

namespace DV::ViewController {

void RegisterHudContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    if (Engine::ComponentRegistry::IsRegistered("CurrencyController")) return;
    Engine::ComponentRegistry::Register<CurrencyController>("CurrencyController");
    Engine::ComponentRegistry::Register<CurrencyUI>("CurrencyUI");
    Engine::ComponentRegistry::Register<MasterParticleAttractor>("MasterParticleAttractor");
    Engine::ComponentRegistry::Register<ParticleAttractionBehaviour>("ParticleAttractionBehaviour");
    Engine::ComponentRegistry::Register<ItemPresentation>("ItemPresentation");
}

}  // namespace DV::ViewController
