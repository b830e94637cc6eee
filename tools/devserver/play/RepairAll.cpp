// Repair of every broken building of the board at once, wherever the token stands: broken housings,
// broken businesses of the player's and the player's bank when it is broken. The price is the client's
// repair-all price: ceil(extraRepairAllFactor x the sum of their repair prices), in single precision.
// The answer lists the repaired buildings; "repairedBank" is null when the bank needed no repair.
#include "tools/devserver/play/PlayRules.h"

#include <cmath>

namespace DevServer {

// Registers the POST route that mends the board's broken buildings for one combined payment. The
// handler works in two phases over the same state: it first adds up prices and settles every
// reason to stop, changing no building, then it marks the buildings operational and copies them
// into the answer. Payment sits between the phases, so a refused payment leaves each building
// broken. The status tests of both phases must agree, or a building could be charged but not
// mended.
void RegisterRepairAll(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/repair-all", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object& state = turn.state;
            // A null table matters only when a broken building of its kind needs a price.
            const json::object* houseTable = turn.config.HouseOf(turn.board);
            const json::object* businessTable = turn.config.BusinessOf(turn.board);
            const json::object* bankTable = turn.config.BankOf(turn.board);
            constexpr int broken = static_cast<int>(BuildingStatus::Broken);
            int64_t sum = 0;
            bool missingPrice = false;
            // Level L reads index L - 1, so level 3 reads index 2. A missing table or entry gives
            // -1, which sets the flag and adds 0; a configured price of 0 is valid.
            auto price = [&](const json::object* table, const json::object& building) {
                const int64_t p = table ? TableAt(*table, "repairCostSc", IntAt(building, "level", 1) - 1, -1) : -1;
                if (p < 0) missingPrice = true;
                return p < 0 ? 0 : p;
            };
            json::array repairedHousing;
            json::array repairedBusinesses;
            json::array& housing = ArrayAt(state, "housing");
            json::array& businesses = ArrayAt(state, "businesses");
            for (const auto& house : housing) {
                if (house.is_object() && Status(house.as_object()) == broken) sum += price(houseTable, house.as_object());
            }
            // An unowned business has the status NotOwned, not Broken, so this test leaves it out.
            for (const auto& business : businesses) {
                if (business.is_object() && Status(business.as_object()) == broken)
                    sum += price(businessTable, business.as_object());
            }
            json::value* bankValue = state.if_contains("bank");
            json::object* bank = bankValue && bankValue->is_object() ? &bankValue->as_object() : nullptr;
            // Kept as a flag because the repair below overwrites the status, while the answer
            // still has to know whether the bank was mended.
            const bool bankBroken = bank && Status(*bank) == broken;
            if (bankBroken) sum += price(bankTable, *bank);
            if (missingPrice) return ServerFault("the configuration has no repair price for a broken building");

            // Asked separately from the sum, since broken buildings priced at 0 also give a sum of
            // 0.
            bool any = bankBroken;
            for (const auto& house : housing) any = any || (house.is_object() && Status(house.as_object()) == broken);
            for (const auto& business : businesses)
                any = any || (business.is_object() && Status(business.as_object()) == broken);
            if (!any) return Refuse(PlayCode::NothingToRepair, "no building is broken");

            const float factor = static_cast<float>(DoubleAt(turn.config.Game(), "extraRepairAllFactor", 1.0));
            // Rounds up once, on the whole sum: factor 1.5 and sum 25 give 37.5, charged as 38.
            const int64_t total = static_cast<int64_t>(std::ceil(factor * static_cast<float>(sum)));
            if (auto refused = Pay(state, total)) return std::move(*refused);

            for (auto& house : housing) {
                if (!house.is_object() || Status(house.as_object()) != broken) continue;
                Set(house.as_object(), "status", static_cast<int>(BuildingStatus::Operational));
                // Copied after the status change, so the answer shows the housing as operational.
                repairedHousing.push_back(house);
            }
            for (auto& business : businesses) {
                if (!business.is_object() || Status(business.as_object()) != broken) continue;
                Set(business.as_object(), "status", static_cast<int>(BuildingStatus::Operational));
                repairedBusinesses.push_back(business);
            }
            if (bankBroken) {
                Set(*bank, "status", static_cast<int>(BuildingStatus::Operational));
                Set(*bank, "brokenSegments", 0);
                // The table cannot be null here: a broken bank without one has already ended in
                // the missing-price fault.
                StartBankTimer(*bank, bankTable, turn.now);
            }

            json::object answer;
            answer["repairedHousing"] = std::move(repairedHousing);
            answer["repairedBusinesses"] = std::move(repairedBusinesses);
            answer["repairedBank"] = bankBroken ? json::value(*bank) : json::value(nullptr);
            answer["currencies"] = state.at("currencies");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
