// Capo figures: the smooth turn, the bank's guardians on their tile with their views, the pool.

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/elements/PivotContainer.h"
#include "src/board/figures/BoardCapoController.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::ViewController;

namespace {

// Checks how a figure turns and how figures get on the board. The table below covers the angle
// maths alone, and the fixture tests then drive pooled figures through a manual player, so turns,
// release delays and view loading advance only when a test steps it. The bank test joins these
// parts: an edited game state is loaded, the board is built from it, guardians get a place and
// later a view, and a landing turns them. Content and configurations have to be loaded before the
// game state, and the game state before the board.
TEST(FigureTurn, YawIsInterpolatedNumerically) {
    struct Case { float from, to, c, yaw; };
    // The yaw is a plain blend of the two numbers, with no wrap at 360: from 350 to 10 at one half
    // gives 350 - 340 * 0.5 = 180, where the short way round would give 0. Progress outside 0..1
    // is held at the ends, so 2.0 gives 90 and -1.0 gives 0.
    for (const Case c : {Case{0, 90, 0.5f, 45}, Case{350, 10, 0.5f, 180}, Case{350, 10, 1.0f, 10}, Case{10, 350, 0.25f, 95},
                         Case{0, 90, 2.0f, 90}, Case{0, 90, -1.0f, 0}}) {
        EXPECT_FLOAT_EQ(c.yaw, TurnYaw(c.from, c.to, c.c)) << c.from << " to " << c.to << " at " << c.c;
    }
    EXPECT_NEAR(90.0f, LookEuler({0, 0, 0}, {3, 0, 0}).y, 1e-4f);
    EXPECT_NEAR(270.0f, LookEuler({0, 0, 0}, {-3, 0, 0}).y, 1e-4f);  // brought into 0..360
}

class FigureTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;

    void SetUp() override {
        // A failed ASSERT inside a helper only leaves that helper. The wrapper ends SetUp as well,
        // so the configurations are not loaded on top of failed content.
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
    }
    void TearDown() override { Engine::Catalogue::Clear(); }

    // The linear curve makes the share of time passed equal to the share of the turn done, which
    // lets the tests compute the yaw at a given moment. Any other curve would move the half-way
    // value.
    BoardCapo* Figure() {
        auto* capo = BoardCapoController::Instance()->SpawnBoardCapo();
        capo->m_RotationCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        return capo;
    }
};

TEST_F(FigureTest, ATurnLastsOneOverItsSpeedAndGoesTheLongWay) {
    BoardCapo* capo = Figure();
    capo->GetTransform()->SetEulerAngles({0, 350, 0});
    // The turn lasts 1 / 2 = 0.5 s, so the 0.25 s step below reaches progress 0.5 and a yaw of
    // 180.
    capo->m_RotationSpeed = 2.0f;
    capo->LookAtDirection({0, 10, 0});
    player.Step(0.25);  // half way after a quarter second
    EXPECT_NEAR(180.0f, capo->GetTransform()->GetEulerAngles().y, 1.0f);
    // This brings the total to 0.75 s, past the end of the turn. The yaw has to rest on the target
    // and not run beyond it.
    player.StepFrames(2, 0.25);
    EXPECT_NEAR(10.0f, capo->GetTransform()->GetEulerAngles().y, 1e-3f);
    EXPECT_EQ(glm::vec3(0, 10, 0), capo->m_CachedDirection);

    BoardCapo* still = Figure();
    still->m_RotationSpeed = 0.0f;  // no speed: at once
    // The player is not stepped after this call, so the yaw has to be written within it. One over
    // a speed of zero would give no usable duration.
    still->LookAtDirection({0, 120, 0});
    EXPECT_NEAR(120.0f, still->GetTransform()->GetEulerAngles().y, 1e-3f);
}

TEST_F(FigureTest, ThePoolGrowsAndReleasesAfterItsDelay) {
    auto* pool = BoardCapoController::Instance();
    EXPECT_EQ(6u, pool->PoolSize());
    std::vector<BoardCapo*> taken;
    for (int i = 0; i < 7; ++i) taken.push_back(pool->SpawnBoardCapo());
    // The seventh spawn finds the six figures taken and adds five at once: 6 + 5 = 11.
    EXPECT_EQ(11u, pool->PoolSize());
    pool->ReleaseBoardCapo(taken[0]);
    player.Step(0.5);
    EXPECT_TRUE(taken[0]->GetGameObject()->ActiveSelf());
    // Together with the half second before, 1.25 s have passed since the release. The figure stays
    // active at 0.5 s and is inactive by now.
    player.StepFrames(3, 0.25);
    EXPECT_FALSE(taken[0]->GetGameObject()->ActiveSelf());
    // Four of the eleven figures have not been handed out yet, but the released one comes back
    // first.
    EXPECT_EQ(taken[0], pool->SpawnBoardCapo());
}

TEST_F(FigureTest, BankGuardiansStandOnTheBankTileWithTheirViews) {
    Engine::ScopedLogCapture log;
    // the fixture's guardians renamed to capos of the configuration, plus one the content lacks and more
    // guardians than the tile has pivots
    boost::json::value state;
    ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
    auto& team = state.as_object()["bank"].as_object()["defenseTeam"].as_array();
    team.clear();
    // Seven ids go in and six figures come out. The unknown id leaves no gap in the list, so
    // capo_03 is figure 2 and capo_06 is figure 5.
    for (const char* id : {"capo_01", "capo_02", "capo_unknown", "capo_03", "capo_04", "capo_05", "capo_06"}) {
        team.push_back(boost::json::object{{"capoId", id}, {"level", 1}, {"position", boost::json::object{{"x", 0}, {"y", 0}}}});
    }
    state.as_object()["bank"].as_object()["status"] = 0;
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState(boost::json::serialize(state)));
    // A bank owned by NPC would not suit this test, so the number written above is checked by what
    // the model made of it.
    ASSERT_NE(DV::Model::OwnedStatus::NPC, BoardStateSource::Bank()->OwnedStatus);
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));

    const auto& figures = TileController::Instance()->Guardians().SpawnedItems();
    ASSERT_EQ(6u, figures.size());
    EXPECT_TRUE(log.Sink().Contains("[tile] guardian \"capo_unknown\" has no capo view in the content: no figure"));
    Tile* bankTile = TileController::Instance()->GetTileAtIndex(10);
    auto* pivots = bankTile->GetComponent<PivotContainer>();
    EXPECT_EQ(pivots->GetBoardCapoPivotAtIndex(0)->GetPosition(), figures[0]->GetTransform()->GetLocalPosition());
    EXPECT_EQ(bankTile->GetTransform()->GetPosition(), figures[5]->GetTransform()->GetLocalPosition());  // beyond the pivots
    EXPECT_FLOAT_EQ(0.8f, figures[0]->GetTransform()->GetLocalScale().x);

    // the views arrive once the capo views are loaded
    ASSERT_TRUE(player.RunUntil([&] { return figures[5]->m_VisualReady; }, 2.0, "the capo views"));
    // The wait above watches only the last figure, so the view of each one is checked here. ASSERT
    // is used because the next line reads through the view.
    for (const auto& figure : figures) {
        ASSERT_TRUE(figure->m_View) << figure->m_CapoId;
        EXPECT_EQ("CapoView_" + figure->m_CapoId + "(Clone)", figure->m_View->GetGameObject()->GetName());
    }

    // a landing on the bank tile turns them to it; elsewhere back to their pivots
    BoardStateSource::Game()->PlayerAtTile = 10;
    TileController::Instance()->Handle_OnTokenLanded();
    player.RunFor(1.5);
    // Figure 1 stands on a pivot. Figure 5 stands at the tile's own position, from where there is
    // no direction towards the tile to compare with.
    const glm::vec3 towards = LookEuler(figures[1]->GetTransform()->GetPosition(), bankTile->GetTransform()->GetPosition());
    EXPECT_NEAR(towards.y, figures[1]->GetTransform()->GetEulerAngles().y, 0.5f);
    BoardStateSource::Game()->PlayerAtTile = 3;
    TileController::Instance()->Handle_OnTokenLanded();
    player.RunFor(1.5);
    EXPECT_NEAR(figures[1]->m_CachedDirection.y, figures[1]->GetTransform()->GetEulerAngles().y, 0.5f);
}

}  // namespace
