#pragma once
// The raid in the client: the raid service plugged into the start-up chain, the error service's raid-state
// reload, the board's and the rules' raid state, the HUD's loot, the battles' raid state, and its own
// neighbours (analytics, the curtain, the live events).

#include <functional>

#include "src/board/reset/BoardReset.h"

namespace DV::RaidWiring {

// Once, before start-up: creates the raid service and plugs it in everywhere.
void PlugRaid();
// The board pipeline's raid gate.
void PlugIntoBoardPipeline(Pipeline::BoardPipelineNeighbours& pipeline);
// The components the raid templates name (once).
void RegisterRaidContent();
// The raid board's controllers in the board's lifecycle; their screens come up from content at the first awake.
void RegisterRaidHooks(Pipeline::BoardReset& reset);
// The raid bar's loot text (set by whoever shows the bar); empty: the loot is only kept.
void SetLootDisplay(std::function<void(int)> display);
// Unplugs what PlugRaid plugged.
void UnplugRaid();

}  // namespace DV::RaidWiring
