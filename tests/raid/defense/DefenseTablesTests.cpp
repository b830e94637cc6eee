// The guardians screen's rules without a scene: the apply test, the capos of the other place and the
// busy ones of a new layout.

#include <gtest/gtest.h>

#include "src/raid/defense/DefenseChange.h"

namespace {

using DV::Raid::GuardiansChanged;
using Cells = std::vector<Engine::Vector2Int>;
using Ids = std::vector<std::string>;

// One row is one call of GuardiansChanged. The first row has different ids and different cells and
// still expects false, so the first flag outweighs both comparisons.
TEST(GuardiansChange, ComparesIdsThenCellsInOrderAndCountsLengthDifferences) {
    struct Case {
        const char* what;
        bool first;
        Ids arena, saved;
        Cells cells, initial;
        bool changed;
    };
    const Cells two{{0, 0}, {1, 0}};
    // Order counts by itself: with b, a against a, b on the same two cells the answer is true,
    // because b now stands on (0, 0) where a stood.
    const std::vector<Case> cases{
        {"the arena placing the saved guardians", true, {"a"}, {}, {{0, 0}}, {}, false},
        {"nothing moved", false, {"a", "b"}, {"a", "b"}, two, two, false},
        {"moved and moved back", false, {"a", "b"}, {"a", "b"}, two, two, false},
        {"the same guardians in another order", false, {"b", "a"}, {"a", "b"}, two, two, true},
        {"one guardian on another cell", false, {"a", "b"}, {"a", "b"}, {{0, 0}, {0, 1}}, two, true},
        {"a guardian added", false, {"a", "b", "c"}, {"a", "b"}, {{0, 0}, {1, 0}, {0, 1}}, two, true},
        {"a guardian taken out", false, {"a"}, {"a", "b"}, {{0, 0}}, two, true},
        {"every guardian taken out", false, {}, {"a"}, {}, {{0, 0}}, true},
        {"no guardians before or after", false, {}, {}, {}, {}, false},
        // Ids equal but the cells at opening were fewer (a guardian the arena could not stage).
        {"cells of another length", false, {"a", "b"}, {"a", "b"}, two, {{0, 0}}, true},
    };
    // Streaming the row's text names it in a failure, and EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(c.changed, GuardiansChanged(c.first, c.arena, c.saved, c.cells, c.initial)) << c.what;
}

// Sets the id alone, so these guardians suit rules that read CapoId; code that needs a Position
// needs a fuller one.
DV::Model::Ref<DV::Model::DefenseData> Guardian(const char* id) {
    auto guardian = std::make_shared<DV::Model::DefenseData>();
    guardian->CapoId = std::string(id);
    return guardian;
}

// One state serves the table and the two checks after it. The rows change just the bank's owner,
// so g1 and g2 come back for the bank whoever owns it, while b1 comes back for the gate only if
// the player owns the bank.
TEST(GuardiansBusy, TheOtherPlaceIsTheGateForTheBankAndTheBankForTheGateUnlessTheNpcOwnsIt) {
    DV::Model::GameState state;
    state.GateDefenses = std::vector<DV::Model::Ref<DV::Model::DefenseData>>{Guardian("g1"), Guardian("g2")};
    state.BankState = std::make_shared<DV::Model::BankState>();
    // The null entry and the empty id must be skipped: the gate's row expects b1 and nothing else
    // from these three.
    state.BankState->Guardians = std::vector<DV::Model::Ref<DV::Model::DefenseData>>{Guardian("b1"), nullptr, Guardian("")};
    struct Case {
        const char* what;
        bool bank;
        DV::Model::OwnedStatus owner;
        Ids busy;
    };
    const std::vector<Case> cases{
        {"bank edited, the player's bank", true, DV::Model::OwnedStatus::Owned, {"g1", "g2"}},
        {"bank edited, the NPC's bank", true, DV::Model::OwnedStatus::NPC, {"g1", "g2"}},
        {"gate edited, the player's bank", false, DV::Model::OwnedStatus::Owned, {"b1"}},
        {"gate edited, the bank still the NPC's", false, DV::Model::OwnedStatus::NPC, {}},
    };
    for (const Case& c : cases) {
        state.BankState->OwnedStatus = c.owner;
        EXPECT_EQ(c.busy, DV::Raid::CaposInOtherDefense(c.bank, state)) << c.what;
    }
    // Comes after the loop, which dereferences BankState for its rows. The flag is false because
    // editing the gate is what looks at the bank.
    state.BankState = nullptr;
    EXPECT_EQ(Ids{}, DV::Raid::CaposInOtherDefense(false, state)) << "no bank at all";
    // A missing optional list must read like an empty one, here on the side that looks at the
    // gate.
    state.GateDefenses = std::nullopt;
    EXPECT_EQ(Ids{}, DV::Raid::CaposInOtherDefense(true, state)) << "no gate list at all";
}

// For the layout c, a, x and the busy ids a, b, c the answer is c, a: x is not busy, b is not in
// the layout, and the order is the layout's, not that of the busy list.
TEST(GuardiansBusy, TheConfirmationListsTheLayoutsCaposThatGuardTheOtherPlaceInLayoutOrder) {
    auto entry = [](const char* id) {
        DV::Model::LayoutCapo capo;
        capo.CapoId = std::string(id);
        return capo;
    };
    const std::vector<DV::Model::LayoutCapo> layout{entry("c"), entry("a"), entry("x")};
    EXPECT_EQ((Ids{"c", "a"}), DV::Raid::BusyInOtherDefense(layout, {"a", "b", "c"}));
    EXPECT_EQ(Ids{}, DV::Raid::BusyInOtherDefense(layout, {}));
    EXPECT_EQ(Ids{}, DV::Raid::BusyInOtherDefense({}, {"a"}));
}

}  // namespace
