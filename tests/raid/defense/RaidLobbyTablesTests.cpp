// The raid lobby's and the raided pop-up's rules: the entry's level text, the raid type of each tab,
// the capos with energy that let the player raid, the merged raided counts and their texts.

#include <gtest/gtest.h>

#include "src/raid/lobby/RaidSocialController.h"
#include "src/raid/lobby/RaidSocial_Target.h"
#include "src/raid/suffered/PopupHasBeenRaided.h"
#include "src/raid/suffered/RaidedNotifications.h"

namespace {

using namespace DV::ViewController;
using DV::Model::RaidResult;

// The stored level counts from zero: 0 is shown as "01" and 8 as "09". Two digits are a minimum
// and not a limit, so 99 becomes "100".
TEST(RaidLobbyTables, TheLevelIsTheProfileLevelPlusOneInTwoDigits) {
    struct Case {
        int level;
        const char* shown;
    };
    for (const Case& c : {Case{0, "01"}, Case{8, "09"}, Case{9, "10"}, Case{99, "100"}}) EXPECT_EQ(c.shown, RaidSocial_Target::LevelText(c.level));
}

// The names of tab and raid type differ for two of the three: Random reports Matchmaking and
// Friends reports Social, so a cast by name or position is no substitute for the mapping.
TEST(RaidLobbyTables, EachTabReportsItsRaidType) {
    EXPECT_EQ(DV::Model::RaidType::Vendetta, RaidTypeOf(TypeTargetList::Vendetta));
    EXPECT_EQ(DV::Model::RaidType::Matchmaking, RaidTypeOf(TypeTargetList::Random));
    EXPECT_EQ(DV::Model::RaidType::Social, RaidTypeOf(TypeTargetList::Friends));
}

// Goes from nothing to just enough: no state, no capo list, capos without energy, then one capo
// with energy 1.
TEST(RaidLobbyTables, ThePlayerCanRaidWithOneOwnedCapoAboveZeroEnergy) {
    auto capo = [](int energy) {
        auto state = std::make_shared<DV::Model::CapoState>();
        state->Energy = energy;
        return state;
    };
    DV::Model::GameState state;
    EXPECT_FALSE(RaidSocialController::CanRaid(nullptr));
    EXPECT_FALSE(RaidSocialController::CanRaid(&state)) << "no capo list";
    // The null entry sits between two capos, so the search has to step over it and go on.
    state.CapoStates = std::vector<DV::Model::Ref<DV::Model::CapoState>>{capo(0), nullptr, capo(0)};
    EXPECT_FALSE(RaidSocialController::CanRaid(&state));
    // Added at the end of the list, which shows that the capos without energy before it do not end
    // the search.
    state.CapoStates->push_back(capo(1));
    EXPECT_TRUE(RaidSocialController::CanRaid(&state));
}

// The lists are taken by value and moved in, so a row can write them as plain braces.
DV::Model::Ref<RaidResult> Raid(std::vector<int32_t> houses, std::vector<int32_t> businesses, bool bank, int tricksters) {
    auto raid = std::make_shared<RaidResult>();
    raid->housesDestroyed = std::move(houses);
    raid->businessesTaken = std::move(businesses);
    raid->bankDefeated = bank;
    raid->trickstersActivated = tricksters;
    return raid;
}

// Three ways of merging: houses and businesses are joined without repeats, the bank counts once if
// any raid defeated it, and tricksters take the largest value. Houses 3, 5 and 5, 7 are four
// entries but three houses, hence "3 / 15"; tricksters 1 and 2 give 2, not 3.
TEST(RaidedTables, ResultsMergeIntoOneSummaryCountedAgainstThePlayersBoard) {
    struct Case {
        const char* what;
        std::vector<DV::Model::Ref<RaidResult>> raids;
        RaidedTexts texts;
    };
    const Case cases[] = {
        {"houses 3 and 5, then 5 and 7: three houses", {Raid({3, 5}, {}, false, 0), Raid({5, 7}, {}, false, 0)}, {"3 / 15", "0 / 6", "0 / 1", "0/3"}},
        {"one bank defeated among several", {Raid({}, {1}, false, 0), Raid({}, {}, true, 0), Raid({}, {1, 2}, false, 0)},
         {"0 / 15", "2 / 6", "1 / 1", "0/3"}},
        {"tricksters 1 and 2: the larger", {Raid({}, {}, false, 1), Raid({}, {}, false, 2)}, {"0 / 15", "0 / 6", "0 / 1", "2/3"}},
        {"a result without lists and a missing one", {std::make_shared<RaidResult>(), nullptr}, {"0 / 15", "0 / 6", "0 / 1", "0/3"}},
    };
    for (const Case& c : cases) {
        // Four checks share a row, so the trace adds the row's text to whichever of them fails.
        SCOPED_TRACE(c.what);
        // 15, 6 and 3 are the totals for houses, businesses and tricksters; the bank's total of 1
        // is not passed in. The tricksters' text has no spaces around its slash, unlike the
        // others.
        const RaidedTexts texts = PopupHasBeenRaided::Texts(RaidedNotifications::Merge(c.raids), 15, 6, 3);
        EXPECT_EQ(c.texts.housesDestroyed, texts.housesDestroyed);
        EXPECT_EQ(c.texts.businessTaken, texts.businessTaken);
        EXPECT_EQ(c.texts.bankDestroyed, texts.bankDestroyed);
        EXPECT_EQ(c.texts.tricksters, texts.tricksters);
    }
    // The texts show just the number of houses, so this looks at the merged list itself.
    const RaidResult merged = RaidedNotifications::Merge({Raid({3, 5}, {}, false, 0), Raid({5, 7}, {}, false, 0)});
    EXPECT_EQ((std::vector<int32_t>{3, 5, 7}), *merged.housesDestroyed) << "a union in order, without repeats";
}

}  // namespace
