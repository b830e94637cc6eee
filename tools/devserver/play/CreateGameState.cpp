// Creation of the player's game state (at the end of the tutorial): a new player on the first board,
// from the configuration's initial settings. Refused when the player already has a state (42249).
// Only the kept player can have a state; a creation for another user is refused.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterCreateGameState(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/game-state", [](PlayEnvironment& env, const PlayRequest& request) {
        std::string why;
        const auto config = env.configs.Get(env.configsFile, &why);
        if (!config) return ServerFault(why);
        Reply reply;
        std::string saveError;
        const bool saved = env.store.Transact(
            [&](PlayState& player) {
                if (request.userId != player.userId) {
                    reply = Refuse(PlayCode::OnePlayerOnly,
                                   "this server keeps the game state of one player only, \"" + player.userId + "\"");
                    return false;
                }
                if (player.gameState) {
                    reply = Refuse(PlayCode::StateAlreadyExists, "a game state already exists for this player");
                    return false;
                }
                auto state = NewGameState(*config, player.userId, env.now, &why);
                if (!state) {
                    reply = ServerFault(why);
                    return false;
                }
                reply = JsonReply(201, *state);
                player.gameState = std::move(state);
                return true;
            },
            &saveError);
        if (!saved) return ServerFault("the player state could not be saved: " + saveError);
        return reply;
    });
}

}  // namespace DevServer
