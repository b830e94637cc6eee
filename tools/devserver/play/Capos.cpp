// The player's capos: their energy as the client counts it and the upgrade by one level. The daily
// shard offers are in DailyOffers.cpp.
//
// PUT upgrade-capo {capoId, currentLevel, desiredLevel}: the step from level L to L + 1 costs the
// game table's "capoUpgradeShardCost" and "capoUpgradeScCost" at index L (the tables' length is the
// highest level); refused when the capo is not owned, the levels are not the server's, the capo is at
// its highest level, or shards or soft currency fall short. A capo below its new cap starts
// recovering.

#include <chrono>

#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

namespace {

constexpr int64_t NoSuchCapo = 42280;        // the player owns no capo of that id
constexpr int64_t NotEnoughShards = 42281;   // the capo's shards do not cover the next level
constexpr std::chrono::seconds kEnergyMargin{5};

std::chrono::seconds Recovery(const PlayConfig& config) {
    return std::chrono::seconds(IntAt(config.Game(), "capoEnergyRecoveryTimeMins") * 60) + kEnergyMargin;
}

int64_t EnergyCap(const PlayConfig& config, int64_t level) {
    const int64_t size = TableSize(config.Game(), "capoEnergyCaps");
    if (size <= 0) return 0;
    return TableAt(config.Game(), "capoEnergyCaps", std::clamp<int64_t>(level - 1, 0, size - 1), 0);
}

json::object* OwnedCapo(json::object& state, const std::string& id) {
    for (auto& entry : ArrayAt(state, "capos"))
        if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

void StartRecovery(json::object& capo, const PlayConfig& config, SystemTime now) {
    if (IntAt(capo, "energy") < EnergyCap(config, IntAt(capo, "level", 1)) && TextAt(capo, "nextEnergyChargeAt").empty())
        Set(capo, "nextEnergyChargeAt", json::string(FormatDate(now + Recovery(config))));
}

}  // namespace

bool SettleCapoEnergy(json::object& state, const PlayConfig& config, SystemTime now) {
    json::value* capos = state.if_contains("capos");
    if (!capos || !capos->is_array()) return false;
    bool changed = false;
    const std::chrono::seconds period = Recovery(config);
    if (period <= kEnergyMargin) return false;
    for (auto& entry : capos->as_array()) {
        if (!entry.is_object()) continue;
        json::object& capo = entry.as_object();
        const int64_t cap = EnergyCap(config, IntAt(capo, "level", 1));
        const int64_t energy = IntAt(capo, "energy");
        const auto next = ParseDate(TextAt(capo, "nextEnergyChargeAt"));
        if (energy >= cap) {
            if (!TextAt(capo, "nextEnergyChargeAt").empty()) {
                Set(capo, "nextEnergyChargeAt", "");
                changed = true;
            }
            continue;
        }
        if (!next || *next > now) continue;
        const int64_t due = (now - *next) / period + 1;
        const int64_t refilled = std::min(cap, energy + due);
        Set(capo, "energy", refilled);
        Set(capo, "nextEnergyChargeAt", json::string(refilled >= cap ? std::string() : FormatDate(*next + due * period)));
        changed = true;
    }
    return changed;
}

void RegisterCapos(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/upgrade-capo", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto current = body ? BodyInt(*body, "currentLevel") : std::nullopt;
        const auto desired = body ? BodyInt(*body, "desiredLevel") : std::nullopt;
        const auto id = body ? body->find("capoId") : json::object::const_iterator{};
        if (!body || !current || !desired || id == body->end() || !id->value().is_string())
            return BadRequest("the body must be an object with the text capoId and the numbers currentLevel and desiredLevel");
        const std::string capoId(id->value().as_string());
        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object* capo = OwnedCapo(turn.state, capoId);
            if (!capo) return Refuse(NoSuchCapo, "the player owns no capo " + capoId);
            const int64_t level = IntAt(*capo, "level", 1);
            if (*current != level || *desired != level + 1)
                return Refuse(PlayCode::LevelMismatch, "the capo is at level " + std::to_string(level));
            const json::object& game = turn.config.Game();
            if (level >= TableSize(game, "capoUpgradeShardCost"))
                return Refuse(PlayCode::MaxLevel, "the capo is at its highest level");
            const int64_t shards = TableAt(game, "capoUpgradeShardCost", level, 0);
            if (IntAt(*capo, "shards") < shards) return Refuse(NotEnoughShards, "the capo has too few shards");
            if (auto refused = Pay(turn.state, TableAt(game, "capoUpgradeScCost", level, 0))) return std::move(*refused);
            capo = OwnedCapo(turn.state, capoId);
            Set(*capo, "shards", IntAt(*capo, "shards") - shards);
            Set(*capo, "level", level + 1);
            StartRecovery(*capo, turn.config, turn.now);
            const json::object upgraded = *capo;
            AdvanceTasks(turn.state, turn.config, turn.board, "upgradeCapoLevel", 1);

            json::object answer;
            answer["upgradedCapo"] = upgraded;
            answer["currencies"] = turn.state.at("currencies");
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
