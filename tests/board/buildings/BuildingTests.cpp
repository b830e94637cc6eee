// Building views: level looks, state matching by rank, broken and repaired looks, the bank, and the
// pure rules (business mesh band, raid reward deltas, reward pack by level).

#include <gtest/gtest.h>

#include <set>

#include <boost/json/serialize.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "src/board/elements/BoardStateSource.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::ViewController;
using DV::Model::OperationalStatus;

namespace {

// The index is the level halved, rounded down and held within the meshes there are: level 5 of 6
// gives 2, while level 9 of 4 gives 4 and is cut to 3. A negative level or a count of no meshes
// gives 0.
TEST(BuildingRules, BusinessMeshBand) {
    struct Case { int level, meshes, index; };
    for (const Case c : {Case{0, 6, 0}, Case{1, 6, 0}, Case{2, 6, 1}, Case{5, 6, 2}, Case{10, 6, 5}, Case{7, 4, 3},
                         Case{9, 4, 3}, Case{3, 0, 0}, Case{-3, 4, 0}}) {
        EXPECT_EQ(c.index, BusinessMeshIndex(c.level, c.meshes)) << c.level << " of " << c.meshes;
    }
}

TEST(BuildingRules, RaidRewardDeltasAndPack) {
    auto reward = [](const char* sub, float amount) {
        DV::Model::RewardData r;
        r.Type = "currency";
        r.SubType = sub;
        r.Amount = amount;
        return r;
    };
    // The first list is the new rewards, the second the ones before. Only the first earlier entry
    // of a sub-type is subtracted, so sc is 800 - 500 = 300 and the later 100 is not used. An
    // unchanged reward stays in the result with 0, which is why three come back.
    const auto deltas = CalculateRewardsDeltas({reward("sc", 800), reward("hc", 12), reward("shard", 4)},
                                               {reward("sc", 500), reward("sc", 100), reward("hc", 12)});
    ASSERT_EQ(3u, deltas.size());
    EXPECT_EQ(300.0f, deltas[0].Amount);  // the first kept reward of that sub-type
    EXPECT_EQ(0.0f, deltas[1].Amount);
    EXPECT_EQ(4.0f, deltas[2].Amount);  // not there before: the whole amount
    EXPECT_EQ("shard", deltas[2].SubType.value_or(""));

    // Levels count from 1, so level 3 takes the third pack; levels beyond either end take the
    // nearest pack.
    const DV::Model::List<std::string> packs = std::vector<std::string>{"p1", "p2", "p3"};
    struct Case { int level; const char* pack; };
    for (const Case c : {Case{1, "p1"}, Case{3, "p3"}, Case{4, "p3"}, Case{0, "p1"}, Case{-5, "p1"}}) {
        EXPECT_EQ(c.pack, RaidGachaPackId(packs, c.level)) << c.level;
    }
    // With no packs there is nothing to clamp to, and the answer is an empty id, both for a
    // default-made list and for one built from an empty vector.
    EXPECT_EQ("", RaidGachaPackId(DV::Model::List<std::string>{}, 2));
    EXPECT_EQ("", RaidGachaPackId(std::vector<std::string>{}, 2));
}

// Draws 1 to 3 are appended to the prefix; the draws outside that range give an empty name,
// meaning no clip.
TEST(BuildingRules, PresentationClipOfADraw) {
    struct Case { int draw; const char* clip; };
    for (const Case c : {Case{0, ""}, Case{1, "clipPresent_delay1"}, Case{2, "clipPresent_delay2"},
                         Case{3, "clipPresent_delay3"}, Case{4, ""}, Case{-1, ""}}) {
        EXPECT_EQ(c.clip, PresentationClip("clipPresent_delay", c.draw)) << c.draw;
    }
}

class BuildingTest : public ::testing::Test {
protected:
    // Time moves only when a test steps the player, so checks can be placed just before or after
    // an event.
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;

    // Content, configs and game state are loaded before the board is built. A fatal failure inside
    // a helper only leaves that helper, so each call is wrapped to stop Build too, and the tests
    // wrap Build in the same way.
    void Build(const std::string& state = CoreTestSupport::ReadFixture("gamestate.json")) {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState(state));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));
    }
    // The catalogue is static and outlives the fixture, so it is emptied before the next test
    // loads its own content.
    void TearDown() override { Engine::Catalogue::Clear(); }
    // Gives the live state, not a copy: tests change it and then call a refresh to see the views
    // follow. Use it only after Build has loaded a state.
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    static HousingsController* Housings() { return HousingsController::Instance(); }
};

TEST_F(BuildingTest, HousingsShowTheirLevelsAndDamage) {
    ASSERT_NO_FATAL_FAILURE(Build());
    const auto& states = *State().HousingsState;
    ASSERT_LT(states.size(), Housings()->housings.size());  // the fixture owns 12 of the 15 Housing tiles
    for (size_t i = states.size(); i < Housings()->housings.size(); ++i) {
        EXPECT_EQ(0, Housings()->housings[i]->level) << i;
    }
    for (size_t i = 0; i < states.size(); ++i) {
        Housing* view = Housings()->housings[i].Get();
        EXPECT_EQ(states[i]->TileIndex, view->TileIndex);
        char mesh[32];
        // Meshes run from 01 to 10 with two digits, so level 5 is housing_l05 and levels outside 1
        // to 10 take the nearest end.
        std::snprintf(mesh, sizeof mesh, "art/mesh/housing_l%02d", std::clamp(states[i]->Level, 1, 10));
        EXPECT_EQ(mesh, BoardTestSupport::ShownMesh(view)) << i;
        EXPECT_EQ(states[i]->Status, view->status) << i;
        // The pivots rise 0.6 per level, without the mesh's limit: level 5 puts them at 3.0.
        EXPECT_FLOAT_EQ(0.6f * static_cast<float>(states[i]->Level), view->containerOfPivots->GetLocalPosition().y);
    }
    // unlocked housings are shown, the others hidden at scale 0
    for (auto& entry : Housings()->housings) {
        Housing* view = entry.Get();
        const bool unlocked = view->TileIndex <= 27;
        EXPECT_EQ(unlocked, view->isRevealed) << view->TileIndex;
        EXPECT_EQ(unlocked ? 1.0f : 0.0f, view->containerLevels->GetLocalScale().x) << view->TileIndex;
    }

    // an upgrade answer applied to the state shows the next level's mesh
    states[0]->Level = 6;
    Housings()->RefreshHousings_Level(false);
    EXPECT_EQ("art/mesh/housing_l06", BoardTestSupport::ShownMesh(Housings()->housings[0].Get()));
    states[0]->Level = 14;  // above the meshes there are: the last one
    Housings()->RefreshHousings_Level(true);
    EXPECT_EQ("art/mesh/housing_l10", BoardTestSupport::ShownMesh(Housings()->housings[0].Get()));
}

TEST_F(BuildingTest, AuthoredClipsQueueAndSwapTheMeshByTheirEvent) {
    ASSERT_NO_FATAL_FAILURE(Build());
    Housing* view = Housings()->housings[0].Get();
    ASSERT_EQ("art/mesh/housing_l05", BoardTestSupport::ShownMesh(view));
    auto clip = [](const char* name, float length, const char* event) {
        auto c = std::make_shared<Engine::AnimationClip>(name, length);
        // The event sits halfway through the clip: 0.4 seconds into the upgrade, 0.2 into the
        // damage clip.
        c->AddEvent(Engine::AnimationEvent{length * 0.5f, event});
        return c;
    };
    view->animationComp = view->GetGameObject()->AddComponent<Engine::Animation>();
    view->animationComp->AddClip(clip("up", 0.8f, "AnimEvent_SetAppropiateMeshForLevel"), "clip_Upgrade1");
    view->animationComp->AddClip(clip("dmg", 0.4f, "AnimEvent_AnimMaterial_Damage"), "clip_Damage");

    view->Action_SetLevel(6, true);
    view->Action_Damage();  // queued behind the upgrade
    EXPECT_TRUE(view->BusyWithAnimation());
    player.Step(0.2);
    EXPECT_EQ("art/mesh/housing_l05", BoardTestSupport::ShownMesh(view));  // the event is at 0.4 s
    // This brings the time to 0.6 seconds: past the mesh event at 0.4 but before the upgrade ends
    // at 0.8, so the damage clip is still waiting.
    player.StepFrames(4, 0.1);
    EXPECT_EQ("art/mesh/housing_l06", BoardTestSupport::ShownMesh(view));
    EXPECT_FALSE(view->fire->ActiveSelf());  // the damage clip has not started yet
    // About 0.2 seconds of the upgrade and 0.4 of the damage clip remain. The fire and the Broken
    // status are checked once the queue is empty.
    ASSERT_TRUE(player.RunUntil([&] { return !view->BusyWithAnimation(); }, 3.0, "the clip queue"));
    EXPECT_TRUE(view->fire->ActiveSelf());
    EXPECT_EQ(OperationalStatus::Broken, view->status);
}

TEST_F(BuildingTest, ViewsWithoutAStateStayAtLevelZero) {
    // a state listing fewer housings than the board has Housing tiles
    boost::json::value state;
    ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
    auto& housing = state.as_object()["housing"].as_array();
    // Two housings are kept, so the view at index 2 is the first without a state.
    housing.erase(housing.begin() + 2, housing.end());
    ASSERT_NO_FATAL_FAILURE(Build(boost::json::serialize(state)));
    ASSERT_EQ(2u, State().HousingsState->size());
    ASSERT_GT(Housings()->housings.size(), 2u);
    Housing* unowned = Housings()->housings[2].Get();
    EXPECT_EQ(0, unowned->level);
    EXPECT_EQ("", BoardTestSupport::ShownMesh(unowned));
    Housings()->RefreshHousings_Level(false);
    Housings()->RefreshHousings_RepairAndDestroy();
    EXPECT_EQ(0, unowned->level);
}

TEST_F(BuildingTest, BusinessesShowTheirBandAndRecover) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto* controller = BusinessController::Instance();
    ASSERT_FALSE(controller->businesses.empty());
    EXPECT_TRUE(controller->BoardReady);
    for (auto& entry : controller->businesses) {
        Business* view = entry.Get();
        const DV::Model::BusinessState* state = controller->GetBusinessState(view->TileIndex);
        if (!state) continue;
        const std::string shown = BoardTestSupport::ShownMesh(view);
        // The mesh name ends in its band, half the level and at most 5: level 5 ends in _b2, level
        // 10 or more in _b5.
        EXPECT_EQ("_b" + std::to_string(std::min(state->Level / 2, 5)), shown.substr(shown.size() - 3)) << view->TileIndex;
        if (state->OperationalStatus != OperationalStatus::NotOwned) {
            EXPECT_EQ(state->OperationalStatus, view->status) << view->TileIndex;
        }
    }
    // a broken business repaired: the rescue flash runs
    Business* broken = nullptr;
    for (auto& entry : controller->businesses) {
        if (entry->status == OperationalStatus::Broken) broken = entry.Get();
    }
    ASSERT_TRUE(broken);
    // The view still holds Broken while its state now says Operational. The refresh has to notice
    // that difference, take the new status and start the flash.
    broken->businessState->OperationalStatus = OperationalStatus::Operational;
    controller->RefreshBusiness3dStatusVisuals();
    EXPECT_EQ(OperationalStatus::Operational, broken->status);
    // A quarter of a second in, the flash is expected to be still running, which shows as an
    // effect colour other than zero.
    player.Step(0.25);
    EXPECT_NE(Engine::Color(0.0f), broken->meshRenderer->sharedMaterial()->GetColor("_EffColor"));
}

// Tile and building share one index, so isTile is what tells them apart, and the building's type
// must match the type the tile controller gives for that index.
TEST_F(BuildingTest, EveryTileCarriesItsTileAndOneBuildingOfItsKind) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto* presenter = PresenterController::Instance();
    for (int i = 0; i < TileController::Instance()->boardTilesLenght(); ++i) {
        BoardElementBase* tile = presenter->GetTile(i);
        BoardElementBase* building = presenter->GetBuilding(i);
        ASSERT_TRUE(tile && building) << i;
        EXPECT_TRUE(tile->isTile);
        EXPECT_FALSE(building->isTile);
        EXPECT_EQ(TileController::Instance()->GetTileType(i), building->TileType) << i;
        EXPECT_EQ(i <= 27, building->isRevealed) << i;
    }
    // the headquarters on tile 0 shows its own mesh
    auto* hq = dynamic_cast<BuildingView*>(presenter->GetBuilding(0));
    ASSERT_TRUE(hq && hq->containerMeshes);
    EXPECT_TRUE(hq->containerMeshes->ActiveSelf());
    EXPECT_EQ("art/mesh/building_HQ", hq->containerMeshes->GetComponent<Engine::MeshFilter>()->sharedMesh->name);
}

TEST_F(BuildingTest, TheBankShowsItsLevelAndItsRaidedLook) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto* controller = BankController::Instance();
    Bank* bank = controller->m_Bank.Get();
    ASSERT_TRUE(bank);
    EXPECT_EQ(10, bank->TileIndex);
    EXPECT_EQ("art/mesh/bank_l03", BoardTestSupport::ShownMesh(bank));
    int updates = 0;
    controller->OnBankUpdated.Add([&] { ++updates; });
    // Unlike a housing, which keeps its last mesh above the top level, the bank shows no mesh
    // here.
    State().BankState->Level = 11;  // beyond the meshes: none shown
    controller->RefreshBank();
    EXPECT_EQ("", BoardTestSupport::ShownMesh(bank));
    State().BankState->Level = 4;
    State().BankState->OperationalStatus = OperationalStatus::Broken;
    controller->RefreshBank();
    EXPECT_EQ("art/mesh/bank_l04", BoardTestSupport::ShownMesh(bank));
    EXPECT_TRUE(bank->fire_VFX->ActiveSelf());
    EXPECT_EQ(2, updates);

    controller->Clean();
    controller->RefreshBank();  // no view: nothing, no event
    EXPECT_EQ(2, updates);
}

}  // namespace

namespace {

// The bank's landing effect after a move: shown for three seconds when the player stands on the
// bank's tile and the bank is owned and working; a second landing starts the time again.
TEST_F(BuildingTest, TheBankLandingEffectShowsForThreeSecondsOnAnOwnedWorkingBank) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto* controller = BankController::Instance();
    Bank* bank = controller->m_Bank.Get();
    ASSERT_TRUE(bank);
    ASSERT_TRUE(bank->particlesOnLanding && bank->particlesLanding) << "the template carries the effect";
    EXPECT_FALSE(bank->LandingEffectShown());
    using DV::Model::OwnedStatus;
    // Each later case changes one condition of the first, so a failure names the condition that
    // was ignored.
    struct Case { const char* name; int tileOffset; OwnedStatus owned; OperationalStatus status; bool shown; };
    for (const Case c : {Case{"owned and working", 0, OwnedStatus::Owned, OperationalStatus::Operational, true},
                         Case{"not owned", 0, OwnedStatus::NPC, OperationalStatus::Operational, false},
                         Case{"broken", 0, OwnedStatus::Owned, OperationalStatus::Broken, false},
                         Case{"on another tile", 1, OwnedStatus::Owned, OperationalStatus::Operational, false}}) {
        SCOPED_TRACE(c.name);
        State().PlayerAtTile = bank->TileIndex + c.tileOffset;
        State().BankState->OwnedStatus = c.owned;
        State().BankState->OperationalStatus = c.status;
        controller->OnTokenLanding();
        EXPECT_EQ(c.shown, bank->LandingEffectShown());
        if (!c.shown) continue;
        EXPECT_TRUE(bank->particlesLanding->isPlaying());
        player.RunFor(2.9, 0.1);
        EXPECT_TRUE(bank->LandingEffectShown());
        controller->OnTokenLanding();
        // By the end of this run 5.8 seconds have passed since the first landing but 2.9 since the
        // second, so the effect can be on only if its time was restarted.
        player.RunFor(2.9, 0.1);
        EXPECT_TRUE(bank->LandingEffectShown()) << "the second landing started the three seconds again";
        // That makes 3.1 seconds after the second landing. The effect must be gone, also because
        // the cases that follow expect none on the same bank.
        player.RunFor(0.2, 0.1);
        EXPECT_FALSE(bank->LandingEffectShown());
    }
}

// A reveal draws its presentation clip: over many reveals each of the three clips plays and some
// reveals play none (a draw of 0).
TEST_F(BuildingTest, TheBankRevealDrawsItsPresentationClip) {
    ASSERT_NO_FATAL_FAILURE(Build());
    Bank* bank = BankController::Instance()->m_Bank.Get();
    ASSERT_TRUE(bank);
    // The test adds its own clips, 0.2 seconds long, under the names that draws of 1 to 3 give.
    bank->animationComp = bank->GetGameObject()->AddComponent<Engine::Animation>();
    for (const char* name : {"clipPresent_delay1", "clipPresent_delay2", "clipPresent_delay3"}) {
        bank->animationComp->AddClip(std::make_shared<Engine::AnimationClip>(name, 0.2f), name);
    }
    // A fixed seed makes the 40 draws the same on every run, so the result does not hang on an
    // unlucky series.
    Engine::Random::InitState(29);
    std::set<std::string> played;
    int none = 0;
    for (int i = 0; i < 40; ++i) {
        bank->Hide();
        bank->Reveal();
        EXPECT_TRUE(bank->containerMeshes->ActiveSelf());
        // No clip running right after Reveal means the draw was 0; the meshes are shown all the
        // same.
        if (!bank->BusyWithAnimation()) {
            ++none;
            continue;
        }
        for (const char* name : {"clipPresent_delay1", "clipPresent_delay2", "clipPresent_delay3"}) {
            if (bank->animationComp->IsPlaying(name)) played.insert(name);
        }
        // The clip has to end before the next round, or BusyWithAnimation would still report this
        // one and a draw of 0 would be missed.
        ASSERT_TRUE(player.RunUntil([&] { return !bank->BusyWithAnimation(); }, 2.0, "the presentation clip"));
    }
    EXPECT_EQ((std::set<std::string>{"clipPresent_delay1", "clipPresent_delay2", "clipPresent_delay3"}), played);
    EXPECT_GT(none, 0);
}

}  // namespace
