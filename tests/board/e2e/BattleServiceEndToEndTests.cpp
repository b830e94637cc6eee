// The combat service over the whole client stack (core API, facade, real HTTPS on loopback) against the
// stand-in server's play mode, on the manual clock: a board battle and a boss battle become sorted,
// annotated turns served one by one, the answer applied to the player state first; a resynchronisation
// that overtakes the request gives null.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/board/support/BoardLoopback.h"
#include "tools/devserver/Server.h"

using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
namespace Model = DV::Model;

namespace {

constexpr double kFrame = 1.0 / 64.0;

class BattleServiceEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    void Start(DevServer::ServerOptions options) {
        ASSERT_NO_FATAL_FAILURE(Connect(std::move(options)));
        bool ready = false;
        ConfigMediationService::Instance()->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        DV::ServerCom::ServerComService::Instance()->InitializeService(nullptr);
        ready = false;
        api->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "no game state"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));
        GameStateService::Instance()->DisposeRaidResults();
    }
    void TearDown() override { Disconnect(); }
    bool Run(const std::function<bool()>& condition, const char* what) { return player->RunUntil(condition, 10.0, what, kFrame); }
    static Model::GameState& State() { return *GameStateService::Instance()->GameState(); }

    // The player's first `count` capos, one per cell of the first row.
    static Model::RefList<Model::CombatantData> Combatants(size_t count) {
        std::vector<Model::Ref<Model::CombatantData>> list;
        for (size_t i = 0; i < count; ++i) {
            auto entry = std::make_shared<Model::CombatantData>();
            entry->capoId = State().CapoStates->at(i)->CapoID;
            entry->position = std::make_shared<Model::CombatPosition>(static_cast<int32_t>(i), 0);
            list.push_back(entry);
        }
        return list;
    }

    // Serves every turn after the first and checks the replay's contract on each.
    void ServeAll(const Model::Ref<Model::CombatTurn>& first, const Model::RefList<Model::CombatBotInfo>& enemies, bool won) {
        auto& combat = api->Combat();
        std::vector<Model::Ref<Model::CombatTurn>> turns{first};
        for (int current = 1; !turns.back()->LastTurn && current < 64; ++current) {
            Model::Ref<Model::CombatTurn> next;
            combat.GetNextTurn(current, [&](auto turn) { next = turn; });
            ASSERT_TRUE(next) << "turn " << current + 1;
            turns.push_back(next);
        }
        ASSERT_GE(turns.size(), 2u) << "a multi-turn fight";
        for (size_t i = 0; i < turns.size(); ++i) {
            const auto& turn = *turns[i];
            EXPECT_EQ(static_cast<int32_t>(i + 1), turn.Turn);
            ASSERT_EQ(combat.LocalCombatantsInfo()->size(), turn.LocalTeam->size());
            for (size_t k = 0; k < turn.LocalTeam->size(); ++k) {
                EXPECT_EQ(combat.LocalCombatantsInfo()->at(k), turn.LocalTeam->at(k)->CombatantInfo);
                EXPECT_EQ(combat.LocalCombatantsInfo()->at(k)->CapoId, turn.LocalTeam->at(k)->CapoId) << "request order";
            }
            for (size_t k = 0; enemies && k < turn.EnemyTeam->size(); ++k)
                EXPECT_EQ(enemies->at(k)->CapoId, turn.EnemyTeam->at(k)->CapoId) << "the client's enemy order";
            const Model::CombatTurn* previous = i == 0 ? combat.InitialCombatState.get() : turns[i - 1].get();
            const auto& c = *turn.LocalTeam->at(0);
            EXPECT_EQ(c.CurrentHP - previous->LocalTeam->at(0)->CurrentHP, c.DeltaHP);
            EXPECT_EQ(i + 1 == turns.size(), turn.LastTurn);
        }
        EXPECT_EQ(won, turns.back()->LocalVictory);
        bool past = false;
        combat.GetNextTurn(static_cast<int32_t>(turns.size()), [&](auto) { past = true; });
        EXPECT_FALSE(past);
    }
};

// A business battle answered last turn first: the business is won in the state before the first turn
// arrives, and the turns are served in order.
TEST_F(BattleServiceEndToEnd, BoardBattleSortedAndAppliedFirst) {
    auto options = PlayerAt("battle_e2e", 1);
    options.combatTurnsOutOfOrder = true;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    const auto business = State().GetBusinessStateAtTileIndex(1);
    ASSERT_TRUE(business);
    // No guardians: the tile battle's team defends.
    Model::RefList<Model::CombatBotInfo> enemies = business->Guardians;
    if (!enemies || enemies->empty()) {
        auto* configs = ConfigMediationService::Instance();
        const auto tile = configs->GetBoardTileConfig(State().CurrentBoardID, 1);
        ASSERT_TRUE(tile);
        const auto combat = configs->GetCombatTileConfig(tile->CombatTileID);
        ASSERT_TRUE(combat);
        enemies = combat->NpcTemplates;
    }
    const int32_t energy = State().CapoStates->at(0)->Energy;
    Model::Ref<Model::CombatTurn> first;
    bool called = false;
    api->Combat().StartLocalCombat(Combatants(6), enemies, [&](auto turn) {
        EXPECT_TRUE(business->Guardians && business->Guardians->empty()) << "won and applied before the replay";
        EXPECT_EQ(energy - 1, State().CapoStates->at(0)->Energy);
        first = turn;
        called = true;
    });
    ASSERT_TRUE(Run([&] { return called; }, "battle"));
    ASSERT_TRUE(first);
    EXPECT_EQ(1, first->Turn);
    EXPECT_EQ(0, api->Combat().InitialCombatState->Turn);
    ServeAll(first, enemies, true);
}

// A boss battle: the boss status is in the state before the replay; the turns follow one by one.
TEST_F(BattleServiceEndToEnd, BossBattleServedTurnByTurn) {
    ASSERT_NO_FATAL_FAILURE(Start(PlayerAt("boss_e2e", 1, [](boost::json::object& s) { s["bossStatus"] = "ready"; })));
    auto* configs = ConfigMediationService::Instance();
    const auto board = configs->GetBoardConfig(State().CurrentBoardID);
    ASSERT_TRUE(board);
    const auto tile = configs->GetCombatTileConfig(board->BossId);
    Model::RefList<Model::CombatBotInfo> enemies = tile ? tile->NpcTemplates : std::nullopt;
    Model::Ref<Model::CombatTurn> first;
    bool called = false;
    api->Combat().StartBossCombat(Combatants(2), enemies, [&](auto turn) {
        EXPECT_EQ("survived", State().BossStatus.value_or(""));
        first = turn;
        called = true;
    });
    ASSERT_TRUE(Run([&] { return called; }, "boss battle"));
    ASSERT_TRUE(first);
    ServeAll(first, enemies, false);
}

// Ten minutes of silence: the state is reloaded first and holds raid results, so the battle is obsolete
// and the caller hears null; nothing is sent.
TEST_F(BattleServiceEndToEnd, ResynchronisationOvertakingTheRequestGivesNull) {
    ASSERT_NO_FATAL_FAILURE(Start(PlayerAt("resync_e2e", 1)));
    // A raid on the player meanwhile: the reloaded state brings its result.
    boost::json::value fixture;
    ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate_raided.json"), fixture));
    ASSERT_TRUE(server->Player().Modify([&](DevServer::PlayState& s) {
        ASSERT_TRUE(s.gameState.has_value());
        (*s.gameState)["raidResult"] = fixture.as_object().at("raidResult");
    }));
    server->ClearRequests();
    player->Step(600.0);
    int calls = 0;
    Model::Ref<Model::CombatTurn> got = std::make_shared<Model::CombatTurn>();
    api->Combat().StartLocalCombat(Combatants(1), std::nullopt, [&](auto turn) {
        ++calls;
        got = turn;
    });
    ASSERT_TRUE(Run([&] { return calls > 0; }, "battle"));
    player->StepFrames(4, kFrame);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(got);
    ASSERT_EQ(1u, server->Requests().size());
    EXPECT_NE(std::string::npos, server->Requests()[0].path.find("player/game-state")) << "the battle is never sent";
}

}  // namespace
