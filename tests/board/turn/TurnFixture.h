/*
 * Builds a working turn loop and gives tests short helpers to drive it. SetUp loads content,
 * configuration and game state, then joins board, panel and fakes, and runs their start calls
 * last. A test places the player with StandOn, builds an answer with Move, passes it to
 * HandleNextMove and steps the clock with RunUntilIdle. StandOn and Move both write to the game
 * state, so their order matters: Move starts from the tile the state holds at that moment.
 */
#pragma once
// The turn tests' fixture: configuration and player state fixtures in their stores, the authored dice
// panel instantiated with a recording thrower, and the board controller with recording neighbours.
// Header only.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/dicepanel/DicePanelContent.h"
#include "src/board/turn/BoardController.h"
#include "src/core/foundation/Notifier.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/board/turn/TurnFakes.h"

namespace TurnTest {

using namespace DV::ViewController;

constexpr double kFrame = 1.0 / 60.0;

class TurnLoopTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the player goes last and the journal outlives the
    // fakes declared after it, which hold references to it.
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    TurnFakes::Journal journal;
    TurnFakes::Token token{journal};
    TurnFakes::Camera camera{journal};
    TurnFakes::Effects effects{journal};
    TurnFakes::Raid raid{journal};
    TurnFakes::Screens screens{journal};
    TurnFakes::Thrower thrower{journal};
    DiceController* dice = nullptr;
    BoardController* board = nullptr;

    void SetUp() override {
        // A fatal assertion inside a helper leaves just that helper; this wrapper makes SetUp stop
        // as well instead of going on with half-loaded content.
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        RegisterDicePanelContent();
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/ui/dicepanel/catalogue.json", &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        board = BoardController::Instance();
        board->SetNeighbours({&token, &camera, &effects, &raid, &screens});
        Engine::GameObject* panel = Engine::Object::Instantiate(Engine::Catalogue::Template("ui/dicepanel/DicePanel", &error));
        ASSERT_TRUE(panel) << error;
        dice = panel->GetComponent<DiceController>();
        ASSERT_TRUE(dice && dice->diceUI && dice->diceWorld);
        ASSERT_EQ(dice, DiceController::Instance());
        // The thrower is in place before the awake and start calls, so the panel's start-up
        // already finds it.
        dice->diceWorld->SetThrower(&thrower);
        dice->CustomAwake();
        board->CustomStart();
        dice->CustomStart();
        dice->ShowUI();
    }
    void TearDown() override {
        // SetUp may have stopped before the panel existed, so the controller is asked for only if
        // it is alive.
        if (DiceController::IsAlive()) DiceController::Instance()->Clean();
        Engine::Catalogue::Clear();
    }

    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    // A move answer from the state's tile by the rolls, applied as the store would; `hc` the landing diamonds.
    DV::Model::Ref<DV::Model::BoardMoveInfo> Move(std::vector<int> rolls, int hc = 0, std::string pack = "") {
        DV::Model::PlayerNextMoveResponse answer;
        answer.turn = State().CurrentTurn + 1;
        answer.diceAmount = State().DiceAmount - 1;
        answer.rolls = std::vector<int32_t>(rolls.begin(), rolls.end());
        int distance = 0;
        for (int r : rolls) distance += r;
        // The board has 40 tiles and wraps: from tile 37 with rolls {1, 2} the sum is 40, which
        // gives tile 0.
        answer.playerAtTile = (State().PlayerAtTile + distance) % 40;
        answer.extraLandIncome = std::make_shared<DV::Model::LandIncome>(DV::Model::LandIncome{0, hc});
        if (!pack.empty()) {
            answer.gachaPackId = pack;
            auto reward = std::make_shared<DV::Model::RewardData>();
            reward->Type = "dice";
            reward->Amount = 5;
            answer.pubRewards = DV::Model::RefList<DV::Model::RewardData>{{reward}};
        }
        // The move is built while the state still holds the tile of departure; tile and turn are
        // advanced afterwards. The state's DiceAmount is left alone, so a test that depends on it
        // sets it itself.
        auto move = std::make_shared<DV::Model::BoardMoveInfo>(answer);
        State().PlayerAtTile = answer.playerAtTile;
        State().CurrentTurn = answer.turn;
        return move;
    }
    // Changes the game state and nothing else; the fake token is not moved by this.
    void StandOn(int tile) { State().PlayerAtTile = tile; }
    // Returns whether the board went idle within the limit, so wrapping it in ASSERT_TRUE turns a
    // presentation that never ends into a failure.
    bool RunUntilIdle() { return player.RunUntil([this] { return !board->IsPresenting(); }, 20.0, "the presentation", kFrame); }
    Engine::Button* Roll() const { return dice->diceUI->btnDiceRoll.Get(); }
};

}  // namespace TurnTest
