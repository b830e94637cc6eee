#pragma once
// The battle formation in the client: the formation screen (its panel and the capo bar) and the
// combatant HUD brought up from content next to the arena, and joined to it: the arena's bar, its
// stat panels and its formation changes go to them.

namespace DV::BattleWiring {

// The components the formation screen and the HUD templates name (once).
void RegisterFormationContent();
// Brings up "battle/CombatantHUD" and "battle/BattleFormation" when missing and joins them to the
// arena; false (logged) when the content or the arena lacks them.
bool BringUpFormation();

}  // namespace DV::BattleWiring
