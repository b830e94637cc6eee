#pragma once
// The owners the tutorial's specific routines change, from the running client's controllers, and the
// battle seam filled by the formation screen and the arena.

#include <functional>

#include "src/tutorial/interpreter/InterpreterSeams.h"

namespace DV::TutorialWiring {

// `setDeckClickable` is the tutorial service's deck switch.
Steps::SpecificRoutineHooks RoutineOwners(std::function<void(bool)> setDeckClickable);
// The formation screen and the arena as the battle routines see them (lives for the program's run).
Steps::ITutorialBattle* FormationBattle();

}  // namespace DV::TutorialWiring
