// The building flows of the board over the whole client stack (core API, facade, real HTTPS on
// loopback) against the stand-in server's play mode, on the manual clock: housing upgrade and repair,
// business refusal at the maximum and repair with the rescue flash, bank upgrade and segment repair.
// The board is built from the shipped content for the server's player.

#include <filesystem>
#include <fstream>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "tests/board/support/BoardLoopback.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/LoopbackSupport.h"
#include "src/board/buildings/BuildingRequestScreens.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "tools/devserver/Server.h"

using namespace DV::ServerCom;
using namespace DV::ViewController;
using DV::Model::OperationalStatus;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

namespace {

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";

class BoardBuildingsEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    // The server's player stands on `playerAtTile` (the repairs name no building: they act under the token).
    void Start(int playerAtTile) {
        DevServer::ServerOptions options = PlayerAt("board_e2e", playerAtTile);
        ASSERT_NO_FATAL_FAILURE(Connect(options));
        auto* facade = ServerComService::Instance();
        auto* configs = ConfigMediationService::Instance();
        ClientAPIService::SetAnalytics(&analytics);

        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        bool ready = false;
        configs->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        facade->InitializeService(nullptr);
        ready = false;
        api->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "no game state"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(*player));
        server->ClearRequests();
    }
    void TearDown() override {
        ClientAPIService::SetAnalytics(nullptr);
        Disconnect();
    }

    bool Run(const std::function<bool()>& condition, const char* what) { return player->RunUntil(condition, 10.0, what, kFrame); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) {
            std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
            lines.push_back(request.method + " " + path);
        }
        return lines;
    }
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    static Tile* TileAt(int index) { return TileController::Instance()->GetTileAtIndex(index); }

    FacadeTest::Journal journal;
    FacadeTest::FakeAnalytics analytics{journal};
};

TEST_F(BoardBuildingsEndToEnd, HousingUpgradeShowsTheNextLevel) {
    ASSERT_NO_FATAL_FAILURE(Start(2));  // the upgrades act under the token: the first housing stands on tile 2
    auto* housings = HousingsController::Instance();
    Housing* first = housings->housings[0].Get();
    const int level = first->level;
    ASSERT_EQ(5, level);
    std::vector<DV::Model::TileType> closed;
    BuildingRequestScreens::SetPopupCloser([&](DV::Model::TileType kind) { closed.push_back(kind); });
    housings->OnClickUpgradeConfirmation(*(*State().HousingsState)[0]);
    EXPECT_TRUE(housings->upgradingAHousing);
    EXPECT_TRUE(ButtonProtectorController::Instance()->isProtecting()) << "input is blocked while the request is out";
    ASSERT_TRUE(Run([&] { return first->level == level + 1; }, "the upgrade"));
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_EQ((std::vector<DV::Model::TileType>{DV::Model::TileType::Housing}), closed);
    BuildingRequestScreens::SetPopupCloser(nullptr);
    EXPECT_EQ((std::vector<std::string>{"PUT player/upgrade-house"}), Lines());
    EXPECT_EQ("art/mesh/housing_l06", BoardTestSupport::ShownMesh(first));
    player->Step(0.25);  // the upgrade flash is under way
    EXPECT_NE(Engine::Color(0.0f), first->meshRenderer->sharedMaterial()->GetColor("_EffColor"));
}

TEST_F(BoardBuildingsEndToEnd, HousingRepairClearsTheCracks) {
    ASSERT_NO_FATAL_FAILURE(Start(8));  // the fourth housing, broken in the fixture, stands on tile 8
    auto* housings = HousingsController::Instance();
    Housing* broken = housings->housings[3].Get();
    ASSERT_EQ(OperationalStatus::Broken, broken->status);
    ASSERT_TRUE(TileAt(8)->broken);
    int applied = 0;
    housings->OnVisualsApplied.Add([&] { ++applied; });
    housings->OnClickRepairConfirmation();
    ASSERT_TRUE(Run([&] { return applied == 1; }, "the repair"));
    EXPECT_EQ("PUT player/repair-house", Lines().back());
    EXPECT_EQ(OperationalStatus::Operational, broken->status);
    EXPECT_FALSE(TileAt(8)->broken);  // the cracks go with the visuals
    EXPECT_EQ(1.0f, TileAt(8)->usedShape->sharedMaterial()->GetFloat("_Cleansing"));
}

TEST_F(BoardBuildingsEndToEnd, BusinessRefusedAtItsMaximumAndRepairedWithTheRescueFlash) {
    ASSERT_NO_FATAL_FAILURE(Start(7));  // the third business, broken in the fixture, stands on tile 7
    auto* businesses = BusinessController::Instance();
    DV::Model::BusinessState* top = businesses->GetBusinessState(1);
    ASSERT_TRUE(top);
    top->Level = 10;  // the business table has ten levels: at the maximum
    businesses->OnUpgrade(*top);
    top->Level = 12;  // above it counts as the maximum too
    businesses->OnUpgrade(*top);
    player->StepFrames(8, kFrame);
    EXPECT_TRUE(Lines().empty());

    Business* broken = nullptr;
    for (auto& entry : businesses->businesses) {
        if (entry->TileIndex == 7) broken = entry.Get();
    }
    ASSERT_TRUE(broken);
    ASSERT_EQ(OperationalStatus::Broken, broken->status);
    int applied = 0;
    businesses->OnVisualsApplied.Add([&] { ++applied; });
    businesses->OnRepair(*businesses->GetBusinessState(7));
    EXPECT_TRUE(ButtonProtectorController::Instance()->isProtecting());
    ASSERT_TRUE(Run([&] { return applied == 1; }, "the repair"));
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_EQ((std::vector<std::string>{"PUT player/repair-business"}), Lines());
    EXPECT_EQ(OperationalStatus::Operational, broken->status);
    player->Step(0.25);
    EXPECT_NE(Engine::Color(0.0f), broken->meshRenderer->sharedMaterial()->GetColor("_EffColor"));
}

// A business battle with the battle system faked: its answer goes through the game-state container
// as the battle applies it, then its "battle concluded" event refreshes the looks: a lost battle
// leaves the business not owned, a won one recovers it with the rescue flash.
TEST_F(BoardBuildingsEndToEnd, ABusinessWonInBattleRecoversWithTheRescueFlash) {
    ASSERT_NO_FATAL_FAILURE(Start(7));
    auto* businesses = BusinessController::Instance();
    Engine::Event<> battleConcluded;  // the battle system's event
    businesses->FollowBattles(&battleConcluded);
    auto viewAt = [&](int tile) -> Business* {
        for (auto& entry : businesses->businesses) {
            if (entry && entry->TileIndex == tile) return entry.Get();
        }
        return nullptr;
    };
    std::vector<int> notOwned;  // on tiles the player has unlocked: the looks are on show
    for (const auto& state : *State().BusinessesState) {
        if (state && state->OperationalStatus == OperationalStatus::NotOwned && viewAt(state->TileIndex) &&
            viewAt(state->TileIndex)->isRevealed)
            notOwned.push_back(state->TileIndex);
    }
    ASSERT_GE(notOwned.size(), 2u);
    int applied = 0;
    businesses->OnVisualsApplied.Add([&] { ++applied; });
    struct Case { const char* name; int tile; int32_t result; OperationalStatus expected; bool flash; };
    for (const Case c : {Case{"lost", notOwned[0], 0, OperationalStatus::NotOwned, false},
                         Case{"won", notOwned[1], 1, OperationalStatus::Operational, true}}) {
        SCOPED_TRACE(c.name);
        Business* view = viewAt(c.tile);
        ASSERT_TRUE(view);
        ASSERT_EQ(OperationalStatus::NotOwned, view->status);
        State().PlayerAtTile = c.tile;  // the battle is fought from the business's tile
        DV::Model::CombatResponse answer;
        answer.combatResult = c.result;
        GameStateService::Instance()->Container()->UpdateGameState(answer, DV::Model::CombatContext::localCombat);
        const int before = applied;
        battleConcluded.Invoke();
        EXPECT_EQ(before + 1, applied) << "refreshed after every battle";
        EXPECT_EQ(c.expected, view->status);
        player->RunFor(0.25, kFrame);
        EXPECT_EQ(c.flash, Engine::Color(0.0f) != view->meshRenderer->sharedMaterial()->GetColor("_EffColor"));
    }
    EXPECT_TRUE(Lines().empty()) << "the battle's requests are the battle system's";
    businesses->FollowBattles(nullptr);
}

TEST_F(BoardBuildingsEndToEnd, BankUpgradeShowsTheNewLevelAfterTheAnswerAndSegmentRepair) {
    ASSERT_NO_FATAL_FAILURE(Start(10));  // the bank stands on tile 10
    auto* bank = BankController::Instance();
    Bank* view = bank->m_Bank.Get();
    ASSERT_TRUE(view);
    ASSERT_EQ("art/mesh/bank_l03", BoardTestSupport::ShownMesh(view));
    std::vector<DV::Model::TileType> closed;
    BuildingRequestScreens::SetPopupCloser([&](DV::Model::TileType kind) { closed.push_back(kind); });
    bank->CommandUpgrade();
    EXPECT_EQ((std::vector<DV::Model::TileType>{DV::Model::TileType::Bank}), closed) << "the pop-up closes at once";
    BuildingRequestScreens::SetPopupCloser(nullptr);
    EXPECT_TRUE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_EQ("art/mesh/bank_l03", BoardTestSupport::ShownMesh(view));  // the flash plays first, the mesh waits
    ASSERT_TRUE(Run([&] { return BoardTestSupport::ShownMesh(view) == "art/mesh/bank_l04"; }, "the bank upgrade"));
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_EQ((std::vector<std::string>{"PUT player/upgrade-bank"}), Lines());
    EXPECT_EQ(4, State().BankState->Level);

    ASSERT_GT(State().BankState->SegmentsBroken, 0);
    int updates = 0;
    bank->OnBankUpdated.Add([&] { ++updates; });
    bank->CommandRepairBank();
    ASSERT_TRUE(Run([&] { return updates == 1; }, "the segment repair"));
    EXPECT_EQ("PUT player/repair-segment", Lines().back());
    EXPECT_EQ(0, State().BankState->SegmentsBroken);
}

TEST_F(BoardBuildingsEndToEnd, AMoveThatUnlocksTilesRevealsThemAndRemovesTheirHollows) {
    ASSERT_NO_FATAL_FAILURE(Start(27));  // on the last unlocked tile: every step of the move unlocks one
    auto* hollows = HollowController::Instance();
    auto* presenter = PresenterController::Instance();
    ASSERT_EQ(12u, hollows->m_Hollows.size());
    const size_t before = State().UnlockedTiles->size();
    bool moved = false;
    api->NextMove(State().CurrentTurn, [&](auto answer) { moved = answer != nullptr; });
    ASSERT_TRUE(Run([&] { return moved; }, "the move"));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move"}), Lines());
    const size_t added = State().UnlockedTiles->size() - before;
    ASSERT_GT(added, 0u);
    // what the token's landing sets off
    presenter->CheckForNewElements();
    hollows->UpdateHollows();
    player->Step(kFrame);
    EXPECT_EQ(12u - added, hollows->m_Hollows.size());
    for (size_t i = before; i < State().UnlockedTiles->size(); ++i) {
        const int tile = (*State().UnlockedTiles)[i];
        EXPECT_TRUE(presenter->GetTile(tile)->isRevealed) << tile;
        EXPECT_TRUE(presenter->GetBuilding(tile)->isRevealed) << tile;
        EXPECT_EQ(0u, hollows->m_Hollows.count(tile)) << tile;
    }
    // a landing that unlocks nothing new reveals nothing
    Engine::ScopedLogCapture log;
    presenter->CheckForNewElements();
    EXPECT_TRUE(log.Sink().Contains("CheckForNewElements"));
    EXPECT_FALSE(log.Sink().ContainsSubstring("Revealing Index>"));
}

}  // namespace
