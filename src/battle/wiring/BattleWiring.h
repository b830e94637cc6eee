#pragma once
// The battle's spine in the client: the battle entry and director in the gameplay scene, the results
// pop-ups from content, the board's battle buttons (business, bank, boss) plugged into the entry,
// the formation and the combat service told of the director, and the board lifecycle hooks.

#include "src/battle/system/BattleSeams.h"

namespace DV::BattleWiring {

// The components the results template names (once).
void RegisterBattleContent();
// At each gameplay start, after the formation: brings up "battle/BattleResults", the entry and the
// director, and plugs them in. Idempotent.
void BringUpBattle();
// Unplugs what BringUpBattle plugged.
void UnplugBattle();
// The raid state the battles read and write (the raid service's); null: nothing is in raid mode.
// Plugged into the entry, the director and the combat service now and at each BringUpBattle.
void PlugRaid(IBattleRaid* raid);
// The live event's points gauge, refreshed after each battle's return (the events' set-up plugs it);
// null: none.
void PlugEventGauge(IBattleEventGauge* gauge);

}  // namespace DV::BattleWiring
