// The board boss battle. The body is the list of combatants ({capoId, position}), each a capo the
// player owns, at most one per slot of the boss battle's attack template and each capo once. The fight
// is won when the combatants' levels add up to at least the boss battle's NPC levels. A fight is open
// while the boss is "ready" or "survived"; a retry after "survived" costs the board's bossRetryScCost
// first. Each fighting capo spends one energy. The boss becomes "killed" or "survived". The answer is
// a battle answer with the fight's turns (FightRules.h) and the new "bossStatus".
#include "tools/devserver/play/BossRules.h"
#include "tools/devserver/play/FightRules.h"
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterBossFight(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/boss-fight", [](PlayEnvironment& env, const PlayRequest& request) {
        boost::system::error_code ec;
        json::value body = json::parse(request.request.body, ec);
        if (ec || !body.is_array()) return BadRequest("the body must be the list of combatants");
        return PlayAction(env, request, [&body, outOfOrder = env.combatTurnsOutOfOrder](PlayTurn& turn) {
            json::object& state = turn.state;
            const std::string status = TextAt(state, "bossStatus");
            if (status != "ready" && status != "survived")
                return Refuse(PlayCode::BossNotReady, "the board's boss is \"" + status + "\", not ready for a fight");
            const json::object* combat = turn.config.CombatTile(TextAt(turn.board, "bossCombatTileId"));
            if (!combat) return ServerFault("the board has no boss battle in the configuration");
            const json::array* slots = FindArray(*combat, "attackTemplate");

            std::string error;
            auto attackers = ReadCombatants(body, state, slots ? static_cast<int64_t>(slots->size()) : -1, &error);
            if (!attackers) return BadRequest(error);
            const std::vector<Fighter> defenders = TeamOf(FindArray(*combat, "npcTemplate"));
            if (status == "survived") {
                if (auto refused = Pay(state, IntAt(turn.board, "bossRetryScCost"))) return std::move(*refused);
            }
            const bool won = AttackWins(attackers->fighters, defenders);
            json::array caposUsed = SpendEnergy(state, attackers->ids, turn.config.Game(), turn.now);
            json::array turns = FightTurns(attackers->fighters, defenders, won);
            if (outOfOrder) turns = LastTurnFirst(std::move(turns));
            Set(state, "bossStatus", won ? "killed" : "survived");
            Set(state, "lastCombatResult", won ? 1 : 0);
            Set(state, "nextCombatBoost", nullptr);  // a pending boost is spent by the battle

            json::object answer;
            answer["combatResult"] = won ? 1 : 0;
            answer["capos"] = std::move(caposUsed);
            answer["combatTurns"] = std::move(turns);
            answer["boardTasks"] = state.at("boardTasks");
            answer["currencies"] = state.at("currencies");
            answer["bossStatus"] = state.at("bossStatus");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
