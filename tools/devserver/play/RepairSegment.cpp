// Repair of the player's bank, with the token on the bank's tile: the body's "currentBrokenSegments"
// must be the bank's broken segment count. The price is the board's bank table "repairCostSc" at the
// bank's level (level L at index L - 1), whatever the count; every broken segment is mended, the bank
// is operational again and its empty segments start filling.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterRepairSegment(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/repair-segment", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto sentBroken = body ? BodyInt(*body, "currentBrokenSegments") : std::nullopt;
        if (!sentBroken) return BadRequest("the body must be an object with the number currentBrokenSegments");

        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object* bank = BankUnderToken(turn);
            if (!bank || Status(*bank) == static_cast<int>(BuildingStatus::NotOwned))
                return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a bank of their own");
            const int64_t broken = IntAt(*bank, "brokenSegments");
            if (*sentBroken != broken)
                return Refuse(PlayCode::LevelMismatch, "the bank has " + std::to_string(broken) + " broken segments");
            if (broken <= 0 && Status(*bank) != static_cast<int>(BuildingStatus::Broken))
                return Refuse(PlayCode::NothingToRepair, "the bank has no broken segment");
            const json::object* table = turn.config.BankOf(turn.board);
            if (!table) return ServerFault("the board's bank table is not in the configuration");
            const int64_t price = TableAt(*table, "repairCostSc", IntAt(*bank, "level", 1) - 1, -1);
            if (price < 0) return ServerFault("the bank table has no repair price for this level");
            if (auto refused = Pay(turn.state, price)) return std::move(*refused);
            Set(*bank, "brokenSegments", 0);
            Set(*bank, "status", static_cast<int>(BuildingStatus::Operational));
            StartBankTimer(*bank, table, turn.now);

            json::object answer;
            answer["bank"] = *bank;
            answer["currencies"] = turn.state.at("currencies");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
