// Repair of the broken housing under the player's token (the request names no housing). The price is
// the board's housing table "repairCostSc" at the housing's level (level L at index L - 1).
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterRepairHouse(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/repair-house", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object* house = HousingUnderToken(turn);
            if (!house) return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a housing");
            if (Status(*house) != static_cast<int>(BuildingStatus::Broken))
                return Refuse(PlayCode::NothingToRepair, "the housing is not broken");
            const json::object* table = turn.config.HouseOf(turn.board);
            if (!table) return ServerFault("the board's housing table is not in the configuration");
            const int64_t price = TableAt(*table, "repairCostSc", IntAt(*house, "level", 1) - 1, -1);
            if (price < 0) return ServerFault("the housing table has no repair price for this level");
            if (auto refused = Pay(turn.state, price)) return std::move(*refused);
            Set(*house, "status", static_cast<int>(BuildingStatus::Operational));

            json::object answer;
            answer["repairedHouse"] = *house;
            answer["currencies"] = turn.state.at("currencies");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
