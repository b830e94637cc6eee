#pragma once
// The guardians screen in the client: "raid/GuardiansManagement" brought up from content next to the
// arena; the bank (its pop-up and the won bank battle) and the menu bar's defense button open it; the
// gate controller's switches are reset at each board start.

namespace DV::RaidWiring {

// The components the guardians template names (once).
void RegisterDefenseContent();
// At each gameplay start, after the arena: brings up the screen and plugs it in. Idempotent.
bool BringUpDefense();
// Unplugs what BringUpDefense plugged.
void UnplugDefense();

}  // namespace DV::RaidWiring
