// Arena slots: the scene table, placement from the layout's pivots, the hover radius and order,
// occupancy and the staggered removal after a formation.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/battle/slots/SlotsController.h"
#include "tests/battle/support/BattleFixtures.h"

namespace {

// Checks arena slots from the plain lookups, mesh index to scene and cell to pivot, up to a live
// SlotsController. The SlotsTest fixture gives the controller a template and a two-slot layout on
// a manually clocked player. Its tests spawn slots by cell and team, then add or remove capos by
// id, or end the formation, and read the outcome from the slots themselves. Hovering is a free
// function over a list of slots, so it is tested with rays and needs no frames.
TEST(CombatScenesTable, BusinessSceneFollowsTheMeshIndex) {
    struct Case { int32_t mesh; CombatScenes scene; };
    // Indexes 0 to 6 each have a scene of their own. Index 7 and the out-of-range values -1 and
    // 1000 share CombatEnv_Bsn_Almc, so an unknown mesh still gets a scene.
    const Case cases[] = {
        {0, CombatScenes::CombatEnv_Bsn_Table},        {1, CombatScenes::CombatEnv_Bsn_Hospital},
        {2, CombatScenes::CombatEnv_Bsn_CarShop},      {3, CombatScenes::CombatEnv_Bsn_Jewelry},
        {4, CombatScenes::CombatEnv_Bsn_PawnShop},     {5, CombatScenes::CombatEnv_Bsn_RestItaliano},
        {6, CombatScenes::CombatEnv_Bsn_RestMexicano}, {7, CombatScenes::CombatEnv_Bsn_Almc},
        {-1, CombatScenes::CombatEnv_Bsn_Almc},        {1000, CombatScenes::CombatEnv_Bsn_Almc},
    };
    for (const auto& c : cases) EXPECT_EQ(c.scene, BusinessSceneForMesh(c.mesh)) << c.mesh;
    EXPECT_EQ("CombatEnv_Bsn_RestMexicano", CombatSceneName(CombatScenes::CombatEnv_Bsn_RestMexicano));
    EXPECT_EQ("CombatEnv_Boss", CombatSceneName(CombatScenes::CombatEnv_Boss));
}

TEST(ArenaLayoutPivots, AMissingCellGivesTheZeroPivot) {
    const ArenaLayout layout = BattleFixtures::TwoSlotLayout(CombatScenes::CombatEnv_Bank);
    // Cell (1, 0) exists for both teams; the flag picks the attack pivot at z = -2 or the defence
    // pivot at z = 2.
    EXPECT_EQ(glm::vec3(1, 0, -2), layout.GetSlotPivotsData({1, 0}, true).posRot.position);
    EXPECT_EQ(glm::vec3(1, 0, 2), layout.GetSlotPivotsData({1, 0}, false).posRot.position);
    const DV::Data::SlotPivotData missing = layout.GetSlotPivotsData({3, 2}, true);
    EXPECT_EQ(glm::vec3(0), missing.posRot.position);
    // The coordinates of a miss are (0, 0), the same as those of a real cell, so a caller cannot
    // detect a miss from them alone.
    EXPECT_EQ((Engine::Vector2Int{0, 0}), missing.coords);
}

class SlotsTest : public ::testing::Test {
protected:
    // With the manual clock, time moves by the steps a test asks for, which lets the removal test
    // measure when each slot disappears.
    Engine::Player player{Engine::ClockMode::Manual};
    SlotsController* slots = nullptr;

    void SetUp() override {
        Engine::GameObject* original = BattleFixtures::SlotTemplate();
        // The holder starts inactive so that the template and the layout are in place before the
        // controller is activated and takes its first step.
        Engine::GameObject* holder = Engine::GameObject::Create("Slots", nullptr, false);
        slots = holder->AddComponent<SlotsController>();
        slots->SetSlotTemplate(original);
        slots->m_ArenaLayout = BattleFixtures::TwoSlotLayout(CombatScenes::CombatEnv_Bank);
        holder->SetActive(true);
        player.Step();
    }
};

TEST_F(SlotsTest, SlotsAreNamedAndPlacedOnTheirTeamsPivots) {
    Slot* attack = slots->SpawnSlot({1, 0}, true);
    Slot* defence = slots->SpawnSlot({0, 0}, false);
    // Cell (4, 4) is not in the layout, yet a slot is still spawned and counted among the current
    // ones.
    Slot* stray = slots->SpawnSlot({4, 4}, true);
    ASSERT_TRUE(attack && defence && stray);
    EXPECT_EQ(6, slots->PoolSize());
    EXPECT_EQ("P_Slot_(1, 0) - Attack", attack->GetGameObject()->GetName());
    EXPECT_EQ("P_Slot_(0, 0) - Defence", defence->GetGameObject()->GetName());
    EXPECT_EQ(glm::vec3(1, 0, -2), attack->GetTransform()->GetPosition());
    EXPECT_EQ(glm::vec3(-1, 0, 2), defence->position);
    EXPECT_FLOAT_EQ(180.0f, defence->rotation);
    EXPECT_EQ(glm::vec3(0), stray->position);  // no pivot: the zero pivot
    EXPECT_EQ(attack, slots->GetSlotByPosition({1, 0}));
    EXPECT_EQ(3u, slots->CurrentSlots().size());
    // These four join the three above, so seven slots are live, one more than the first 6. The
    // pool ends at 11, beyond the seven in use, so it does not grow by just what is needed.
    for (int i = 0; i < 4; ++i) slots->SpawnSlot({i, 1}, true);
    EXPECT_EQ(11, slots->PoolSize());  // the pool grows past its 6
}

TEST_F(SlotsTest, OccupancyShowsOnTheLayersAndAnUnknownCapoChangesNothing) {
    Slot* slot = slots->SpawnSlot({0, 0}, true);
    // The layers are read after a step, which leaves the slot free to refresh them in its update
    // instead of during the call that changes its occupancy.
    player.Step();
    EXPECT_FLOAT_EQ(0.5f, slot->slotLayers.fill->GetColor().a);
    EXPECT_TRUE(slot->slotLayers.border->GetGameObject()->ActiveSelf());

    slots->CapoAdded({0, 0}, "c1");
    player.Step();
    EXPECT_EQ("c1", slot->capoId);
    EXPECT_FLOAT_EQ(1.0f, slot->slotLayers.fill->GetColor().a);
    EXPECT_FALSE(slot->slotLayers.border->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(slot->slotLayers.thinOutline->GetGameObject()->ActiveSelf());

    // Removal goes by capo id and not by cell, so an id that no slot holds must leave c1 where it
    // is.
    slots->CapoDeleted("nobody");
    EXPECT_EQ("c1", slot->capoId);
    slots->CapoDeleted("c1");
    player.Step();
    EXPECT_TRUE(slot->capoId.empty());
    EXPECT_FLOAT_EQ(0.5f, slot->slotLayers.fill->GetColor().a);
    EXPECT_TRUE(slot->slotLayers.border->GetGameObject()->ActiveSelf());
}

TEST_F(SlotsTest, HoverNeedsLessThanTheRadiusAndTheFirstCreatedWins) {
    Slot* left = slots->SpawnSlot({0, 0}, true);   // at (-1, 0, -2)
    Slot* right = slots->SpawnSlot({1, 0}, true);  // at (1, 0, -2)
    const std::vector<Slot*> order{left, right};
    // A ray straight down from height 5 meets the ground at exactly the given x and z, so the
    // distance to a slot's centre can be read off the case.
    auto down = [](float x, float z) { return Engine::Ray({x, 5.0f, z}, {0.0f, -1.0f, 0.0f}); };
    struct Case { float x, z; Slot* expected; };
    // The radius of 0.5 is exclusive: x = -1.49 lies 0.49 from the left slot and hits, while x =
    // -1.5 lies exactly 0.5 away and misses. The same edge is tried along z with -1.51 and -1.5.
    const Case cases[] = {
        {-1.0f, -2.0f, left}, {-1.49f, -2.0f, left}, {-1.5f, -2.0f, nullptr}, {-1.0f, -1.51f, left},
        {-1.0f, -1.5f, nullptr}, {1.0f, -2.49f, right}, {0.0f, 0.0f, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, FindHoveredSlot(down(c.x, c.z), order, 0.5f)) << c.x << "," << c.z;
    // A slanted ray meets each slot's own plane.
    EXPECT_EQ(right, FindHoveredSlot(Engine::Ray({1.0f, 2.0f, 0.0f}, {0.0f, -1.0f, -1.0f}), order, 0.5f));

    // Two slots within reach: the first in creation order.
    right->position = {-0.6f, 0.0f, -2.0f};
    EXPECT_EQ(left, FindHoveredSlot(down(-0.8f, -2.0f), order, 0.5f));
    EXPECT_EQ(right, FindHoveredSlot(down(-0.8f, -2.0f), {right, left}, 0.5f));
}

TEST_F(SlotsTest, RemovalHidesEachSlotAtAStaggeredTimeAndCleanEmptiesTheMap) {
    std::vector<Slot*> made;
    // Cells (2, 0) and (3, 0) have no pivot in the two-slot layout, but their slots must be hidden
    // like the others.
    for (int x = 0; x < 4; ++x) made.push_back(slots->SpawnSlot({x, 0}, true));
    player.Step();
    slots->EndBattleFormation();
    const double dt = 0.01;
    double elapsed = 0.0;
    // A value of -1 means not hidden yet. The first step that finds a slot inactive records its
    // time, and later steps leave it alone.
    std::vector<double> hiddenAt(made.size(), -1.0);
    // Running to 2.5 seconds goes past the latest time allowed below, so a slot that hides too
    // late is still recorded with its real time.
    while (elapsed < 2.5) {
        player.Step(dt);
        elapsed += dt;
        for (size_t i = 0; i < made.size(); ++i) {
            if (hiddenAt[i] < 0 && !made[i]->GetGameObject()->ActiveSelf()) hiddenAt[i] = elapsed;
        }
    }
    // A slot that never hid keeps -1 and fails the lower bound. The upper bound adds three steps,
    // 0.03 seconds, because times are seen only at step ends, giving 2.18 in all.
    for (double at : hiddenAt) {
        EXPECT_GE(at, 1.45);
        EXPECT_LE(at, 2.15 + 3 * dt);
    }
    EXPECT_EQ(4u, slots->CurrentSlots().size());  // hidden but kept until the clean
    slots->CleanSlots();
    EXPECT_TRUE(slots->CurrentSlots().empty());
    // Cleaning also empties the lookup by cell, so a cell that held a slot a moment ago now gives
    // null.
    EXPECT_EQ(nullptr, slots->GetSlotByPosition({0, 0}));
}

TEST_F(SlotsTest, ThePointerAnchorIsLoggedWithTheSlotsName) {
    slots->SpawnSlot({1, 0}, true);
    // The capture begins after the spawn, so the message checked below comes from the position
    // lookup and not from creating the slot.
    Engine::ScopedLogCapture log;
    const auto position = slots->GetSlotPositionByCapoRequirets({1, 0});
    ASSERT_TRUE(position);
    // The anchor is the slot's pivot (1, 0, -2) raised by 0.5.
    EXPECT_EQ(glm::vec3(1, 0.5f, -2), *position);
    EXPECT_TRUE(log.Sink().Contains("Slot name:P_Slot_(1, 0) - Attack"));
    // No slot was spawned at (5, 5), so the result is empty and must be tested before it is
    // dereferenced.
    EXPECT_FALSE(slots->GetSlotPositionByCapoRequirets({5, 5}));
}

}  // namespace
