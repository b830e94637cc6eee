#pragma once
// The capos in the client: the capos' rig (asset fetcher, portrait tables, skills, energy timers)
// brought up from content, and the narrow interfaces through which built screens reach them (the
// new-capo window, the reward reveal, the menu's capos button, the profile's pictures, the board's
// load pipeline and its capo figures) filled with the real classes.

#include "src/board/reset/BoardReset.h"

namespace DV::CaposWiring {

// The rig from "ui/capos/Capos" with the detail pop-up and the collection, once; false (logged)
// when the content lacks the rig.
bool BringUpCapos();
// Fills every capo interface; idempotent.
void PlugCapos();
void UnplugCapos();
// The collection's set-up and clean in the board's lifecycle lists; idempotent.
void RegisterBoardHooks(Pipeline::BoardReset& reset);
// The board load fetches the owned capos' assets and waits for that fetch.
void PlugIntoBoardPipeline(Pipeline::BoardPipelineNeighbours& pipeline);
// At each gameplay start: the rig, the energy timers on the current player state.
void StartCapos();

}  // namespace DV::CaposWiring
