/*
 * Registers the arena's component types with the engine's registry under the names authored
 * content refers to them by.
 */
#include "src/battle/arena/ArenaContent.h"

#include "platform/content/Content.h"
#include "src/battle/arena/CapoArenaSystem.h"

void RegisterArenaContent() {
    using Engine::ComponentRegistry;
    // The CapoArenaSystem entry stands for the whole set, so a second call leaves the registry as
    // it is.
    if (ComponentRegistry::IsRegistered("CapoArenaSystem")) return;
    ComponentRegistry::Register<Slot>("Slot");
    ComponentRegistry::Register<SlotsController>("SlotsController");
    ComponentRegistry::Register<Capo3d>("Capo3d");
    ComponentRegistry::Register<Capo3dController>("Capo3dController");
    ComponentRegistry::Register<CapoArenaSystem>("CapoArenaSystem");
    ComponentRegistry::Register<ArenaPick>("ArenaPick");
    ComponentRegistry::Register<Capo2dController>("Capo2dController");
    ComponentRegistry::Register<Capo2dArenaComp>("Capo2dArenaComp");
}
