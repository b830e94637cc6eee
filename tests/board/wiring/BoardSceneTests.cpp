// The board scene as the application wires it, headless: the first run shows the board with the token
// on the player's tile and the free camera on; then a move as the turn loop will play it through the
// two entry points (dice thrown to the server's values, one hop per tile) with the pass labels.

#include <gtest/gtest.h>

#include "platform/camera/VirtualCamera.h"
#include "src/board/buildings/Bank.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/effects/BoardEffects.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/token/TokenController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/wiring/BoardScene.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/particles/ParticlesContent.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV;

namespace {

// Starts the wired board scene without a window and plays it on a manual clock. The fixture loads
// content, configurations and player state first, then wires the scene with screens that ignore
// their calls, starts it and steps until the loading is over. The tests work through the scene's
// returned parts and the controllers' shared instances, so what one step changes in them is what
// the next one reads.
struct QuietScreens : Construction::IBoardBuildScreens {
    void CompleteActivity(std::string_view) override {}
    void RefreshCurrencies() override {}
    void PlayBoardMusic(bool) override {}
};

class BoardSceneTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the player outlives the scene, and so do the
    // screens the scene was given by pointer.
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    QuietScreens screens;
    BoardWiring::BoardScene scene;

    void SetUp() override {
        UI::RegisterParticlesContent();
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        for (const char* catalogue : {"/content/boardscene/catalogue.json", "/content/engine/catalogue.json",
                                      "/content/ui/contexts/catalogue.json", "/content/ui/localization/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        BoardWiring::BoardSceneServices services;
        services.creator.screens = &screens;
        scene = BoardWiring::WireBoardScene(services);
        BoardWiring::StartBoardScene();
        // Start-up is spread over frames, so the tests may begin only when the busy flag falls; 30
        // s is the limit, not the usual wait.
        ASSERT_TRUE(player.RunUntil([this] { return !scene.reset->busyLoading; }, 30.0, "the board scene"));
    }
    void TearDown() override {
        // Emptied by hand so that no pointer to this fixture's screens is left over for the next
        // test.
        Construction::CreatorNeighbours() = {};
        Engine::Catalogue::Clear();
    }
    static glm::vec3 TileAt(int i) { return ViewController::TileController::Instance()->GetTileTransform(i)->GetPosition(); }
};

TEST_F(BoardSceneTest, TheBoardShowsWithTheTokenAndTheFreeCamera) {
    EXPECT_FALSE(TransitionController::Instance()->CurtainInProgress());
    const int tile = BoardStateSource::PlayerAtTile();
    EXPECT_EQ(17, tile);
    // An exact comparison: the token stands on the tile's own position, not somewhere near it.
    EXPECT_EQ(TileAt(tile), Token::TokenController::Instance()->GetTokenPosition()->GetPosition());
    auto* hub = Cameras::CameraController::Instance();
    ASSERT_TRUE(hub->cameraBoard);
    EXPECT_EQ(hub->cameraBoard->_vcam, Engine::VirtualCamera::Live());
    ASSERT_TRUE(scene.dice);
    EXPECT_EQ(2, scene.dice->AvailableDiceCount());
    EXPECT_EQ(5u, scene.dice->m_DiceSpotsHandler->IsSpotUsed().size());  // the layout's spots
}

// Every move's end tells the bank: standing on the owned, working bank its landing effect shows for
// 3 s; anywhere else nothing shows.
TEST_F(BoardSceneTest, TheMovesEndShowsTheBankLandingEffectOnItsTile) {
    auto* bank = ViewController::BankController::Instance();
    ASSERT_TRUE(bank->m_Bank);
    const int bankTile = bank->m_Bank->TileIndex;
    auto* state = BoardStateSource::Game();
    ASSERT_TRUE(state->BankState);
    state->BankState->OwnedStatus = Model::OwnedStatus::Owned;
    state->BankState->OperationalStatus = Model::OperationalStatus::Operational;
    struct Case { int tile; bool shown; };
    // The other tile goes first, while no effect has been shown yet, and the bank's tile last, so
    // that its effect is still running for the timing below. The remainder keeps the neighbour on
    // the ring of 40: after tile 39 comes 0.
    for (const Case c : {Case{(bankTile + 1) % 40, false}, Case{bankTile, true}}) {
        state->PlayerAtTile = c.tile;
        // The event is raised directly, with no move played, and the effect is checked without a
        // step in between, so the listener must act at once.
        ViewController::BoardController::Instance()->OnMoveEnd.Invoke();
        EXPECT_EQ(c.shown, bank->m_Bank->LandingEffectShown()) << c.tile;
    }
    // 2.9 s and then 0.2 s more bracket the 3 s: still shown at 2.9, gone by 3.1.
    player.RunFor(2.9);
    EXPECT_TRUE(bank->m_Bank->LandingEffectShown());
    player.RunFor(0.2);
    EXPECT_FALSE(bank->m_Bank->LandingEffectShown());
}

TEST_F(BoardSceneTest, AMovePlaysThroughTheDiceAndTheTokensEntryPoints) {
    bool landed = false;
    // The values go to the dice by position, 3 to the first and 5 to the second. The callback only
    // sets a flag, which the wait below polls.
    scene.dice->ThrowDice({3, 5}, [&] { landed = true; });
    EXPECT_EQ(3, scene.dice->m_AvailableDice[0]->shownValue);
    ASSERT_TRUE(player.RunUntil([&] { return landed; }, 5.0, "the dice"));
    EXPECT_EQ(5, scene.dice->m_AvailableDice[1]->shownValue);  // perhaps a frame later
    // the clips end with face 0 on top: the die's visual stands upright again
    const glm::vec3 euler = scene.dice->m_AvailableDice[0]->m_DieVisual->GetTransform()->GetLocalEulerAngles();
    // The added 0.01 carries an angle just under a full turn over the wrap: 359.995 becomes 0.005
    // instead of failing as nearly 360.
    EXPECT_NEAR(0.0f, std::fmod(euler.x + 0.01f, 360.0f), 0.05f);

    auto* token = Token::TokenController::Instance();
    int passes = 0, lands = 0;
    token->OnPass.Add([&](Engine::Transform*) { ++passes; });
    token->OnLand.Add([&] { ++lands; });
    const int from = BoardStateSource::PlayerAtTile();
    for (int step = 1; step <= 8; ++step) {
        const int tile = (from + step) % 40;
        // The flags mark the last and the first hop. From tile 17 the eight hops go over 18 to 24
        // and end on 25.
        token->MovePlayerToken(tile, step == 8, step == 1);
        // Each hop has to finish before the next is asked for; the flag is static, so it is read
        // from the class.
        ASSERT_TRUE(player.RunUntil([] { return Token::TokenController::animationDone; }, 5.0, "a hop"));
        // Labels belong to passed tiles only, so the landing tile gets none.
        if (step < 8) Effects::UIParticleOnPassController::Instance()->SpawnParticlesOnPass(tile, 40, Model::CurrenciesIds::sc);
    }
    // Seven tiles are passed and the eighth is landed on, which must not count as a pass as well.
    EXPECT_EQ(7, passes);
    EXPECT_EQ(1, lands);
    EXPECT_EQ((from + 8) % 40, token->lastTileLanded);
    int shown = 0;
    // A pool entry may be null and is then counted as 0. Pooled labels that are switched off do
    // not count either.
    for (auto& label : Effects::UIParticleOnPassController::Instance()->poolUIParticlesOnPassSc->getList())
        shown += label && label->GetGameObject()->ActiveSelf();
    EXPECT_GT(shown, 0);
}

}  // namespace
