// Repair of the player's broken business under the token (the request names no business). The price
// is the board's business table "repairCostSc" at the business's level (level L at index L - 1).
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterRepairBusiness(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/repair-business", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object* business = BusinessUnderToken(turn);
            if (!business || Status(*business) == static_cast<int>(BuildingStatus::NotOwned))
                return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a business of their own");
            if (Status(*business) != static_cast<int>(BuildingStatus::Broken))
                return Refuse(PlayCode::NothingToRepair, "the business is not broken");
            const json::object* table = turn.config.BusinessOf(turn.board);
            if (!table) return ServerFault("the board's business table is not in the configuration");
            const int64_t price = TableAt(*table, "repairCostSc", IntAt(*business, "level", 1) - 1, -1);
            if (price < 0) return ServerFault("the business table has no repair price for this level");
            if (auto refused = Pay(turn.state, price)) return std::move(*refused);
            Set(*business, "status", static_cast<int>(BuildingStatus::Operational));

            json::object answer;
            answer["repairedBusiness"] = *business;
            answer["currencies"] = turn.state.at("currencies");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
