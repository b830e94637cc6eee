// The token: the hop rules as tables, then hops on the board built from the shipped content (passing,
// landing, crossing and landing on the bank, a tile that is not on the board).

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Debug.h"
#include "src/board/elements/PivotContainer.h"
#include "src/board/token/TokenController.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::Token;
using DV::ViewController::TileController;

namespace {

// Checks the hops in two layers: the rule functions and AnimData::Evaluate get literal values,
// then a fixture moves the real controller over a built board. Its tests place the token with
// PutPlayerToken, start a hop with MovePlayerToken and step a manual clock until the static flag
// animationDone is true. Listeners on OnPass and OnLand count into the fixture, so the outcome is
// read from those counts, the token's position and the controller's last-tile fields. A start tile
// has to be set first, since a hop begins where the token stands.
TEST(TokenRules, EvennessDirectionAndLook) {
    struct Even { float current, last; TerrainEveness expected; };
    // A height difference of 0.25 still counts as even in both directions, while 0.3 does not, so
    // the limit itself belongs to even. 0.25 is exact in binary, which keeps this edge case free
    // of rounding.
    for (const Even c : {Even{0.25f, 0.0f, TerrainEveness::even}, Even{0.0f, 0.25f, TerrainEveness::even},
                         Even{0.3f, 0.0f, TerrainEveness::rise}, Even{0.0f, 0.3f, TerrainEveness::descent},
                         Even{1.0f, 1.0f, TerrainEveness::even}}) {
        EXPECT_EQ(c.expected, EvenessOf(c.current, c.last)) << c.current << " from " << c.last;
    }
    struct Hop { int from, to; bool forward; };
    // 39 -> 0 is forward although the index falls, because the path closes there; 1 -> 0 is not,
    // so reaching tile 0 is not enough by itself. 0 -> 39 also counts as forward: the rule does
    // not look for the shorter way round.
    for (const Hop c : {Hop{39, 0, true}, Hop{1, 0, false}, Hop{3, 4, true}, Hop{4, 3, false}, Hop{0, 39, true}}) {
        EXPECT_EQ(c.forward, IsForwardHop(c.from, c.to)) << c.from << " -> " << c.to;
    }
    struct Look { TerrainEveness evenness; bool landing; AnimationTags tag; std::string state; };
    // The tag and the state are named the opposite way round: landing gives a Land_ tag with the
    // state OnPass at every evenness, passing gives a Pass_ tag with OnLand. Only passing on a
    // rise differs, with OnLandHeavy.
    for (const Look& c : {Look{TerrainEveness::even, true, AnimationTags::Land_Flat, "OnPass"},
                          Look{TerrainEveness::even, false, AnimationTags::Pass_Flat, "OnLand"},
                          Look{TerrainEveness::rise, true, AnimationTags::Land_Up, "OnPass"},
                          Look{TerrainEveness::rise, false, AnimationTags::Pass_Up, "OnLandHeavy"},
                          Look{TerrainEveness::descent, true, AnimationTags::Land_Down, "OnPass"},
                          Look{TerrainEveness::descent, false, AnimationTags::Pass_Down, "OnLand"}}) {
        const HopLook look = HopLookFor(c.evenness, c.landing);
        EXPECT_EQ(c.tag, look.tag);
        EXPECT_EQ(c.state, look.state);
    }
}

TEST(TokenRules, EvaluateFollowsTheCurves) {
    AnimData data;
    // At 0.25 this curve gives 0.5, so x is 4 * 0.5 = 2 and z is -4 * 0.5 = -2. At 0.75 it gives
    // 1.5, which is cut to 1, so x stops at 4 instead of overshooting to 6.
    data.horzCurve = Engine::AnimationCurve::Linear(0, 0, 1, 2);  // clamped to 1 past half way
    data.vertCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    data.vertVariationCurve = Engine::AnimationCurve::Linear(0, 1, 1, 1);
    data.variationMagnituge = 0.5f;
    const MoveData move{{0, 0, 0}, {4, 2, -4}};
    const glm::vec3 quarter = data.Evaluate(move, 0.25f);
    EXPECT_NEAR(2.0f, quarter.x, 1e-5f);
    EXPECT_NEAR(-2.0f, quarter.z, 1e-5f);
    // The height adds two parts: the climb, 2 * 0.25 = 0.5, and the variation curve times its
    // magnitude, 1 * 0.5.
    EXPECT_NEAR(0.5f + 0.5f, quarter.y, 1e-5f);
    const glm::vec3 late = data.Evaluate(move, 0.75f);
    EXPECT_NEAR(4.0f, late.x, 1e-5f);
    EXPECT_NEAR(1.5f + 0.5f, late.y, 1e-5f);
}

class TokenTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    int passes = 0, lands = 0;
    Engine::Transform* passed = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/boardscene/catalogue.json", &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));
        // Added after the board is built, so nothing raised while building it is counted.
        Token()->OnPass.Add([this](Engine::Transform* tile) { ++passes; passed = tile; });
        Token()->OnLand.Add([this] { ++lands; });
    }
    void TearDown() override { Engine::Catalogue::Clear(); }
    static TokenController* Token() { return TokenController::Instance(); }
    static glm::vec3 TokenAt() { return Token()->GetTokenPosition()->GetPosition(); }
    static glm::vec3 TileAt(int i) { return TileController::Instance()->GetTileTransform(i)->GetPosition(); }
    // Tile i has to be on the board and carry a PivotContainer, as neither look-up is checked.
    // Both pivot calls pass true, which suits the forward hops these tests make.
    static glm::vec3 Pivot(int i, bool entry) {
        auto* pivots = TileController::Instance()->GetTile(i)->GetComponent<PivotContainer>();
        return (entry ? pivots->GetEntryPivot(true) : pivots->GetExitPivot(true))->GetPosition();
    }
    // Returns false if the hop has not ended within 5 seconds, so callers assert on the result. A
    // hop that is already done on return from MovePlayerToken also counts as ended.
    bool Hop(int tile, bool landing, bool first) {
        Token()->MovePlayerToken(tile, landing, first);
        return player.RunUntil([] { return TokenController::animationDone; }, 5.0, "the hop");
    }
};

TEST_F(TokenTest, HopsOneTileAtATimeAndTellsTheEnd) {
    Token()->PutPlayerToken(3);
    EXPECT_TRUE(TokenController::animationDone);
    EXPECT_EQ(TileAt(3), TokenAt());
    ASSERT_TRUE(Hop(4, false, true));
    EXPECT_EQ(1, passes);
    // The listener gets the transform of the tile reached, not of the tile left.
    EXPECT_EQ(TileController::Instance()->GetTileTransform(4), passed);
    EXPECT_EQ(TileAt(4), TokenAt());
    EXPECT_EQ("Idle", Token()->Token()->lastState);
    ASSERT_TRUE(Hop(5, true, false));
    EXPECT_EQ(1, lands);
    EXPECT_EQ(5, Token()->lastTileLanded);
    EXPECT_EQ(5, Token()->lastTileId);
    EXPECT_EQ(TileAt(5), TokenAt());
}

TEST_F(TokenTest, TheHopTakesItsCurvesTime) {
    Token()->PutPlayerToken(3);
    Token()->MovePlayerToken(4, false, true);  // Pass_Flat: speed 3, a third of a second
    EXPECT_FALSE(TokenController::animationDone);
    // The two step counts bracket the hop's third of a second: at 1/60 s a frame, 10 frames are
    // about 0.17 s and 22 are about 0.37 s.
    player.StepFrames(10);
    EXPECT_FALSE(TokenController::animationDone);
    const glm::vec3 mid = TokenAt();
    EXPECT_GT(mid.y, 0.1f);  // the arc
    // Comparing x alone works because the path from tile 3 to tile 4 runs towards +x.
    EXPECT_GT(mid.x, TileAt(3).x);
    EXPECT_LT(mid.x, TileAt(4).x);
    player.StepFrames(12);
    EXPECT_TRUE(TokenController::animationDone);
}

TEST_F(TokenTest, CrossingTheBankGoesThroughItsPivots) {
    ASSERT_EQ(DV::Model::TileType::Bank, TileController::Instance()->GetTileType(10));
    Token()->PutPlayerToken(9);
    ASSERT_TRUE(Hop(10, false, true));
    EXPECT_EQ(1, passes);
    EXPECT_NEAR(0.0f, glm::length(Pivot(10, false) - TokenAt()), 1e-4f);  // at the bank's exit
    // the next hop starts from the exit point, without going back to the bank's centre
    Token()->MovePlayerToken(11, true, false);
    player.Step();
    EXPECT_GT(glm::length(TokenAt() - TileAt(10)), 0.01f);
    ASSERT_TRUE(player.RunUntil([] { return TokenController::animationDone; }, 5.0, "the hop"));
    EXPECT_EQ(TileAt(11), TokenAt());

    // Placing the token again starts a fresh move from tile 9, this time landing on the bank
    // instead of crossing it.
    Token()->PutPlayerToken(9);
    ASSERT_TRUE(Hop(10, true, true));
    EXPECT_EQ(2, lands);  // 11, then the bank
    EXPECT_EQ(TileAt(10), TokenAt());  // entry, then a straight line to the centre
}

TEST_F(TokenTest, LeavingTheBankOnTheFirstHopStartsWithTheOutro) {
    Token()->PutPlayerToken(10);
    Token()->MovePlayerToken(11, true, true);
    // Few enough frames that the token is still on its first segment.
    player.StepFrames(3);
    // on the way from the bank's centre to its exit, facing along that segment
    const glm::vec3 exit = Pivot(10, false);
    const glm::vec3 centre = TileAt(10);
    const glm::vec3 along = glm::normalize(exit - centre);
    // The projection is zero if the token has not left the centre and negative if it moves away
    // from the exit.
    EXPECT_GT(glm::dot(TokenAt() - centre, along), 0.0f);
    ASSERT_TRUE(player.RunUntil([] { return TokenController::animationDone; }, 5.0, "the hop"));
    EXPECT_EQ(TileAt(11), TokenAt());
}

TEST_F(TokenTest, AHopToATileOffTheBoardStillEnds) {
    Token()->PutPlayerToken(3);
    Engine::ScopedLogCapture log;
    Token()->MovePlayerToken(99, true, true);
    // A skipped hop still has to raise the flag, or whoever waits on it would hang. No frame is
    // stepped before this check.
    EXPECT_TRUE(TokenController::animationDone);
    EXPECT_TRUE(log.Sink().ContainsSubstring("token hop from 3 to 99 skipped"));
    EXPECT_EQ(0, lands + passes);
    EXPECT_EQ(TileAt(3), TokenAt());
    ASSERT_TRUE(Hop(4, false, false));  // the next hop starts where the token stands
    EXPECT_EQ(1, passes);
}

TEST_F(TokenTest, PuttingTheTokenEndsAWait) {
    Token()->PutPlayerToken(3);
    Token()->MovePlayerToken(4, false, true);
    EXPECT_FALSE(TokenController::animationDone);
    // The token is placed while the hop to tile 4 is still running; the flag must turn true
    // without another frame.
    Token()->PutPlayerToken(7);
    EXPECT_TRUE(TokenController::animationDone);
    EXPECT_EQ(7, Token()->lastTileId);
}

TEST_F(TokenTest, ACurveWithoutSpeedEndsAtOnce) {
    // A new collection is put in place rather than editing the entries of the old one, which other
    // holders of the pointer may share.
    Token()->Token()->moveAnim->animDataCollection = std::make_shared<AnimDataCollection>();
    Token()->Token()->moveAnim->animDataCollection->entries.resize(9);
    // A hop lasts 1 / speed, a third of a second at speed 3, so a speed of 0 has no finite
    // duration and must be handled apart.
    for (auto& entry : Token()->Token()->moveAnim->animDataCollection->entries) entry.speed = 0.0f;
    Token()->PutPlayerToken(3);
    Token()->MovePlayerToken(4, true, true);
    EXPECT_TRUE(TokenController::animationDone);  // in the same frame
    EXPECT_EQ(TileAt(4), TokenAt());
    EXPECT_EQ(1, lands);
}

TEST_F(TokenTest, ZoomEffectAroundAMove) {
    auto* object = Engine::GameObject::Create("Zoom");
    auto* feedback = object->AddComponent<Engine::FeedbackPlayer>();
    auto* zoom = feedback->AddFeedback<Engine::CameraZoomFeedback>();
    zoom->duration = 0.2f;
    auto* camera = Engine::GameObject::Create("Cam")->AddComponent<Engine::Camera>();
    zoom->SetTarget(camera);
    Token()->zoomFeedback = feedback;
    Engine::ScopedLogCapture log;
    Token()->CustomStart();
    Token()->CustomStart();  // every board load
    EXPECT_TRUE(log.Sink().ContainsSubstring("Add Listener:  OnCompleteFeedback"));
    Token()->startZoomFeedback();
    // The flag is up from the start of the effect until its completion listener runs, so waiting
    // for it to drop also proves that the listener was attached.
    EXPECT_TRUE(Token()->_zoomIsPlaying);
    ASSERT_TRUE(player.RunUntil([] { return !Token()->_zoomIsPlaying; }, 2.0, "the zoom"));
    EXPECT_NEAR(zoom->zoomFieldOfView, camera->fieldOfView, 1e-3f);
    Token()->clearZoomFeedback();
    // Zooming back is an effect of its own and raises the same flag again.
    EXPECT_TRUE(Token()->_zoomIsPlaying);
    ASSERT_TRUE(player.RunUntil([] { return !Token()->_zoomIsPlaying; }, 2.0, "the zoom back"));
    // The test never sets a field of view, so 60 is the value the camera was created with.
    EXPECT_NEAR(60.0f, camera->fieldOfView, 1e-3f);
}

}  // namespace
