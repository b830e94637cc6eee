#pragma once
// The battle benches' common stage: the authored business arena staged headless under a main camera,
// with six enemies on the facing pivots and as many of the player's figures on the front slots as
// asked. The content's component types are registered by the caller (the arena's, and any other the
// extra catalogues name) before Stage.

#include <initializer_list>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/Player.h"
#include "src/battle/arena/CapoArenaSystem.h"

namespace BattleBench {

// "capo_01" for 1.
std::string CapoId(int capo);

struct StagedArena {
    CapoArenaSystem* arena = nullptr;
    Engine::Camera* camera = nullptr;
    ArenaBattleSetup battle;  // the arena reads it while staged
};

// Loads the engine's, the art's and the battle's catalogues and the extra ones (paths under the
// source folder), stages the arena with six attack slots (capo_07 to capo_12 facing them) and places
// capo_01 onwards on the first `placed` slots. Empty on success, else what failed.
std::string Stage(Engine::Player& player, StagedArena& staged, int placed, std::initializer_list<const char*> extraCatalogues = {});

// Cleans the arena and lets its unload run.
void Unstage(Engine::Player& player, StagedArena& staged);

}  // namespace BattleBench
