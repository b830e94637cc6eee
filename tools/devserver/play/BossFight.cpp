// The board boss battle. The body is the list of combatants ({capoId, position}), each a capo the
// player owns, at most one per slot of the boss battle's attack template and each capo once. The fight
// is won when the combatants' levels add up to at least the boss battle's NPC levels. A fight is open
// while the boss is "ready" or "survived"; a retry after "survived" costs the board's bossRetryScCost
// first. The boss becomes "killed" or "survived". The answer is a battle answer with one turn (the two
// teams) and the new "bossStatus".
#include "tools/devserver/play/BossRules.h"
#include "tools/devserver/play/PlayRules.h"

#include <set>

namespace DevServer {

void RegisterBossFight(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/boss-fight", [](PlayEnvironment& env, const PlayRequest& request) {
        boost::system::error_code ec;
        json::value body = json::parse(request.request.body, ec);
        if (ec || !body.is_array()) return BadRequest("the body must be the list of combatants");
        return PlayAction(env, request, [&body](PlayTurn& turn) {
            json::object& state = turn.state;
            const std::string status = TextAt(state, "bossStatus");
            if (status != "ready" && status != "survived")
                return Refuse(PlayCode::BossNotReady, "the board's boss is \"" + status + "\", not ready for a fight");
            const json::object* combat = turn.config.CombatTile(TextAt(turn.board, "bossCombatTileId"));
            if (!combat) return ServerFault("the board has no boss battle in the configuration");
            const json::array* slots = FindArray(*combat, "attackTemplate");
            const json::array& combatants = body.as_array();
            if (combatants.empty()) return BadRequest("a boss fight needs at least one combatant");
            if (slots && combatants.size() > slots->size())
                return BadRequest("more combatants than the boss battle has attack slots");

            const json::array* capos = FindArray(state, "capos");
            std::set<std::string> seen;
            int64_t attack = 0;
            json::array attackTeam;
            json::array caposUsed;
            for (const auto& entry : combatants) {
                const std::string id = entry.is_object() ? TextAt(entry.as_object(), "capoId") : "";
                if (id.empty() || !seen.insert(id).second) return BadRequest("each combatant must name a different capo");
                const json::object* owned = nullptr;
                if (capos) {
                    for (const auto& capo : *capos) {
                        if (capo.is_object() && TextAt(capo.as_object(), "id") == id) owned = &capo.as_object();
                    }
                }
                if (!owned) return BadRequest("the player has no capo \"" + id + "\"");
                const int64_t level = IntAt(*owned, "level", 1);
                attack += level;
                attackTeam.push_back(json::object{{"capoId", id}, {"curHp", 100 * level}, {"maxHp", 100 * level}, {"maxAtk", 10 * level}});
                caposUsed.push_back(*owned);
            }
            int64_t defence = 0;
            json::array defenseTeam;
            if (const json::array* npcs = FindArray(*combat, "npcTemplate")) {
                for (const auto& npc : *npcs) {
                    if (!npc.is_object()) continue;
                    const int64_t level = IntAt(npc.as_object(), "level", 1);
                    defence += level;
                    defenseTeam.push_back(json::object{{"capoId", TextAt(npc.as_object(), "capoId")},
                                                       {"curHp", 100 * level},
                                                       {"maxHp", 100 * level},
                                                       {"maxAtk", 10 * level}});
                }
            }
            if (status == "survived") {
                if (auto refused = Pay(state, IntAt(turn.board, "bossRetryScCost"))) return std::move(*refused);
            }
            const bool won = attack >= defence;
            Set(state, "bossStatus", won ? "killed" : "survived");
            Set(state, "lastCombatResult", won ? 1 : 0);

            json::object answer;
            answer["combatResult"] = won ? 1 : 0;
            answer["capos"] = std::move(caposUsed);
            answer["combatTurns"] = json::array{json::object{{"defenseTeam", std::move(defenseTeam)}, {"attackTeam", std::move(attackTeam)}}};
            answer["boardTasks"] = state.at("boardTasks");
            answer["currencies"] = state.at("currencies");
            answer["bossStatus"] = state.at("bossStatus");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
