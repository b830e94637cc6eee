// The board boss's attack during a move: while the boss is "ready" or "survived", every move whose
// turn (the server's turn before the move) is a multiple of kBossAttackEvery breaks the player's
// first intact housing and first intact business (by index). The answer's "bossAttack" lists them
// ({housesDestroyed, businessesDestroyed}), or is null when the boss did not attack.
#include "tools/devserver/play/BossRules.h"
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

json::value BossAttack(json::object& state, int64_t serverTurn) {
    const std::string status = TextAt(state, "bossStatus");
    if ((status != "ready" && status != "survived") || serverTurn % kBossAttackEvery != 0) return nullptr;
    constexpr int intact = static_cast<int>(BuildingStatus::Operational);
    constexpr int broken = static_cast<int>(BuildingStatus::Broken);
    json::array houses;
    json::array businesses;
    for (auto& house : ArrayAt(state, "housing")) {
        if (!house.is_object() || Status(house.as_object()) != intact) continue;
        Set(house.as_object(), "status", broken);
        houses.emplace_back(IntAt(house.as_object(), "houseIndex"));
        break;
    }
    for (auto& business : ArrayAt(state, "businesses")) {
        if (!business.is_object() || Status(business.as_object()) != intact) continue;
        Set(business.as_object(), "status", broken);
        businesses.emplace_back(IntAt(business.as_object(), "businessIndex"));
        break;
    }
    if (houses.empty() && businesses.empty()) return nullptr;
    return json::object{{"housesDestroyed", std::move(houses)}, {"businessesDestroyed", std::move(businesses)}};
}

}  // namespace DevServer
