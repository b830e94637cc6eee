// Upgrade of the business under the player's token by one level: it must be the player's (not
// "NotOwned") and operational, and the body's "currentLevel" its level. The price is the board's
// business table "upgradeCostSc" at that level; the table's length is the highest level.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterUpgradeBusiness(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/upgrade-business", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto currentLevel = body ? BodyInt(*body, "currentLevel") : std::nullopt;
        if (!currentLevel) return BadRequest("the body must be an object with the number currentLevel");

        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object* business = BusinessUnderToken(turn);
            if (!business || Status(*business) == static_cast<int>(BuildingStatus::NotOwned))
                return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a business of their own");
            const json::object* table = turn.config.BusinessOf(turn.board);
            if (!table) return ServerFault("the board's business table is not in the configuration");
            const int64_t level = IntAt(*business, "level", 1);
            if (*currentLevel != level)
                return Refuse(PlayCode::LevelMismatch, "the business is at level " + std::to_string(level));
            if (Status(*business) == static_cast<int>(BuildingStatus::Broken))
                return Refuse(PlayCode::BuildingBroken, "the business is broken");
            if (level >= TableSize(*table, "upgradeCostSc"))
                return Refuse(PlayCode::MaxLevel, "the business is at its highest level");
            if (auto refused = Pay(turn.state, TableAt(*table, "upgradeCostSc", level, 0))) return std::move(*refused);
            Set(*business, "level", level + 1);
            const json::object upgraded = *business;
            AdvanceTasks(turn.state, turn.config, turn.board, "upgradeBusiness", 1);

            json::object answer;
            answer["upgradedBusiness"] = upgraded;
            answer["currencies"] = turn.state.at("currencies");
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
