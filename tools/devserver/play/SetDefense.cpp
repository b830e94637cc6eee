// The guardians of the bank or the gate: POST "player/set-defense/{place}" with the bare array of
// {"position":{"x","y"},"capoId"}. Each capo must be owned and appear once, each cell must be a defense
// slot of the place's combat tile open at its level (the bank's level; the gate opens at level 1) and
// hold one capo. The layout replaces the place's guardians; a capo it takes from the other place
// leaves that place. The answer carries both layouts.
#include <set>
#include <utility>

#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

namespace {

constexpr int64_t kGateLevel = 1;

// The combat tile of the board's bank tile; empty when the board has none.
std::string BankCombatTile(const PlayConfig& config, const json::object& board) {
    const std::vector<TileKind> kinds = config.TileKinds(board);
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != TileKind::Bank) continue;
        if (const json::object* tile = config.TileAt(board, static_cast<int64_t>(i))) return TextAt(*tile, "combatTileId");
    }
    return {};
}

const json::object* OwnedCapo(const json::object& state, std::string_view id) {
    const json::array* capos = FindArray(state, "capos");
    if (!capos) return nullptr;
    for (const auto& entry : *capos)
        if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

bool SlotOpen(const json::object& combatTile, int64_t x, int64_t y, int64_t level) {
    const json::array* slots = FindArray(combatTile, "defenseTemplate");
    if (!slots) return false;
    for (const auto& entry : *slots) {
        if (!entry.is_object()) continue;
        const json::object* position = FindObject(entry.as_object(), "position");
        if (position && IntAt(*position, "x", -1) == x && IntAt(*position, "y", -1) == y)
            return IntAt(entry.as_object(), "activationMinLevel", 0) <= level;
    }
    return false;
}

void DropCapos(json::array& guardians, const std::set<std::string>& ids) {
    json::array kept;
    for (auto& entry : guardians)
        if (!entry.is_object() || !ids.count(TextAt(entry.as_object(), "capoId"))) kept.push_back(std::move(entry));
    guardians = std::move(kept);
}

}  // namespace

void RegisterSetDefense(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/set-defense/{place}", [](PlayEnvironment& env, const PlayRequest& request) {
        const std::string place = request.params.count("place") ? request.params.at("place") : std::string();
        if (place != "bank" && place != "gate") return BadRequest("the place is neither \"bank\" nor \"gate\"");
        boost::system::error_code ec;
        json::value body = json::parse(request.request.body, ec);
        if (ec || !body.is_array()) return BadRequest("the body is not a JSON array of guardians");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            const bool bank = place == "bank";
            // Both members made first: adding one may move the other.
            ArrayAt(turn.state, "gateDefense");
            ObjectAt(turn.state, "bank");
            json::object& bankState = ObjectAt(turn.state, "bank");
            const std::string tileId = bank ? BankCombatTile(turn.config, turn.board) : TextAt(turn.board, "gateCombatTileId");
            const json::object* combatTile = turn.config.CombatTile(tileId);
            if (!combatTile) return ServerFault("the place's combat tile is not in the configuration");
            const int64_t level = bank ? IntAt(bankState, "level", 0) : kGateLevel;
            json::array layout;
            std::set<std::string> ids;
            std::set<std::pair<int64_t, int64_t>> cells;
            for (const auto& entry : body.as_array()) {
                if (!entry.is_object()) return BadRequest("a guardian is not an object");
                const json::object& guardian = entry.as_object();
                const std::string id = TextAt(guardian, "capoId");
                const json::object* position = FindObject(guardian, "position");
                if (id.empty() || !position) return BadRequest("a guardian lacks its capo id or position");
                const int64_t x = IntAt(*position, "x", -1), y = IntAt(*position, "y", -1);
                const json::object* capo = OwnedCapo(turn.state, id);
                if (!capo) return Refuse(PlayCode::NoBuildingHere, "the player does not own capo " + id);
                if (!ids.insert(id).second) return BadRequest("capo " + id + " is placed twice");
                if (!cells.insert({x, y}).second) return BadRequest("two guardians stand on one cell");
                if (!SlotOpen(*combatTile, x, y, level)) return Refuse(PlayCode::LevelMismatch, "the cell is no defense slot open at this level");
                json::object stored;
                stored["capoId"] = id;
                stored["level"] = IntAt(*capo, "level", 1);
                stored["position"] = json::object{{"x", x}, {"y", y}};
                layout.push_back(std::move(stored));
            }
            json::array& gate = ArrayAt(turn.state, "gateDefense");
            json::array& bankTeam = ArrayAt(ObjectAt(turn.state, "bank"), "defenseTeam");
            if (bank) {
                bankTeam = std::move(layout);
                DropCapos(gate, ids);
            } else {
                gate = std::move(layout);
                DropCapos(bankTeam, ids);
            }
            json::object answer;
            answer["bankDefense"] = bankTeam;
            answer["gateDefense"] = gate;
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
