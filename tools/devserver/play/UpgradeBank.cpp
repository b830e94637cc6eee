// Upgrade of the player's bank by one level, with the token on the bank's tile: the bank must be
// operational and the body's "currentLevel" its level. The price is the board's bank table
// "upgradeCostSc" at that level; the table's length is the highest level. A level with more segments
// starts filling the new ones.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterUpgradeBank(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/upgrade-bank", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto currentLevel = body ? BodyInt(*body, "currentLevel") : std::nullopt;
        if (!currentLevel) return BadRequest("the body must be an object with the number currentLevel");

        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object* bank = BankUnderToken(turn);
            if (!bank || Status(*bank) == static_cast<int>(BuildingStatus::NotOwned))
                return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a bank of their own");
            const json::object* table = turn.config.BankOf(turn.board);
            if (!table) return ServerFault("the board's bank table is not in the configuration");
            const int64_t level = IntAt(*bank, "level", 1);
            if (*currentLevel != level)
                return Refuse(PlayCode::LevelMismatch, "the bank is at level " + std::to_string(level));
            if (Status(*bank) == static_cast<int>(BuildingStatus::Broken))
                return Refuse(PlayCode::BuildingBroken, "the bank is broken");
            if (level >= TableSize(*table, "upgradeCostSc"))
                return Refuse(PlayCode::MaxLevel, "the bank is at its highest level");
            if (auto refused = Pay(turn.state, TableAt(*table, "upgradeCostSc", level, 0))) return std::move(*refused);
            Set(*bank, "level", level + 1);
            StartBankTimer(*bank, table, turn.now);
            const json::object upgraded = *bank;
            AdvanceTasks(turn.state, turn.config, turn.board, "upgradeBank", 1);

            json::object answer;
            answer["bank"] = upgraded;
            answer["currencies"] = turn.state.at("currencies");
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
