// Pass and landing effects on the board built from the shipped content: pools made on the built
// board, labels over the tiles, nothing for 0, growth beyond the pool, and the clean.

#include <gtest/gtest.h>

#include "src/board/construction/BoardCreator.h"
#include "src/board/effects/BoardEffects.h"
#include "src/ui/particles/ParticlesContent.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::Effects;
using DV::Model::CurrenciesIds;

namespace {

// Fixture that gives each test its own manual clock and a freshly built board. The two effect
// controllers are reached through their singletons, and time moves only when a test steps or runs
// the player, so a label spawned earlier in a test still counts as active until then.
class EffectsTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;

    // The order matters: content and catalogues go in before the board is built, and both
    // controllers start before the board event is raised. A failed assertion ends the set-up
    // early.
    void SetUp() override {
        DV::UI::RegisterParticlesContent();
        RegisterEffectsContent();
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        for (const char* catalogue : {"/content/boardscene/catalogue.json", "/content/engine/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));
        Pass()->CustomStart();
        Land()->CustomStart();
        // Raised by hand once both controllers have subscribed in CustomStart, because their pools
        // are made in answer to this event.
        DV::Construction::BoardCreator::Instance()->OnBoardCreated.Invoke();
    }
    // The catalogue is static state, so it is emptied here to keep one test's entries out of the
    // next.
    void TearDown() override { Engine::Catalogue::Clear(); }
    static UIParticleOnPassController* Pass() { return UIParticleOnPassController::Instance(); }
    static UIParticleOnLandController* Land() { return UIParticleOnLandController::Instance(); }
    // Counts the instances on show, skipping empty references. LenghtPool counts idle ones too, so
    // the two numbers differ whenever the pool has spares.
    template <class T>
    static int Active(TemplatePool<T>& pool) {
        int active = 0;
        for (auto& instance : pool.getList()) active += instance && instance->GetGameObject()->ActiveSelf();
        return active;
    }
    static glm::vec3 Tile(int i) { return DV::ViewController::TileController::Instance()->GetTileTransform(i)->GetPosition(); }
};

TEST_F(EffectsTest, PoolsAreMadeWhenTheBoardIsBuilt) {
    // Asserted, not expected, because the next lines dereference these pools.
    ASSERT_TRUE(Pass()->poolUIParticlesOnPassSc && Pass()->poolUIParticlesOnPassHc);
    EXPECT_EQ(12, Pass()->poolUIParticlesOnPassSc->LenghtPool());
    EXPECT_EQ(5, Pass()->poolUIParticlesOnPassHc->LenghtPool());
    EXPECT_EQ(12, Pass()->poolPsOnPassBurstSc->LenghtPool());
    EXPECT_EQ(5, Pass()->poolPsOnPassBurstHc->LenghtPool());
    ASSERT_TRUE(Land()->poolUIParticlesOnLandSc);
    EXPECT_EQ(8, Land()->poolUIParticlesOnLandSc->LenghtPool());
}

TEST_F(EffectsTest, APassShowsABurstAndALabelAboveTheTile) {
    Pass()->SpawnParticlesOnPass(4, 0, CurrenciesIds::sc);  // nothing for 0
    EXPECT_EQ(0, Active(*Pass()->poolUIParticlesOnPassSc));
    EXPECT_EQ(0, Active(*Pass()->poolPsOnPassBurstSc));
    // The currency picks the pool: the soft one gains a label and the hard one stays at 0.
    Pass()->SpawnParticlesOnPass(4, 250, CurrenciesIds::sc);
    EXPECT_EQ(1, Active(*Pass()->poolUIParticlesOnPassSc));
    EXPECT_EQ(0, Active(*Pass()->poolUIParticlesOnPassHc));
    UIParticleOnPass* label = nullptr;
    // The count above is 1, so the active instance found here must be the label just spawned.
    for (auto& instance : Pass()->poolUIParticlesOnPassSc->getList())
        if (instance->GetGameObject()->ActiveSelf()) label = instance.Get();
    ASSERT_TRUE(label);
    EXPECT_EQ("+ 250", label->txCoinValue->m_Text);
    EXPECT_EQ("+ 250", label->txCoinValue_back->m_Text);
    EXPECT_EQ(Tile(4) + glm::vec3(0, 1.2f, 0), label->worldTarget);
    Engine::ParticleSystem* burst = nullptr;
    for (auto& instance : Pass()->poolPsOnPassBurstSc->getList())
        if (instance->GetGameObject()->ActiveSelf()) burst = instance.Get();
    ASSERT_TRUE(burst);
    // The burst sits on the tile itself, while the label aims 1.2 units above it.
    EXPECT_EQ(Tile(4), burst->GetTransform()->GetPosition());
    EXPECT_TRUE(burst->isPlaying());
    Pass()->SpawnParticlesOnPass(5, 3, CurrenciesIds::hc);
    EXPECT_EQ(1, Active(*Pass()->poolUIParticlesOnPassHc));
    EXPECT_EQ(1, Active(*Pass()->poolPsOnPassBurstHc));
    // The count stays at 1 because the label from tile 4 is still showing; no time has passed
    // since.
    Pass()->SpawnParticlesOnPass(400, 3, CurrenciesIds::sc);  // off the board: nothing
    EXPECT_EQ(1, Active(*Pass()->poolUIParticlesOnPassSc));
}

TEST_F(EffectsTest, MoreLabelsThanThePoolHoldsGrowItByFive) {
    // The pool starts with 12, so the thirteenth label finds none idle and adds five: 12 + 5 = 17,
    // of which 13 are active and 4 spare.
    for (int i = 0; i < 13; ++i) Pass()->SpawnParticlesOnPass(i, 10, CurrenciesIds::sc);
    EXPECT_EQ(17, Pass()->poolUIParticlesOnPassSc->LenghtPool());
    EXPECT_EQ(13, Active(*Pass()->poolUIParticlesOnPassSc));
    player.RunFor(2.0);  // their lifetime ends: back in the pool
    EXPECT_EQ(0, Active(*Pass()->poolUIParticlesOnPassSc));
}

TEST_F(EffectsTest, TheLandingLabelShowsOneAmount) {
    Land()->SpawnParticlesOnLandSC(7, 100 + 5, CurrenciesIds::sc);  // the turn loop adds soft and hard
    UIParticleOnLand* label = nullptr;
    for (auto& instance : Land()->poolUIParticlesOnLandSc->getList())
        if (instance->GetGameObject()->ActiveSelf()) label = instance.Get();
    ASSERT_TRUE(label);
    EXPECT_EQ("+ 105", label->txCoinValue->m_Text);
    EXPECT_EQ(Tile(7) + glm::vec3(0, 1.2f, 0), label->worldTarget);
    // A zero amount adds nothing, so the only active label is still the one showing 105.
    Land()->SpawnParticlesOnLandSC(7, 0, CurrenciesIds::hc);
    EXPECT_EQ(1, Active(*Land()->poolUIParticlesOnLandSc));
}

TEST_F(EffectsTest, CleanDestroysThePoolsAndTheNextBuildMakesThemAgain) {
    // Held across the clean to show that the label object itself is destroyed, not just the pool
    // dropped: the reference tests false once its object is gone.
    Engine::Ref<UIParticleOnPass> first = Pass()->poolUIParticlesOnPassSc->getList().front();
    Pass()->Clean();
    Land()->Clean();
    player.Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(Pass()->poolUIParticlesOnPassSc);
    Pass()->SpawnParticlesOnPass(3, 10, CurrenciesIds::sc);  // no pool: nothing, no crash
    DV::Construction::BoardCreator::Instance()->OnBoardCreated.Invoke();
    EXPECT_FALSE(Pass()->poolUIParticlesOnPassSc);  // unsubscribed by the clean
    // Subscribing again is what lets the next board event make a new pool, back at its starting
    // size of 12.
    Pass()->CustomStart();
    DV::Construction::BoardCreator::Instance()->OnBoardCreated.Invoke();
    EXPECT_EQ(12, Pass()->poolUIParticlesOnPassSc->LenghtPool());
}

}  // namespace
