// The full game state of the player: the kept player's state, settled to the server's time. Raid
// results are delivered once: they are cleared after this answer carried them.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterGameState(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/game-state", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object shown = turn.state;
            shown.erase("raid");  // the stand-in's own records: the running raid, the raids it makes on the player
            shown.erase("raidsSuffered");
            Reply reply = JsonReply(200, shown);
            Set(turn.state, "raidResult", json::array());
            return reply;
        });
    });
}

}  // namespace DevServer
