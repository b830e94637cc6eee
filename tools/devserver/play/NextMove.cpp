// The dice move. The turn sent must be the server's turn and a die must be left. Two dice come from
// the dice source for that turn; the token moves their sum, wrapping around the board, so the
// landing tile is (start + sum) mod the tile count. Every passed tile pays the board's "scOnPass", the
// landing tile its "scOnLand" plus the extra income of the tile:
//   Housing    landIncomeSc of the housing's level (nothing while it is broken)
//   Business   landIncomeSc of the business's level while the player owns it and it is operational
//   HQ         hqHcOnLand hard currency
//   Bank       the full segments' amountGenerated (capped by amountCap) of an operational bank; the
//              segments empty
// A pub landing gives one of the pub packs, picked by the seeded generator for the turn: its soft and
// hard currency and its dice are added to the state, and the answer names the pack and its rewards
// (shards, chests and cards are only told, the stand-in keeps no inventory of them).
// A club landing draws a card (Cards.cpp): "clubCard" names it and "deck" holds it in the hand, or as
// its "backupCard" when the hand is full.
// Passed and landing tiles become unlocked; the move costs one die and advances the turn. While the
// board's boss is out it attacks on some turns (BossAttack.cpp). The answer lists the businesses the
// move changed. When the server is set to, an authored target raids the player every so many moves
// (RaidsSuffered.h); the answer carries the raid results waiting in the state, then forgets them.
#include "tools/devserver/play/BossRules.h"
#include "tools/devserver/play/MoveRules.h"
#include "tools/devserver/play/RaidsSuffered.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace DevServer {

namespace {

struct LandIncome {
    int64_t sc = 0;
    int64_t hc = 0;
};

LandIncome ExtraIncome(PlayTurn& turn, int64_t tile, TileKind kind) {
    LandIncome income;
    json::object& state = turn.state;
    switch (kind) {
        case TileKind::Housing: {
            const int slot = HousingSlotAt(state, turn.config, turn.board, tile);
            const json::object* table = turn.config.HouseOf(turn.board);
            if (slot < 0 || !table) break;
            const json::object& house = state.at("housing").as_array()[static_cast<size_t>(slot)].as_object();
            if (Status(house) == static_cast<int>(BuildingStatus::Operational))
                income.sc = TableAt(*table, "landIncomeSc", IntAt(house, "level", 1) - 1, 0);
            break;
        }
        case TileKind::Business: {
            const int slot = BusinessSlotAt(state, turn.config, turn.board, tile);
            const json::object* table = turn.config.BusinessOf(turn.board);
            if (slot < 0 || !table) break;
            const json::object& business = state.at("businesses").as_array()[static_cast<size_t>(slot)].as_object();
            if (Status(business) == static_cast<int>(BuildingStatus::Operational))
                income.sc = TableAt(*table, "landIncomeSc", IntAt(business, "level", 1) - 1, 0);
            break;
        }
        case TileKind::HQ: income.hc = IntAt(turn.board, "hqHcOnLand"); break;
        case TileKind::Bank: {
            json::value* value = state.if_contains("bank");
            const json::object* table = turn.config.BankOf(turn.board);
            if (!value || !value->is_object() || !table) break;
            json::object& bank = value->as_object();
            if (Status(bank) != static_cast<int>(BuildingStatus::Operational)) break;
            const int64_t level = IntAt(bank, "level", 1);
            const int64_t filled = IntAt(bank, "filledSegments");
            if (filled <= 0) break;
            int64_t amount = filled * TableAt(*table, "amountGenerated", level - 1, 0);
            const int64_t cap = TableAt(*table, "amountCap", level - 1, 0);
            if (cap > 0) amount = std::min(amount, cap);
            income.sc = std::max<int64_t>(amount, 0);
            Set(bank, "filledSegments", 0);
            StartBankTimer(bank, table, turn.now);
            break;
        }
        default: break;
    }
    return income;
}

// The pub's pack for the turn, its rewards applied to the state; null when the package has no pub pack.
const json::object* PubReward(PlayTurn& turn, int64_t serverTurn) {
    const auto& packs = turn.config.PubPacks();
    if (packs.empty()) return nullptr;
    const auto pick = turn.Roll(serverTurn, 7);
    const json::object* pack = packs[static_cast<size_t>(pick[0] * 6 + pick[1]) % packs.size()];
    json::object& wallet = ObjectAt(turn.state, "currencies");
    if (const json::array* rewards = FindArray(*pack, "rewards")) {
        for (const auto& reward : *rewards) {
            if (!reward.is_object()) continue;
            const json::object& item = reward.as_object();
            const auto amount = static_cast<int64_t>(DoubleAt(item, "amount"));
            const std::string type = TextAt(item, "type");
            const std::string subType = TextAt(item, "subType");
            if (type == "currency" && (subType == "sc" || subType == "hc")) AddClamped(wallet, subType, amount);
            if (type == "dice") AddClamped(turn.state, "diceAmount", amount);
        }
    }
    return pack;
}

// The businesses whose record the move changed (landing income, the boss's attack), as they are now.
json::array ChangedBusinesses(const json::array* before, const json::object& state) {
    json::array changed;
    const json::array* after = FindArray(state, "businesses");
    if (!after) return changed;
    for (size_t i = 0; i < after->size(); ++i) {
        if (!before || i >= before->size() || (*before)[i] != (*after)[i]) changed.push_back((*after)[i]);
    }
    return changed;
}

}  // namespace

bool MoveToken(PlayTurn& turn, int64_t distance, int64_t serverTurn, MoveOutcome& outcome, std::string* error) {
    json::object& state = turn.state;
    const auto kinds = turn.config.TileKinds(turn.board);
    const int64_t count = static_cast<int64_t>(kinds.size());
    if (count == 0) {
        if (error) *error = "the board \"" + TextAt(turn.board, "id") + "\" has no tiles";
        return false;
    }
    auto wrap = [count](int64_t tile) { return ((tile % count) + count) % count; };
    const int64_t start = wrap(IntAt(state, "playerAtTile"));
    const int64_t landing = wrap(start + distance);
    const TileKind kind = kinds[static_cast<size_t>(landing)];
    const int64_t steps = distance < 0 ? -distance : distance;

    const LandIncome extra = ExtraIncome(turn, landing, kind);
    const int64_t earnedSc = (steps > 0 ? (steps - 1) * IntAt(turn.board, "scOnPass") : 0) +
                             IntAt(turn.board, "scOnLand") + extra.sc;
    json::object& wallet = ObjectAt(state, "currencies");
    AddClamped(wallet, "sc", earnedSc);
    AddClamped(wallet, "hc", extra.hc);

    std::set<int64_t> unlocked;
    if (const json::array* tiles = FindArray(state, "unlockedTiles")) {
        for (const auto& tile : *tiles) {
            if (auto index = ToInt(tile)) unlocked.insert(*index);
        }
    }
    const int64_t direction = distance < 0 ? -1 : 1;
    for (int64_t step = 1; step <= steps; ++step) unlocked.insert(wrap(start + direction * step));
    json::array unlockedTiles;
    for (int64_t tile : unlocked) unlockedTiles.emplace_back(tile);
    Set(state, "unlockedTiles", std::move(unlockedTiles));
    Set(state, "playerAtTile", landing);

    outcome = MoveOutcome{};
    outcome.landing = landing;
    outcome.extraSc = extra.sc;
    outcome.extraHc = extra.hc;
    outcome.pubPack = kind == TileKind::Pub ? PubReward(turn, serverTurn) : nullptr;
    // Each move leaves the backup card of the last draw behind: a full hand's card was let go.
    Set(ObjectAt(state, "deck"), "backupCard", "");
    outcome.clubCard = kind == TileKind::Club ? DrawClubCard(turn, serverTurn) : std::string();
    Set(state, "lastDrawnCard", json::string(outcome.clubCard));
    AdvanceTasks(state, turn.config, turn.board, "collectSc", earnedSc);
    AdvanceTasks(state, turn.config, turn.board, "collectHc", extra.hc);
    return true;
}

void AnswerMove(const PlayTurn& turn, const MoveOutcome& outcome, json::object& answer) {
    const json::object& state = turn.state;
    const json::object* deck = FindObject(state, "deck");
    answer["playerAtTile"] = outcome.landing;
    answer["currencies"] = state.at("currencies");
    answer["businesses"] = json::array();
    answer["boardTasks"] = state.at("boardTasks");
    answer["clubCard"] = json::string(outcome.clubCard);
    const json::array* active = deck ? FindArray(*deck, "activeCards") : nullptr;
    answer["activeCards"] = active ? json::value(*active) : json::value(json::array());
    answer["unlockedTiles"] = state.at("unlockedTiles");
    answer["deck"] = deck ? json::value(*deck) : json::value(nullptr);
    answer["gachaPackId"] = outcome.pubPack ? TextAt(*outcome.pubPack, "id") : "";
    answer["extraLandIncome"] = json::object{{"sc", outcome.extraSc}, {"hc", outcome.extraHc}};
    answer["bank"] = state.contains("bank") ? state.at("bank") : json::value(nullptr);
    const json::array* pubRewards = outcome.pubPack ? FindArray(*outcome.pubPack, "rewards") : nullptr;
    answer["pubRewards"] = pubRewards ? json::value(*pubRewards) : json::value(json::array());
}

void RegisterNextMove(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/next-move", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto text = QueryValue(request, "currentTurn");
        int64_t currentTurn = 0;
        if (!text || text->empty() ||
            std::from_chars(text->data(), text->data() + text->size(), currentTurn).ptr != text->data() + text->size())
            return BadRequest("the query parameter currentTurn must be a whole number");

        return PlayAction(env, request, [currentTurn, raidedEvery = env.raidedEveryMoves](PlayTurn& turn) {
            json::object& state = turn.state;
            const int64_t serverTurn = IntAt(state, "turn");
            if (currentTurn != serverTurn)
                return Refuse(PlayCode::TurnMismatch, "the move is for turn " + std::to_string(currentTurn) +
                                                          ", the player's turn is " + std::to_string(serverTurn));
            if (IntAt(state, "diceAmount") < 1) return Refuse(PlayCode::NoDiceLeft, "no dice left");

            const auto rolls = turn.Roll(serverTurn);
            const int64_t distance = rolls[0] + rolls[1];
            const json::array* businessesBefore = FindArray(state, "businesses");
            const json::array businessesKept = businessesBefore ? *businessesBefore : json::array();
            MoveOutcome outcome;
            std::string error;
            if (!MoveToken(turn, distance, serverTurn, outcome, &error)) return ServerFault(error);
            Set(state, "turn", serverTurn + 1);
            AddClamped(state, "diceAmount", -1);
            StartDiceTimer(state, turn.config, turn.now);
            AdvanceTasks(state, turn.config, turn.board, "makeDiceRoll", 1);
            const json::value bossAttack = BossAttack(state, serverTurn);
            CountMoveForRaids(state, turn.config, turn.board, raidedEvery);

            json::object answer;
            // The members in the answer's order; the shared move members are filled in place.
            for (const char* member : {"turn", "diceAmount", "rolls", "playerAtTile", "currencies", "nextDiceAt",
                                       "serverTime", "businesses", "boardTasks", "raidResult", "clubCard", "activeCards",
                                       "unlockedTiles", "deck", "gachaPackId", "extraLandIncome", "bank", "bossAttack",
                                       "pubRewards"})
                answer[member] = nullptr;
            answer["turn"] = state.at("turn");
            answer["diceAmount"] = state.at("diceAmount");
            answer["rolls"] = json::array{rolls[0], rolls[1]};
            answer["nextDiceAt"] = TextAt(state, "nextDiceAt");
            answer["serverTime"] = TextAt(state, "serverTime");
            AnswerMove(turn, outcome, answer);
            answer["businesses"] = ChangedBusinesses(businessesBefore ? &businessesKept : nullptr, state);
            const json::array* raids = FindArray(state, "raidResult");
            answer["raidResult"] = raids ? json::value(*raids) : json::value(json::array());
            answer["bossAttack"] = bossAttack;
            // Raids suffered are told once.
            Set(state, "raidResult", json::array());
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
