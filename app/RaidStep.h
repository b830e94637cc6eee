#pragma once
// The automatic player's raid: the raid dice's roll button, the trickster pop-up's continue, and the
// result pop-up's end-raid and retreat buttons, each when it shows and can be pressed.

namespace Engine {
class Button;
}

namespace RaidStep {

// The player state is in raid mode, or the raided board is being left (the raided board is played, not the player's own).
bool InRaid();
// The way into a raid is under way: the lobby asked for or open with a pick awaited, or the start awaited.
bool GoingToRaid();
// The raid dice's roll while no move, battle or exit runs; null otherwise.
Engine::Button* DiceButton();
// The first entry of the lobby's Random tab once the lobby shows it filled; null otherwise.
Engine::Button* LobbyTargetButton();
// The raided pop-up's button while it is open.
Engine::Button* RaidedConfirmButton();
// The result pop-up's end-raid (success) and confirmation (retreat) buttons while it is open.
Engine::Button* EndRaidButton();
Engine::Button* RetreatButton();
// The trickster pop-up's continue after the bank's decoy on a raided board.
Engine::Button* TricksterButton();

}  // namespace RaidStep
