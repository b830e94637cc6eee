#pragma once
// The raid lobby and the raided pop-up in the client: their components, their screens brought up in the gameplay scene, the
// go-to-raid controller in the board's lifecycle, and the turn loop's raid hand-over.

namespace DV::Pipeline {
class BoardReset;
}

namespace DV::RaidWiring {

// The components the lobby's template names (once).
void RegisterLobbyContent();
// The lobby's controllers in the board's lifecycle; the lobby screen comes up at the first awake.
void RegisterLobbyHooks(Pipeline::BoardReset& reset);
// The lobby's tab as the started raid's type.
void PlugLobby();
void UnplugLobby();

}  // namespace DV::RaidWiring
