// Drag and drop in the staged arena, by fingers and the mouse through the event system and the
// physics ray: bar portraits placed, swapped, refused and dropped off the grid; figures moved,
// taken off and sent back; availability by arena and raid mode; every drag ending whatever the
// pointer does; a tap that comes while another portrait is dragged; a figure pressed and let go in
// place, which is a tap and no move.

#include <gtest/gtest.h>

#include "src/battle/capos/CapoManagementController.h"
#include "tests/battle/formation/DragFixture.h"

namespace {

using QRV::Audio::P_SfxID;

class DragTest : public DragRig::StagedArena {};

TEST_F(DragTest, APortraitDroppedOnASlotPlacesItsFigureAndStats) {
    DragBar("c1", SlotPoint(0));
    EXPECT_EQ("c1@00", Placed());
    EXPECT_EQ("c1 -", Slots());
    EXPECT_EQ("c1", Figures());
    EXPECT_FALSE(Available("c1"));
    EXPECT_TRUE(portraits["c1"]->m_IconCheckCapoInArena->ActiveSelf());
    EXPECT_EQ((std::vector<std::string>{"spawn 0 c1", "update 0 c1"}), stats.calls);
    EXPECT_EQ(std::vector<std::string>{"c1"}, changes);
    EXPECT_FALSE(DragImageShown());
    EXPECT_FALSE(bar->m_IsDragging);
    EXPECT_FALSE(bar->DragSessionActive());

    // The figure stands on its slot; dragging the placed capo's portrait again places nothing more.
    Capo3d* figure = arena->GetCapo3d(0, "c1");
    ASSERT_TRUE(figure);
    EXPECT_EQ(arena->m_SlotsController->GetSlotByPosition({0, 0})->position, figure->GetTransform()->GetPosition());
    DragBar("c1", SlotPoint(1));
    EXPECT_EQ("c1@00", Placed());
    EXPECT_EQ("c1 -", Slots());
}

TEST_F(DragTest, TheBarDropRulesPlaceSwapRefuseAndLeave) {
    struct Case {
        const char* name;
        bool replace;
        std::string second;  // c3 dropped on c1's slot, on the free slot or outside
        std::string arena, slots, figures;
        bool c1Available, c3Available;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"swap", true, "occupied", "c3@00", "c3 -", "c3", true, false, {"c1", "c3"}},
        {"locked", false, "occupied", "c1@00", "c1 -", "c1", false, true, {"c1"}},
        {"free slot", false, "free", "c1@00 c3@10", "c1 c3", "c1 c3", false, false, {"c1", "c1 c3"}},
        {"outside", true, "outside", "c1@00", "c1 -", "c1", false, true, {"c1", "c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        arena->AllowCapoReplace = c.replace;
        DragBar("c1", SlotPoint(0));
        stats.calls.clear();
        const glm::vec2 to = c.second == "occupied" ? SlotPoint(0) : c.second == "free" ? SlotPoint(1) : glm::vec2(270, 700);
        DragBar("c3", to);
        EXPECT_EQ(c.arena, Placed());
        EXPECT_EQ(c.slots, Slots());
        EXPECT_EQ(c.figures, Figures());
        EXPECT_EQ(c.c1Available, Available("c1"));
        EXPECT_EQ(c.c3Available, Available("c3"));
        EXPECT_EQ(c.changes, changes);
        EXPECT_FALSE(DragImageShown());
        EXPECT_FALSE(bar->m_IsDragging);
        if (std::string(c.name) == "swap") {
            EXPECT_EQ((std::vector<std::string>{"release 0 c1", "spawn 0 c3", "update 0 c3"}), stats.calls);
        }
    }
}

TEST_F(DragTest, AnUnavailableCapoSoundsRefusedAndItsDropChangesNothing) {
    const glm::vec2 from = PortraitPoint("c2");
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, from);
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, from + glm::vec2(0, 60));
    player.Step();
    EXPECT_TRUE(Played(P_SfxID::CAPO_NOT_AVAILABLE));
    EXPECT_FALSE(DragImageShown());
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, SlotPoint(0));
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, SlotPoint(0));
    player.StepFrames(3);
    EXPECT_EQ("", Placed());
    EXPECT_TRUE(changes.empty());

    // An available one sounds its drag and shows the drag image under the finger.
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, PortraitPoint("c3"));
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, PortraitPoint("c3") + glm::vec2(0, 80));
    player.StepFrames(2);
    EXPECT_TRUE(Played(P_SfxID::CAPO_DRAG));
    EXPECT_TRUE(DragImageShown());
    EXPECT_EQ(PortraitPoint("c3") + glm::vec2(0, 80), glm::vec2(bar->m_CapoIconDrag->GetTransform()->GetPosition()));
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, PortraitPoint("c3") + glm::vec2(0, 80));
    player.Step();
}

TEST_F(DragTest, AvailabilityFollowsTheArenaAndRaidMode) {
    auto raidCapo = [](const char* id, int energy, bool dead) {
        auto capo = std::make_shared<DV::Model::RaidCapoState>();
        capo->CapoID = id;
        capo->Energy = energy;
        capo->Dead = dead;
        return capo;
    };
    state.raidCapos = DV::Model::RefList<DV::Model::RaidCapoState>{
        {raidCapo("c1", 1, false), raidCapo("c2", 3, true), raidCapo("c3", 0, false)}};
    struct Case {
        bool raid, battleArena;
        std::vector<bool> available;  // c1, c2, c3
    };
    for (const Case& c : {Case{false, true, {true, false, true}}, Case{false, false, {true, true, true}},
                          Case{true, true, {true, false, false}}, Case{true, false, {true, false, false}}}) {
        state.raid = c.raid;
        arena->ArenaCombatMode = c.battleArena;
        EXPECT_EQ(c.available, (std::vector<bool>{arena->IsCapoAvailable("c1"), arena->IsCapoAvailable("c2"), arena->IsCapoAvailable("c3")}))
            << "raid " << c.raid << " battle " << c.battleArena;
    }
    // In the guardians arena outside a raid the capo without energy is placed.
    state.raid = false;
    arena->ArenaCombatMode = false;
    DragBar("c2", SlotPoint(1));
    EXPECT_EQ("c2@10", Placed());
}

TEST_F(DragTest, FiguresMoveLeaveTheGridAndGoBack) {
    DragBar("c1", SlotPoint(0));
    DragBar("c3", SlotPoint(1));
    changes.clear();
    stats.calls.clear();

    // Off the grid: the capo leaves the formation and its portrait is free again.
    DragFigure("c3", glm::vec2(270, 900));
    EXPECT_EQ("c1@00", Placed());
    EXPECT_EQ("c1 -", Slots());
    EXPECT_EQ("c1", Figures());
    EXPECT_TRUE(Available("c3"));
    EXPECT_EQ(std::vector<std::string>{"c1"}, changes);
    EXPECT_EQ((std::vector<std::string>{"release 0 c3", "update 0 c1"}), stats.calls);

    // To the free slot, and back onto the slot it came from.
    DragFigure("c1", SlotPoint(1));
    EXPECT_EQ("c1@10", Placed());
    EXPECT_EQ("- c1", Slots());
    DragFigure("c1", SlotPoint(1));
    EXPECT_EQ("c1@10", Placed());
    EXPECT_EQ("- c1", Slots());
    EXPECT_EQ(arena->m_SlotsController->GetSlotByPosition({1, 0})->position, arena->GetCapo3d(0, "c1")->GetTransform()->GetPosition());
    EXPECT_EQ(3u, changes.size());
}

TEST_F(DragTest, AFigureDroppedOnAnOccupiedSlotSwapsOrGoesBackWhenReplacingIsLocked) {
    DragBar("c1", SlotPoint(0));
    DragBar("c3", SlotPoint(1));
    changes.clear();
    stats.calls.clear();
    arena->AllowCapoReplace = false;
    DragFigure("c3", SlotPoint(0));
    EXPECT_EQ("c1@00 c3@10", Placed());
    EXPECT_EQ("c1 c3", Slots());
    EXPECT_EQ(arena->m_SlotsController->GetSlotByPosition({1, 0})->position, arena->GetCapo3d(0, "c3")->GetTransform()->GetPosition());
    EXPECT_EQ((std::vector<std::string>{"release 0 c3", "spawn 0 c3", "update 0 c1 c3"}), stats.calls);
    EXPECT_EQ(std::vector<std::string>{"c1 c3"}, changes);

    arena->AllowCapoReplace = true;
    DragFigure("c3", SlotPoint(0));
    EXPECT_EQ("c3@00", Placed());
    EXPECT_EQ("c3 -", Slots());
    EXPECT_EQ("c3", Figures());
    EXPECT_TRUE(Available("c1"));

    // With 3D drag off nothing is picked.
    arena->AllowCapo3DDrag = false;
    DragFigure("c3", SlotPoint(1));
    EXPECT_EQ("c3@00", Placed());
}

TEST_F(DragTest, EveryDragEndsWhateverThePointerDoes) {
    // The game loses focus during a bar drag: the capo goes back to the bar.
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, PortraitPoint("c1"));
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, SlotPoint(0));
    player.StepFrames(2);
    ASSERT_TRUE(DragImageShown());
    player.SetApplicationFocused(false);
    EXPECT_FALSE(DragImageShown());
    EXPECT_FALSE(bar->DragSessionActive());
    EXPECT_TRUE(Available("c1"));
    EXPECT_EQ("", Placed());
    EXPECT_EQ(std::vector<std::string>{""}, changes);
    player.SetApplicationFocused(true);
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, SlotPoint(0));
    player.StepFrames(2);
    EXPECT_EQ("", Placed()) << "the late release drops nothing";

    // The bar is usable again; the mouse released outside the window drops nothing.
    changes.clear();
    Engine::Input::QueueMouseButton(0, true, PortraitPoint("c3"));
    player.Step();
    Engine::Input::QueueMouseMove(SlotPoint(1));
    player.StepFrames(2);
    EXPECT_TRUE(DragImageShown());
    Engine::Input::QueueMouseButton(0, false, glm::vec2(-40, 1200));
    player.StepFrames(2);
    EXPECT_FALSE(DragImageShown());
    EXPECT_TRUE(Available("c3"));
    EXPECT_EQ("", Placed());

    // A second finger on another portrait during a drag is ignored, with its own end.
    DragBar("c1", SlotPoint(0));
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, PortraitPoint("c3"));
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, PortraitPoint("c3") + glm::vec2(0, 100));
    player.StepFrames(2);
    Engine::Input::QueueTouch(1, Engine::TouchPhase::Began, PortraitPoint("c2"));
    player.Step();
    Engine::Input::QueueTouch(1, Engine::TouchPhase::Moved, SlotPoint(1));
    player.StepFrames(2);
    Engine::Input::QueueTouch(1, Engine::TouchPhase::Ended, SlotPoint(1));
    player.StepFrames(2);
    EXPECT_EQ("c3", bar->DraggedCapo());
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, SlotPoint(1));
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, SlotPoint(1));
    player.StepFrames(3);
    EXPECT_EQ("c1@00 c3@10", Placed());
    EXPECT_FALSE(DragImageShown());

    // A carried figure goes back to its slot when the game loses focus, and when the pick is switched off.
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, FigurePoint("c1"));
    player.Step();
    ASSERT_TRUE(pick->Carrying());
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, glm::vec2(270, 900));
    player.Step();
    EXPECT_NE(arena->m_SlotsController->GetSlotByPosition({0, 0})->position, arena->GetCapo3d(0, "c1")->GetTransform()->GetPosition());
    player.SetApplicationFocused(false);
    player.SetApplicationFocused(true);
    EXPECT_FALSE(pick->Carrying());
    EXPECT_EQ("c1 c3", Slots());
    EXPECT_EQ(arena->m_SlotsController->GetSlotByPosition({0, 0})->position, arena->GetCapo3d(0, "c1")->GetTransform()->GetPosition());
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, glm::vec2(270, 900));
    player.StepFrames(2);
    EXPECT_EQ("c1@00 c3@10", Placed());
}

TEST_F(DragTest, ATapWhileAnotherPortraitIsDraggedDoesNothing) {
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, PortraitPoint("c1"));
    player.Step();
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, PortraitPoint("c1") + glm::vec2(0, 100));
    player.StepFrames(2);
    std::vector<std::string> taps;
    bar->OnCapoBtnPressed.Add([&](const std::string& id) { taps.push_back(id); });
    const bool before = arena->AllowCapo3DDrag;
    arena->OnCapoBtnPressed("c3");
    EXPECT_EQ(before, arena->AllowCapo3DDrag);
    EXPECT_EQ("", DV::Capos::CapoManagementController::Instance()->curCapoId);
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, glm::vec2(270, 900));
    player.StepFrames(2);
    EXPECT_FALSE(DragImageShown());
}

TEST_F(DragTest, AFigureLetGoWithinTheTapDistanceIsATapThatLeavesItOnItsSlot) {
    DragBar("c1", SlotPoint(0));
    changes.clear();
    std::vector<std::string> taps;
    pick->OnTap.Add([&](Capo3d* figure) { taps.push_back(figure->capoID); });
    struct Case {
        glm::vec2 to;
        const char* placed;
        size_t taps;
    };
    const Case cases[] = {
        {glm::vec2(0.0f), "c1@00", 1},                                  // pressed and let go
        {glm::vec2(ArenaPick::kTapDistance - 2.0f, 0.0f), "c1@00", 2},  // a finger's wobble
        {SlotPoint(1) - FigurePoint("c1"), "c1@10", 2},                 // a real move is no tap
    };
    for (const Case& c : cases) {
        Engine::UITest::Swipe(player, FigurePoint("c1"), FigurePoint("c1") + c.to, 2);
        player.StepFrames(3);
        EXPECT_EQ(c.placed, Placed());
        EXPECT_EQ(c.taps, taps.size());
    }
    EXPECT_EQ((std::vector<std::string>{"c1", "c1"}), taps);
    EXPECT_EQ("- c1", Slots());
    EXPECT_EQ(arena->m_SlotsController->GetSlotByPosition({1, 0})->position, arena->GetCapo3d(0, "c1")->GetTransform()->GetPosition());
    EXPECT_EQ("", DV::Capos::CapoManagementController::Instance()->curCapoId) << "a battle's figure opens no details";
    EXPECT_TRUE(arena->AllowCapo3DDrag);
}

TEST_F(DragTest, ADirectPlacementNeedsASlot) {
    arena->SpawnAttackerInPosition("c2", {1, 0});
    player.StepFrames(3);
    EXPECT_EQ("c2@10", Placed()) << "placed without the availability test";
    EXPECT_EQ("- c2", Slots());
    EXPECT_EQ("c2", Figures());
    EXPECT_EQ(std::vector<std::string>{"c2"}, changes);
    arena->SpawnAttackerInPosition("c1", {4, 4});
    EXPECT_EQ("c2@10", Placed());
    EXPECT_EQ(1u, changes.size());

    // The formation's end frees the bar and clears the panels.
    arena->EndBattleFormation();
    EXPECT_TRUE(bar->CurrentArenaCapos2d().empty());
    EXPECT_FALSE(pick->IsEnabled());
    EXPECT_EQ("clear", stats.calls.back());
}

}  // namespace
