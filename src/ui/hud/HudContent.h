#pragma once
// Registers the HUD's, the flights' and the showcase's components with the content loader:
// "CurrencyController", "CurrencyUI", "MasterParticleAttractor", "ParticleAttractionBehaviour",
// "ItemPresentation". Safe to call more than once.

namespace DV::ViewController {
void RegisterHudContent();
}
