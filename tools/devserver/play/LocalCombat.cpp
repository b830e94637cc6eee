// The board battle for the business or the bank under the player's token. The body is the list of
// combatants ({capoId, position}), each a capo the player owns, at most one per slot of the tile's
// battle and each capo once. The defenders are the building's guardians ("defenseTeam"), or the tile
// battle's NPC team when it has none, in that order. The fight follows FightRules.h; each fighting capo
// spends one energy. The building's "lastAttackTurn" becomes the current turn; a won fight leaves it
// without guardians and operational (a business is then the player's).
#include "tools/devserver/play/FightRules.h"
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterLocalCombat(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/combat", [](PlayEnvironment& env, const PlayRequest& request) {
        boost::system::error_code ec;
        json::value body = json::parse(request.request.body, ec);
        if (ec || !body.is_array()) return BadRequest("the body must be the list of combatants");
        return PlayAction(env, request, [&body, outOfOrder = env.combatTurnsOutOfOrder](PlayTurn& turn) {
            json::object& state = turn.state;
            json::object* building = BankUnderToken(turn);
            if (!building) building = BusinessUnderToken(turn);
            if (!building) return Refuse(PlayCode::NoBuildingHere, "no business or bank under the player's token");
            const json::object* tile = turn.config.TileAt(turn.board, IntAt(state, "playerAtTile", -1));
            const json::object* combat = tile ? turn.config.CombatTile(TextAt(*tile, "combatTileId")) : nullptr;
            if (!combat) return ServerFault("the tile under the player's token has no battle in the configuration");
            const json::array* slots = FindArray(*combat, "attackTemplate");

            std::string error;
            auto attackers = ReadCombatants(body, state, slots ? static_cast<int64_t>(slots->size()) : -1, &error);
            if (!attackers) return BadRequest(error);
            std::vector<Fighter> defenders = TeamOf(FindArray(*building, "defenseTeam"));
            if (defenders.empty()) defenders = TeamOf(FindArray(*combat, "npcTemplate"));

            const bool won = AttackWins(attackers->fighters, defenders);
            json::array caposUsed = SpendEnergy(state, attackers->ids, turn.config.Game(), turn.now);
            json::array turns = FightTurns(attackers->fighters, defenders, won);
            if (outOfOrder) turns = LastTurnFirst(std::move(turns));
            Set(*building, "lastAttackTurn", IntAt(state, "turn"));
            if (won) {
                Set(*building, "defenseTeam", json::array{});
                Set(*building, "status", static_cast<int>(BuildingStatus::Operational));
            }
            Set(state, "lastCombatResult", won ? 1 : 0);
            Set(state, "nextCombatBoost", nullptr);  // a pending boost is spent by the battle

            json::object answer;
            answer["combatResult"] = won ? 1 : 0;
            answer["capos"] = std::move(caposUsed);
            answer["combatTurns"] = std::move(turns);
            answer["boardTasks"] = state.at("boardTasks");
            answer["currencies"] = state.at("currencies");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
