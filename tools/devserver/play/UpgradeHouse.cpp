// Upgrade of the housing under the player's token by one level. The body's "currentLevel" must be the
// housing's level; the price is the board's housing table "upgradeCostSc" at that level (the step from
// L to L + 1 sits at index L), and the table's length is the highest level. A broken housing is
// repaired first.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterUpgradeHouse(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/upgrade-house", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto currentLevel = body ? BodyInt(*body, "currentLevel") : std::nullopt;
        if (!currentLevel) return BadRequest("the body must be an object with the number currentLevel");

        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object* house = HousingUnderToken(turn);
            if (!house) return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a housing");
            const json::object* table = turn.config.HouseOf(turn.board);
            if (!table) return ServerFault("the board's housing table is not in the configuration");
            const int64_t level = IntAt(*house, "level", 1);
            if (*currentLevel != level)
                return Refuse(PlayCode::LevelMismatch, "the housing is at level " + std::to_string(level));
            if (Status(*house) == static_cast<int>(BuildingStatus::Broken))
                return Refuse(PlayCode::BuildingBroken, "the housing is broken");
            if (level >= TableSize(*table, "upgradeCostSc"))
                return Refuse(PlayCode::MaxLevel, "the housing is at its highest level");
            if (auto refused = Pay(turn.state, TableAt(*table, "upgradeCostSc", level, 0))) return std::move(*refused);
            Set(*house, "level", level + 1);
            const json::object upgraded = *house;
            AdvanceTasks(turn.state, turn.config, turn.board, "upgradeHousing", 1);

            json::object answer;
            answer["upgradedHouse"] = upgraded;
            answer["currencies"] = turn.state.at("currencies");
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
