#pragma once
// Raids the stand-in's own players make on the player: every so many moves the next authored target
// raids the player's board, breaking up to two housings and one business on unlocked tiles. The raid
// result waits in the state's "raidResult" for the next move or game-state answer, and the attacker
// joins the player's vendetta list (the lobby's revenge tab). The count and the attackers are kept in
// the state under "raidsSuffered", the stand-in's own record.

#include <cstdint>

#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayJson.h"

namespace DevServer {

// Counts a move of the player on `board`; at every `everyMoves`-th move (0: never) the next target
// raids the player. True when a raid was made.
bool CountMoveForRaids(json::object& state, const PlayConfig& config, const json::object& board, int64_t everyMoves);
// The lobby's vendetta list: the targets that raided the player, the latest first, each once.
json::array VendettaCandidates(const json::object& state);

}  // namespace DevServer
