// The edited copy: what it takes from the live state and its JSON form.

#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "src/debug/admin/Debug_GameStateBody.h"

namespace {

using DV::DevDebug::Debug_GameStateBody;
using namespace DV::Model;

// Builds one state that mixes plain values, a shared part, a filled list, an empty list and parts
// left unset. The tests clone it into a Debug_GameStateBody, and the expected text below is made
// of these exact values, so a change here needs the same change there.
GameState MidGame() {
    GameState state;
    state.UserID = "u1";
    state.MaxSC = 5000;
    state.CurrentTurn = 3;
    state.DiceAmount = 10;
    state.PlayerAtTile = 2;
    state.StrServerTime = "2026-01-01T00:00:00.0000Z";
    state.CurrentStageID = 1;
    state.CurrentBoardID = "board_2";
    state.LastCombatResult = CombatResult::Win;
    state.UnlockedTiles = std::vector<int32_t>{0, 1};
    state.CurrencyState = std::make_shared<CurrencyState>(CurrencyState{10, 5});
    state.RaidResults = std::vector<std::shared_ptr<RaidResult>>{};
    // The expected text has no entry for this value or for LastRaidTurn below, so the exact
    // comparison fails if either one starts to be written.
    state.InFTUE = true;
    state.LastRaidTurn = 9;
    return state;
}

// Enumerations as numbers, absent parts as null, and no "raidResult" (empty) or "nextCombatBoost" (absent).
TEST(GameStateBody, JsonOfAMidGameStateMatchesTheFixture) {
    Debug_GameStateBody body;
    body.Clone(MidGame());
    // Comparing the whole text pins the key order and spacing as well as the values: Win must come
    // out as 1, and CurrencyState{10, 5} as sc 10 and hc 5.
    EXPECT_EQ(
        R"({"id":"u1","maxSc":5000,"turn":3,"diceAmount":10,"playerAtTile":2,"nextDiceAt":null,)"
        R"("serverTime":"2026-01-01T00:00:00.0000Z","level":1,"boardId":"board_2","currentSkinId":null,"lastCombatResult":1,)"
        R"("inRaid":false,"lastDrawnCard":null,"unlockedTiles":[0,1],"currencies":{"sc":10,"hc":5},"housing":null,)"
        R"("businesses":null,"boardTasks":null,"capos":null,"profile":null,"deck":null,"bossStatus":null,"bank":null,)"
        R"("gateDefense":null,"lastClientVersion":null,"lastConfigVersion":null})",
        Engine::Json::Write(body));
}

TEST(GameStateBody, RaidResultsAndAPendingBoostAreWrittenWhenPresent) {
    GameState state = MidGame();
    auto raid = std::make_shared<RaidResult>();
    raid->attackerId = "rival";
    state.RaidResults = std::vector<std::shared_ptr<RaidResult>>{raid};
    state.PendingCombatBoost = std::make_shared<CombatBoostData>(CombatBoostData{"atk", 2, 1});
    Debug_GameStateBody body;
    body.Clone(state);
    const std::string json = Engine::Json::Write(body);
    // The fragment stops after attackerId, so the other fields of a raid result can change without
    // failing this test.
    EXPECT_NE(std::string::npos, json.find(R"("raidResult":[{"attackerProfile":null,"attackerId":"rival")")) << json;
    EXPECT_NE(std::string::npos, json.find(R"("nextCombatBoost":{"stat":"atk","amount":2,"turns":1})")) << json;
}

// Edits of the copy never reach the live state; the buildings keep their tiles for the editors.
TEST(GameStateBody, TheCopyIsIndependentOfTheLiveState) {
    GameState state = MidGame();
    auto business = std::make_shared<BusinessState>();
    business->Index = 0;
    business->TileIndex = 7;
    state.BusinessesState = std::vector<std::shared_ptr<BusinessState>>{business};
    auto bank = std::make_shared<BankState>();
    bank->TileIndex = 4;
    state.BankState = bank;
    Debug_GameStateBody body;
    body.Clone(state);
    // The three edits reach a shared part, a list and an element inside a list of pointers, since
    // copying only the pointers would let the first and last leak into the live state.
    body.currencies->SoftCurrency = 999;
    body.unlockedTiles->push_back(5);
    (*body.businesses)[0]->Level = 3;
    EXPECT_EQ(10, state.CurrencyState->SoftCurrency);
    EXPECT_EQ(2u, state.UnlockedTiles->size());
    EXPECT_EQ(0, business->Level);
    EXPECT_EQ(7, (*body.businesses)[0]->TileIndex);
    EXPECT_EQ(4, body.bank->TileIndex);
    // Equal tile numbers would not reveal a shared object, so the addresses are compared too.
    EXPECT_NE(bank.get(), body.bank.get());
}

}  // namespace
