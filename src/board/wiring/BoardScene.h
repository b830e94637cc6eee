#pragma once
// The board scene's one wiring entry. WireBoardScene registers every board controller's hooks with
// the load pipeline, makes the camera rig and the dice, and lets the board's first run follow the
// gameplay coordinator's OnGameplayStart. A run without the coordinator calls StartBoardScene once
// the player state is loaded: it raises the loading curtain and starts the first run itself.

#include <functional>

#include "src/board/construction/BoardCreator.h"
#include "src/board/dice/Dice.h"
#include "src/board/reset/BoardReset.h"

namespace DV::Startup {
class GameplayCoodinator;
}

namespace DV::BoardWiring {

struct BoardSceneServices {
    Startup::GameplayCoodinator* coordinator = nullptr;
    Pipeline::BoardPipelineNeighbours pipeline;    // owned capos, tutorial, raid gate
    Construction::BoardCreatorNeighbours creator;  // catalogue updates, cards, tap boxes, screens
    // Registers the hooks of controllers of other subsystems (the cards); runs at each wiring.
    std::function<void(Pipeline::BoardReset&)> moreHooks;
};

struct BoardScene {
    Pipeline::BoardReset* reset = nullptr;
    DiceRoller::DieThrower* dice = nullptr;
};

// Idempotent within a scene: a second call gives the same scene (the services are replaced).
BoardScene WireBoardScene(const BoardSceneServices& services);
// A run without the gameplay coordinator: raises the loading curtain and starts the first run.
void StartBoardScene();
// The client's start-up chain: from now on each gameplay start wires the gameplay scene's board and
// runs its first run, and the gameplay scene's clean-up before a soft reset runs the board's clean
// list. The board then lifts the loading curtain itself. Call once, before the chain starts.
void PlugBoardIntoStartup(const BoardSceneServices& services = {});

}  // namespace DV::BoardWiring
