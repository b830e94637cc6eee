// The move to the next board once the current board's boss is killed: the full state on a fresh copy
// of the board that follows in the configuration (stage index + 1), with the wallet, dice, capos, deck,
// profile and guardians of the gate carried over.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterNextBoard(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/next-board", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            if (TextAt(turn.state, "bossStatus") != "killed")
                return Refuse(PlayCode::BossNotDefeated, "the board's boss is not defeated");
            const int position = turn.config.BoardPosition(TextAt(turn.board, "id"));
            if (position < 0 || position + 1 >= static_cast<int>(turn.config.Boards().size()))
                return Refuse(PlayCode::LastBoard, "no board follows \"" + TextAt(turn.board, "id") + "\"");
            std::string why;
            if (!EnterBoard(turn.state, turn.config, position + 1, turn.now, &why)) return ServerFault(why);
            return JsonReply(200, turn.state);
        });
    });
}

}  // namespace DevServer
