#pragma once
// The trickster components that authored templates may name, and the client's trickster view.

namespace DV::ViewController {

// Registers the trickster components with the content (idempotent).
void RegisterTricksterContent();
// Builds the authored trickster view once per gameplay scene and plugs it into the currency HUD as
// its trickster row; false (logged) when the content lacks it.
bool BringUpTricksterView();

}  // namespace DV::ViewController
