/*
 * Registers the capo components by name with the engine's component registry, after the engine's
 * own and those of the animation, particle, localization, widget and pop-up modules. Calling it
 * again adds nothing from the capo block, because the first capo name doubles as the mark that the
 * block has run.
 */
#include "src/battle/capos/CaposContent.h"

#include "platform/content/Content.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/capos/CapoSkillsProvider.h"
#include "src/battle/capos/EnergyController.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/popups/PopupsContent.h"
#include "src/ui/widgets/WidgetsContent.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/particles/ParticlesContent.h"

namespace DV::Capos {

void RegisterCaposContent() {
    // These calls come before the early return below, so they run on every call of this function
    // and have to tolerate repetition.
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterParticlesContent();
    RegisterLocalizationComponents();
    DV::UI::RegisterWidgetsContent();
    DV::UI::RegisterPopupsContent();
    // Checked on its own because this component comes from the board code and may already be
    // registered when the capo block is not.
    if (!Engine::ComponentRegistry::IsRegistered("ButtonComp"))
        Engine::ComponentRegistry::Register<ViewController::ButtonComp>("ButtonComp");
    // One name stands for the whole block: if CapoFetchController were registered alone elsewhere,
    // the rest would be skipped. New capo components belong after this line to be covered by it.
    if (Engine::ComponentRegistry::IsRegistered("CapoFetchController")) return;
    Engine::ComponentRegistry::Register<CapoFetchController>("CapoFetchController");
    Engine::ComponentRegistry::Register<CapoIconProvider>("CapoIconProvider");
    Engine::ComponentRegistry::Register<CapoSkillsProvider>("CapoSkillsProvider");
    Engine::ComponentRegistry::Register<EnergyController>("EnergyController");
    Engine::ComponentRegistry::Register<CapoIconComponent>("CapoIconComponent");
    Engine::ComponentRegistry::Register<CapoEnergyView>("CapoEnergyView");
    Engine::ComponentRegistry::Register<CapoCollectionController>("CapoCollectionController");
    Engine::ComponentRegistry::Register<CapoCollectionUI>("CapoCollectionUI");
    Engine::ComponentRegistry::Register<CapoManagementController>("CapoManagementController");
    Engine::ComponentRegistry::Register<CapoManagementPopup>("CapoManagementPopup");
    // The spelling "Managment" is part of the registered name, so correcting it here alone would
    // break any lookup that uses the present string.
    Engine::ComponentRegistry::Register<CapoManagmentUI_CapoInfo>("CapoManagmentUI_CapoInfo");
    Engine::ComponentRegistry::Register<CapoManagmentUI_CombatInfo>("CapoManagmentUI_CombatInfo");
    Engine::ComponentRegistry::Register<CapoManagmentUI_UpgradeInfo>("CapoManagmentUI_UpgradeInfo");
    Engine::ComponentRegistry::Register<CapoManagmentUI_EnergyModule>("CapoManagmentUI_EnergyModule");
    Engine::ComponentRegistry::Register<CapoManagmentUI_RestoreCapo>("CapoManagmentUI_RestoreCapo");
    Engine::ComponentRegistry::Register<CapoManagmentUI_DailyOffer>("CapoManagmentUI_DailyOffer");
    Engine::ComponentRegistry::Register<CapoManagmentUI_PopUp_SkillInfo>("CapoManagmentUI_PopUp_SkillInfo");
}

}  // namespace DV::Capos
