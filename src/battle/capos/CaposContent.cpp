#include "src/battle/capos/CaposContent.h"

#include "platform/content/Content.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/battle/capos/CapoSkillsProvider.h"
#include "src/battle/capos/EnergyController.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/particles/ParticlesContent.h"

namespace DV::Capos {

void RegisterCaposContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterParticlesContent();
    RegisterLocalizationComponents();
    if (Engine::ComponentRegistry::IsRegistered("CapoFetchController")) return;
    Engine::ComponentRegistry::Register<CapoFetchController>("CapoFetchController");
    Engine::ComponentRegistry::Register<CapoIconProvider>("CapoIconProvider");
    Engine::ComponentRegistry::Register<CapoSkillsProvider>("CapoSkillsProvider");
    Engine::ComponentRegistry::Register<EnergyController>("EnergyController");
    Engine::ComponentRegistry::Register<CapoIconComponent>("CapoIconComponent");
    Engine::ComponentRegistry::Register<CapoEnergyView>("CapoEnergyView");
}

}  // namespace DV::Capos
