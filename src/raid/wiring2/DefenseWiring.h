#pragma once
// The guardians screen in the client: "raid/GuardiansManagement" brought up from content next to the
// arena; the bank (its pop-up and the won bank battle) and the menu bar's defense button open it; the
// gate controller's switches are reset at each board start.

namespace DV::RaidWiring {

// The components the guardians template names (once).
void RegisterDefenseContent();
// At each gameplay start, after the arena: brings up the screen and its board hooks. Idempotent.
bool BringUpDefense();
// The bank's and the menu's openers, before the first board runs (they open the screen once it is up).
void PlugDefense();
// Unplugs what BringUpDefense and PlugDefense plugged.
void UnplugDefense();

}  // namespace DV::RaidWiring
