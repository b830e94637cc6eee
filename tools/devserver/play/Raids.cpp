// The raid endpoints of the stand-in (rules in RaidRules.h): the lobby, start, state, moves, the gate and
// bank battles, extra laps and the end. A state whose "inRaid" is true without a kept raid resumes a raid
// on the first authored target.
#include <charconv>

#include "tools/devserver/play/FightRules.h"
#include "tools/devserver/play/PlayRules.h"
#include "tools/devserver/play/RaidRules.h"
#include "tools/devserver/play/RaidsSuffered.h"

namespace DevServer {

namespace {

// The shared refusal of the handlers below, returned when RunningRaid gives null.
Reply NoRaid() { return Refuse(RaidCode::MissingRaidState, "no raid is running"); }

// The kept raid, made for a state that says it is raiding without one; null when no raid runs.
json::object* RunningRaid(PlayTurn& turn) {
    // A kept raid wins whatever "inRaid" says; the flag is read only when no raid object is there.
    if (json::value* raid = turn.state.if_contains("raid"); raid && raid->is_object()) return &raid->as_object();
    const json::value* inRaid = turn.state.if_contains("inRaid");
    if (!inRaid || !inRaid->is_bool() || !inRaid->as_bool() || RaidTargets().empty()) return nullptr;
    std::optional<json::object> fresh = NewRaid(turn.config, RaidTargets().front(), turn.state);
    if (!fresh) return nullptr;
    // The raid is moved into the state, so the pointer handed out has to be looked up there again;
    // one to the local `fresh` would dangle after the return.
    Set(turn.state, "raid", std::move(*fresh));
    return &turn.state.at("raid").as_object();
}

bool IsTrue(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_bool() && value->as_bool();
}

// Each fighting raid capo spends one energy; one without energy left is dead for the raid.
json::array SpendRaidEnergy(json::object& raid, const std::vector<std::string>& ids) {
    // A capo with energy 1 goes to 0, gains one "energySpent" and is marked dead in the same pass.
    // One already at 0 spends nothing and is still marked dead. An id that matches no raid capo
    // changes nothing. The list is returned as a copy, so the battle's answer keeps it after
    // EndRaid has removed the raid.
    json::array& capos = ArrayAt(raid, "capos");
    for (const std::string& id : ids)
        for (json::value& capo : capos) {
            if (!capo.is_object() || TextAt(capo.as_object(), "id") != id) continue;
            json::object& record = capo.as_object();
            if (IntAt(record, "energy") > 0) {
                AddClamped(record, "energy", -1);
                AddClamped(record, "energySpent", 1);
            }
            if (IntAt(record, "energy") <= 0) Set(record, "dead", true);
        }
    return capos;
}

// A missing or empty capo list counts as nobody able to fight, which lets next-move end a raid on
// a standing bank.
bool AnyCapoCanFight(const json::object& raid) {
    if (const json::array* capos = FindArray(raid, "capos"))
        for (const json::value& capo : *capos)
            if (capo.is_object() && IntAt(capo.as_object(), "energy") > 0 && !IsTrue(capo.as_object(), "dead")) return true;
    return false;
}

// Both battles share this path: `gate` picks the combat tile, the defenders, the flag that is set
// and the event points. The body is parsed before the turn opens, so a malformed one is refused
// without touching the player's state.
Reply RaidBattle(PlayEnvironment& env, const PlayRequest& request, bool gate) {
    boost::system::error_code ec;
    json::value body = json::parse(request.request.body, ec);
    if (ec || !body.is_array()) return BadRequest("the body must be the list of combatants");
    return PlayAction(env, request, [&body, gate, outOfOrder = env.combatTurnsOutOfOrder](PlayTurn& turn) {
        json::object* raid = RunningRaid(turn);
        if (!raid) return NoRaid();
        const json::object* board = turn.config.Board(TextAt(*raid, "boardId"));
        if (!board) return ServerFault("the raided board is not configured");
        json::object& bank = ObjectAt(*raid, "bank");
        const int64_t at = IntAt(*raid, "playerAtTile");
        const std::vector<TileKind> kinds = turn.config.TileKinds(*board);
        // The gate is fought wherever the token stands and needs just to be unbeaten. The bank
        // also needs the token on a bank tile, and the range test comes first because it guards
        // both kinds[at] here and the TileAt lookup below.
        if (gate) {
            if (IsTrue(*raid, "gateDefeated")) return Refuse(RaidCode::NotHere, "the gate is already beaten");
        } else if (at < 0 || at >= static_cast<int64_t>(kinds.size()) || kinds[at] != TileKind::Bank || IsTrue(*raid, "bankDefeated")) {
            return Refuse(RaidCode::NotHere, "the token stands at no bank to fight");
        }
        // The board itself names the gate's combat tile, while the bank's comes from the tile
        // under the token. The length of its attackTemplate goes to ReadCombatants as the number
        // of slots, or -1 when there is no such list.
        const json::object* combat = turn.config.CombatTile(gate ? TextAt(*board, "gateCombatTileId")
                                                                 : TextAt(*turn.config.TileAt(*board, at), "combatTileId"));
        const json::array* slots = combat ? FindArray(*combat, "attackTemplate") : nullptr;
        std::string error;
        auto attackers = ReadCombatants(body, *raid, slots ? static_cast<int64_t>(slots->size()) : -1, &error);
        if (!attackers) return BadRequest(error);
        // The gate's defenders lie directly in the raid under "gateDefense", the bank's inside its
        // "bank" object under "defenseTeam".
        std::vector<Fighter> defenders = TeamOf(FindArray(gate ? *raid : bank, gate ? "gateDefense" : "defenseTeam"));
        // Without guardians the one capo sent wins at once.
        const bool won = defenders.empty() || AttackWins(attackers->fighters, defenders);
        // The outcome is settled before the turns are made, and FightTurns is told it, so the
        // shown fight and "combatResult" rest on the same `won`.
        json::array turns = defenders.empty() ? json::array() : FightTurns(attackers->fighters, defenders, won);
        if (outOfOrder) turns = LastTurnFirst(std::move(turns));
        // Energy is spent on a win and on a loss alike. It has to happen before EndRaid, which
        // carries the capos' energies over to the player.
        json::array raidCapos = SpendRaidEnergy(*raid, attackers->ids);
        if (!gate) Set(bank, "lastAttackTurn", IntAt(*raid, "turn"));
        if (won) {
            // The gate's flag is what lets next-move pass. The bank's flag refuses a second bank
            // battle, and with it a second payment of bankScReward.
            Set(*raid, gate ? "gateDefeated" : "bankDefeated", true);
            AddRaidEventPoints(*raid, turn.config, gate ? "winGate" : "winBank");
            if (!gate) {
                Set(bank, "status", static_cast<int>(BuildingStatus::Broken));
                AddLoot(*raid, IntAt(*raid, "bankScReward"));
            }
        }
        json::object answer;
        answer["combatResult"] = won ? 1 : 0;
        answer["combatTurns"] = std::move(turns);
        answer["raidCapos"] = std::move(raidCapos);
        // Copied after the bank's loot is added and before a loss calls EndRaid, which removes the
        // raid that `raid` points to.
        answer["rewards"] = raid->at("rewards");
        answer["raidEventPoints"] = IntAt(*raid, "raidEventPoints");
        // A lost battle ends the raid: the client sends no end-raid after its retreat.
        if (!won) answer["endRaid"] = EndRaid(turn.state, turn.config, true);
        return JsonReply(200, answer);
    });
}

}  // namespace

// The handlers form one sequence over the kept raid: start-raid creates it, combat/gate opens the
// way, next-move runs until the lap ends, combat/bank is open while the token stands on the bank,
// extra-lap reopens the moves, and end-raid or a lost battle closes it. Each handler that needs a
// raid gets it through RunningRaid, so even the raid-state GET can create one in a state that has
// just the "inRaid" flag.
void RegisterRaids(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/raid/lobby", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::array random;
            for (const RaidTarget& target : RaidTargets()) random.push_back(RaidCandidate(target));
            json::object answer;
            answer["random"] = std::move(random);
            answer["vendetta"] = VendettaCandidates(turn.state);
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/raid/start-raid", [](PlayEnvironment& env, const PlayRequest& request) {
        auto body = BodyObject(request);
        if (!body) return BadRequest("the body must be an object with targetId and bankScReward");
        const std::string targetId = TextAt(*body, "targetId");
        const auto reward = BodyInt(*body, "bankScReward");
        if (targetId.empty() || !reward) return BadRequest("the body must be an object with targetId and bankScReward");
        // Without a live event service the list is empty, so the raid finds no event to join.
        const auto events = env.events ? env.events->Snapshot() : std::vector<LiveEvents::Entry>{};
        return PlayAction(env, request, [&](PlayTurn& turn) {
            // Either sign of a raid blocks a new one: a state with "inRaid" and no kept raid is
            // resumed by the other handlers, and a start here would replace that raid.
            if (turn.state.contains("raid") || IsTrue(turn.state, "inRaid")) return Refuse(RaidCode::AlreadyRaiding, "a raid is running");
            const RaidTarget* target = FindRaidTarget(targetId);
            if (!target) return Refuse(RaidCode::NoSuchTarget, "the lobby offers no player \"" + targetId + "\"");
            // The client sends back the reward it was shown, and a different number is refused
            // before anything is stored, so the raid runs on the amount the target has now.
            if (*reward != target->bankScReward) return Refuse(RaidCode::RewardMismatch, "the bank reward is not the one offered");
            std::optional<json::object> raid = NewRaid(turn.config, *target, turn.state);
            if (!raid) return ServerFault("the target's board is not configured");
            // The raid is still a local object here, apart from the state that JoinLiveEvent also
            // receives. It is moved in afterwards, so the answer reads it back from the state.
            JoinLiveEvent(*raid, turn.state, events, turn.now);
            Set(turn.state, "inRaid", true);
            Set(turn.state, "raid", std::move(*raid));
            return JsonReply(200, RaidStateAnswer(turn.state.at("raid").as_object(), turn.state));
        });
    });

    routes.Add("GET", "/dunvarro/v1/raid/raid-state", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object* raid = RunningRaid(turn);
            if (!raid) return NoRaid();
            return JsonReply(200, RaidStateAnswer(*raid, turn.state));
        });
    });

    routes.Add("GET", "/dunvarro/v1/raid/next-move", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto text = QueryValue(request, "currentTurn");
        int64_t currentTurn = 0;
        // The whole text must be digits with an optional minus: "12" passes, while "12a" stops the
        // parse at the "a" and "+12" at its first character, so both are refused.
        if (!text || text->empty() ||
            std::from_chars(text->data(), text->data() + text->size(), currentTurn).ptr != text->data() + text->size())
            return BadRequest("the query parameter currentTurn must be a whole number");
        return PlayAction(env, request, [currentTurn](PlayTurn& turn) {
            json::object* raid = RunningRaid(turn);
            if (!raid) return NoRaid();
            // The turn number is the guard against a repeated or stale move: the raid's turn goes
            // up by one below, so the same currentTurn no longer matches afterwards.
            if (currentTurn != IntAt(*raid, "turn")) return Refuse(PlayCode::TurnMismatch, "the raid's turn is another");
            if (!IsTrue(*raid, "gateDefeated")) return Refuse(RaidCode::GateStanding, "the gate stands");
            if (IsTrue(*raid, "lapEnded")) return Refuse(RaidCode::LapEnded, "the lap has ended");
            const json::object* board = turn.config.Board(TextAt(*raid, "boardId"));
            if (!board) return ServerFault("the raided board is not configured");
            const std::vector<TileKind> kinds = turn.config.TileKinds(*board);
            const auto count = static_cast<int64_t>(kinds.size());
            if (count == 0) return ServerFault("the raided board has no tiles");
            const int64_t raidTile = RaidTileIndex(turn.config, *board);

            const std::array<int, 2> rolls = turn.Roll(currentTurn, 7);
            const int64_t from = IntAt(*raid, "playerAtTile");
            const int64_t sum = rolls[0] + rolls[1];
            // With 40 tiles, a token on 38 and a roll of 7, 45 % 40 puts it on tile 5. Adding
            // count before the second remainder keeps the result in range even for a negative
            // start.
            const int64_t to = ((from + sum) % count + count) % count;
            bool lapEnded = false;
            // Each tile walked over is tested, not just the last: from 38 on 40 tiles with the
            // raid tile at 0, step 2 ends the lap though the token goes on to 5. Steps begin at 1,
            // so a token leaving the raid tile does not end its lap at once. A board without a
            // raid tile gives -1, which matches no tile number.
            for (int64_t step = 1; step <= sum; ++step)
                if ((from + step) % count == raidTile) lapEnded = true;

            json::array housesDestroyed;
            json::array businessesTaken;
            int64_t landLoot = 0;
            int housingSlot = -1;
            int businessSlot = -1;
            // Buildings are kept by their order among tiles of the same kind, not by tile number.
            // With housings on tiles 1 and 3, landing on 3 finds one housing before it and gives
            // slot 1. The slot of the other kind stays -1.
            for (int64_t tile = 0, houses = 0, shops = 0; tile <= to && tile < count; ++tile) {
                if (kinds[tile] == TileKind::Housing) {
                    if (tile == to) housingSlot = static_cast<int>(houses);
                    ++houses;
                } else if (kinds[tile] == TileKind::Business) {
                    if (tile == to) businessSlot = static_cast<int>(shops);
                    ++shops;
                }
            }
            json::array& housing = ArrayAt(*raid, "housing");
            json::array& businesses = ArrayAt(*raid, "businesses");
            if (housingSlot >= 0 && housingSlot < static_cast<int>(housing.size()) && housing[housingSlot].is_object()) {
                json::object& house = housing[housingSlot].as_object();
                // A housing must be operational to give loot, while a business gives it in any
                // status but broken. Once broken, neither pays again on a later lap.
                if (Status(house) == static_cast<int>(BuildingStatus::Operational)) {
                    landLoot = HousingLoot(IntAt(house, "level", 1));
                    Set(house, "status", static_cast<int>(BuildingStatus::Broken));
                    Set(house, "taken", true);
                    housesDestroyed.push_back(housingSlot);
                    ArrayAt(*raid, "housesDestroyed").push_back(housingSlot);
                }
            } else if (businessSlot >= 0 && businessSlot < static_cast<int>(businesses.size()) && businesses[businessSlot].is_object()) {
                json::object& business = businesses[businessSlot].as_object();
                if (Status(business) != static_cast<int>(BuildingStatus::Broken)) {
                    landLoot = BusinessLoot(IntAt(business, "level", 1));
                    Set(business, "status", static_cast<int>(BuildingStatus::Broken));
                    Set(business, "taken", true);
                    businessesTaken.push_back(businessSlot);
                    ArrayAt(*raid, "businessesTaken").push_back(businessSlot);
                }
            }
            // Loot gathers in the raid's rewards and reaches the wallet at EndRaid, so
            // "currencies" in this answer does not include it.
            if (landLoot > 0) AddLoot(*raid, landLoot);
            AddRaidEventPoints(*raid, turn.config, "rollDice");
            // A landing that breaks a building scores twice, for the roll and for the building;
            // AddRaidEventPoints applies the cap to both.
            if (landLoot > 0) AddRaidEventPoints(*raid, turn.config, "takeBuilding");
            Set(*raid, "turn", currentTurn + 1);
            Set(*raid, "playerAtTile", to);
            if (lapEnded) Set(*raid, "lapEnded", true);

            json::object income;
            income["sc"] = landLoot;
            income["hc"] = 0;
            json::object answer;
            answer["turn"] = currentTurn + 1;
            answer["rolls"] = json::array{rolls[0], rolls[1]};
            answer["playerAtTile"] = to;
            answer["currencies"] = turn.state.contains("currencies") ? turn.state.at("currencies") : json::value(json::object());
            answer["extraLandIncome"] = std::move(income);
            answer["lapEnded"] = lapEnded;
            answer["extraLaps"] = IntAt(*raid, "extraLaps");
            answer["housesDestroyed"] = std::move(housesDestroyed);
            answer["businessesTaken"] = std::move(businessesTaken);
            answer["tricksterThisLap"] = raid->at("tricksterThisLap");
            answer["rewards"] = raid->at("rewards");
            answer["raidEventPoints"] = IntAt(*raid, "raidEventPoints");
            // Landing on the standing bank with no capo able to fight ends the raid there.
            const bool onStandingBank = kinds[to] == TileKind::Bank && !IsTrue(*raid, "bankDefeated") && !IsTrue(*raid, "tricksterThisLap");
            const bool endsHere = onStandingBank && !AnyCapoCanFight(*raid);
            // Adding to the state moves its members: `raid` is not used past this point.
            if (endsHere)
                answer["endRaid"] = EndRaid(turn.state, turn.config, true);
            else if (lapEnded)
                Set(turn.state, "lastRaidRewards", answer.at("rewards"));  // the lap's loot may be doubled
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/raid/combat/gate",
               [](PlayEnvironment& env, const PlayRequest& request) { return RaidBattle(env, request, true); });
    routes.Add("POST", "/dunvarro/v1/raid/combat/bank",
               [](PlayEnvironment& env, const PlayRequest& request) { return RaidBattle(env, request, false); });

    routes.Add("POST", "/dunvarro/v1/raid/extra-lap", [](PlayEnvironment& env, const PlayRequest& request) {
        auto body = BodyObject(request);
        if (!body || TextAt(*body, "paymentType") != "hc") return BadRequest("the body must be {\"paymentType\":\"hc\"}");
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object* raid = RunningRaid(turn);
            if (!raid) return NoRaid();
            if (!IsTrue(*raid, "lapEnded")) return Refuse(RaidCode::LapEnded, "the lap has not ended");
            const int64_t bought = IntAt(*raid, "extraLaps");
            const int64_t size = TableSize(turn.config.Game(), "raidExtraLapHcCost");
            // The price follows the number of laps already bought and stays at the last entry:
            // with three entries, the sixth lap (bought = 5) reads index 2. An empty table makes
            // the lap free.
            const int64_t price = size > 0 ? TableAt(turn.config.Game(), "raidExtraLapHcCost", std::min(bought, size - 1), 0) : 0;
            json::object& wallet = ObjectAt(turn.state, "currencies");
            if (IntAt(wallet, "hc") < price) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the extra lap");
            AddClamped(wallet, "hc", -price);
            Set(*raid, "extraLaps", bought + 1);
            // Clearing the flag is all that reopens next-move. The token's tile, the broken
            // buildings, the loot and the capos' energies carry over into the new lap.
            Set(*raid, "lapEnded", false);
            json::object answer;
            answer["gameStateCurrencies"] = wallet;
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/raid/end-raid", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            // The call also creates the raid for a state that has just the "inRaid" flag, so
            // EndRaid has one to close.
            if (!RunningRaid(turn)) return NoRaid();
            return JsonReply(200, EndRaid(turn.state, turn.config, false));
        });
    });
}

}  // namespace DevServer
