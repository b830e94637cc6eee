// The player-state records: their JSON names, client-side members, copy rules and helpers.

#include "src/core/model/PlayerStateRecords.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Debug.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;
using ModelTest::Copy;
using ModelTest::ExpectCopyRules;
using ModelTest::ExpectEchoes;
using ModelTest::ReadOrFail;

namespace {

// Stand-in tile configurations: the buildings only hold them, so an opaque object with an identity serves.
Ref<BoardTileConfig> OpaqueTileConfig() {
    // The aliasing constructor gives a pointer that shares ownership of the int while presenting
    // its address as a BoardTileConfig. There is no real configuration behind it, so the result
    // may be held and compared but must not be dereferenced. Two results alive at the same time
    // have different addresses, which is what the copy rows rely on.
    auto holder = std::make_shared<int>(0);
    return Ref<BoardTileConfig>(holder, reinterpret_cast<BoardTileConfig*>(holder.get()));
}

// Turns a pointer into comparable text for the TileConfig rows. Writing the configuration as JSON,
// as DV_VALUE does, would read the opaque int as a BoardTileConfig, so those rows compare
// addresses instead.
std::string Address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

// Only the avatar is set, so two profiles differ in their JSON only when their avatars do.
// ExpectCopyRules rejects a row whose source and target values are equal, so give the two sides
// different names.
Ref<PlayerProfile> Profile(const char* avatar) {
    auto profile = std::make_shared<PlayerProfile>();
    profile->avatar = avatar;
    return profile;
}

// The level doubles as the first position argument, so bots of different levels also differ in
// position. The "Guardians[1].Position" row needs this: level 5 in the source against level 2 in
// the target.
Ref<CombatBotInfo> Bot(const char* id, int32_t level) {
    auto bot = std::make_shared<CombatBotInfo>();
    bot->CapoId = id;
    bot->Level = level;
    bot->Position = std::make_shared<CombatPosition>(level, 0);
    return bot;
}

// The bank's counterpart of Bot, with the level passed as the second position argument. Each call
// allocates its own position, so no two guardians share one.
Ref<DefenseData> Guardian(const char* id, int32_t level) {
    auto guardian = std::make_shared<DefenseData>();
    guardian->CapoId = id;
    guardian->Level = level;
    guardian->Position = std::make_shared<CombatPosition>(0, level);
    return guardian;
}

}  // namespace

// Each input is read into a fresh record and written back, so an expected text fixes the member
// names, their order and the defaults of whatever the input left out. Unknown keys do not fail the
// read; they simply do not come back.
TEST(PlayerStateRecords, JsonNamesAndClientSideMembers) {
    // Client-side members (MaxHP, MaxATK) neither travel nor are read.
    ExpectEchoes<CapoState>({
        {R"({"id":"capo_a","level":3,"energy":2,"nextEnergyChargeAt":"2024-05-14T09:40:11.1234567Z","shards":7,"MaxHP":99})",
         R"({"id":"capo_a","level":3,"energy":2,"nextEnergyChargeAt":"2024-05-14T09:40:11.1234567Z","shards":7})"},
        {R"({"id":"capo_a","nextEnergyChargeAt":""})", R"({"id":"capo_a","level":0,"energy":0,"nextEnergyChargeAt":"","shards":0})"},
    });
    // An echo cannot tell a member ignored on reading from one merely left out on writing.
    // Checking the field itself settles it: MaxHP is still 0 although the text offered 99.
    EXPECT_EQ(0, ReadOrFail<CapoState>(R"({"MaxHP":99,"maxAtk":5})").MaxHP);

    // "defenseTeam" and "attackerProfile" are left out when absent, and a null does not set them.
    ExpectEchoes<BusinessState>({
        {R"({"businessIndex":2,"level":3,"defenseTeam":[{"capoId":"npc","level":4,"position":{"x":0,"y":0},"isBoss":false}],"lastAttackTurn":12,"status":2,"attackerProfile":null,"taken":true,"UID":"x","TileIndex":5})",
         R"({"businessIndex":2,"level":3,"defenseTeam":[{"capoId":"npc","level":4,"position":{"x":0,"y":0},"isBoss":false}],"lastAttackTurn":12,"status":2,"taken":true})"},
        {R"({"businessIndex":1,"defenseTeam":null})", R"({"businessIndex":1,"level":0,"lastAttackTurn":0,"status":0,"taken":false})"},
        {R"({"businessIndex":1,"defenseTeam":[]})", R"({"businessIndex":1,"level":0,"defenseTeam":[],"lastAttackTurn":0,"status":0,"taken":false})"},
        {R"({"attackerProfile":{"avatar":"capo_r","level":6}})",
         R"({"businessIndex":0,"level":0,"lastAttackTurn":0,"status":0,"attackerProfile":{"avatar":"capo_r","title1":null,"title2":null,"title3":null,"pictureUri":null,"socialName":null,"displaySocialData":false,"level":6},"taken":false})"},
    });
    // A status is accepted by name as well as by number but is written as a number: "Broken" comes
    // back as 1. IncomeSC is dropped on the way.
    ExpectEchoes<HousingState>({
        {R"({"houseIndex":4,"level":2,"status":"Broken","taken":false,"IncomeSC":50})", R"({"houseIndex":4,"level":2,"status":1,"taken":false})"},
    });
    // A bank guardian may arrive with the key "id" but leaves with "capoId", so this echo is
    // deliberately not identical to its input. The second case shows two treatments of absent
    // members: defenseTeam is left out, while fillSegmentAt is written as null.
    ExpectEchoes<BankState>({
        {R"({"level":3,"filledSegments":2,"brokenSegments":1,"defenseTeam":[{"id":"capo_a","level":6,"position":{"x":0,"y":0}}],"lastAttackTurn":1270,"fillSegmentAt":"2024-05-14T10:07:31Z","status":0,"trickster":1})",
         R"({"level":3,"filledSegments":2,"brokenSegments":1,"defenseTeam":[{"capoId":"capo_a","level":6,"position":{"x":0,"y":0}}],"lastAttackTurn":1270,"fillSegmentAt":"2024-05-14T10:07:31Z","status":0,"trickster":1})"},
        {R"({"attackerProfile":null,"defenseTeam":null})",
         R"({"level":0,"filledSegments":0,"brokenSegments":0,"lastAttackTurn":0,"fillSegmentAt":null,"status":0,"trickster":0})"},
    });
    // An absent layer list is written as null here, unlike defenseTeam above, which disappears
    // from the text. NewlyActivated and TasksTotal are in the input but not in the output.
    ExpectEchoes<BoardTasksState>({
        {R"({"overallProgression":42.5,"taskLayersProgression":[{"status":1,"layerIndex":0,"taskIndex":4,"goal":3,"progress":3,"NewlyActivated":true}],"TasksTotal":9})",
         R"({"overallProgression":42.5,"taskLayersProgression":[{"status":1,"layerIndex":0,"taskIndex":4,"goal":3,"progress":3}]})"},
        {R"({"taskLayersProgression":null})", R"({"overallProgression":0.0,"taskLayersProgression":null})"},
    });
    // Input and output are the same text, so goal and amount must keep their fractional form:
    // 2500.0 may not come back as 2500.
    ExpectEchoes<TaskLayer>({
        {R"({"layerIndex":1,"trigger":"boardCreation","tasks":[{"id":"collectSc","taskIndex":0,"goal":2500.0,"target":"","rewards":[{"type":"dice","subType":"","amount":5.0}]}]})",
         R"({"layerIndex":1,"trigger":"boardCreation","tasks":[{"id":"collectSc","taskIndex":0,"goal":2500.0,"target":"","rewards":[{"type":"dice","subType":"","amount":5.0}]}]})"},
    });
    // An empty object reads successfully and produces every member: the lists and the backup card
    // as null, the slot counts as 0.
    ExpectEchoes<DeckState>({
        {R"({"cards":["c1","c2"],"freeSlots":3,"tempSlots":1,"paidSlots":1,"activeCards":[{"cardId":"c3","turns":2,"cardType":"trickster","params":["bank_1"]}],"backupCard":""})",
         R"({"cards":["c1","c2"],"freeSlots":3,"tempSlots":1,"paidSlots":1,"activeCards":[{"cardId":"c3","turns":2,"cardType":"trickster","params":["bank_1"]}],"backupCard":""})"},
        {R"({})", R"({"cards":null,"freeSlots":0,"tempSlots":0,"paidSlots":0,"activeCards":null,"backupCard":null})"},
    });
    // The input has no attackerProfile, yet the output carries it as null. BusinessState leaves
    // the same member out when absent, so the two records must not be given a common writing rule.
    ExpectEchoes<RaidResult>({
        {R"({"attackerId":"u_1","housesDestroyed":[1,3],"businessesTaken":[],"raidedBoardId":"board_04","targetId":"u_2","bankDefeated":true,"trickstersActivated":1})",
         R"({"attackerProfile":null,"attackerId":"u_1","housesDestroyed":[1,3],"businessesTaken":[],"raidedBoardId":"board_04","targetId":"u_2","bankDefeated":true,"trickstersActivated":1})"},
    });
}

TEST(PlayerStateRecords, CapoCopiesAllSeven) {
    // The braces fill the members by position. Swapping two integer members in CapoState would
    // still compile but would put these numbers in the wrong fields, so keep this order in step
    // with the record.
    CapoState source{"capo_a", 3, 2, "2024-05-14T09:40:11.1234567Z", 7, 120, 45};
    CapoState target{"capo_b", 1, 4, "", 0, 80, 30};
    ExpectCopyRules<CapoState>(source, target,
                               {{"CapoID", Copy::Copied, DV_VALUE(CapoID)},
                                {"Level", Copy::Copied, DV_VALUE(Level)},
                                {"Energy", Copy::Copied, DV_VALUE(Energy)},
                                {"NextEnergyAtStr", Copy::Copied, DV_VALUE(NextEnergyAtStr)},
                                {"Shards", Copy::Copied, DV_VALUE(Shards)},
                                {"MaxHP", Copy::Copied, DV_VALUE(MaxHP)},
                                {"MaxATK", Copy::Copied, DV_VALUE(MaxATK)}});
}

TEST(PlayerStateRecords, BusinessCopyRules) {
    BusinessState source;
    source.Index = 3;
    source.Level = 2;
    // Two guardians are needed because one row checks the first guardian object and another checks
    // the position inside the second. Together they require new guardians and new positions, not
    // just a new list around the old objects.
    source.Guardians = std::vector<Ref<CombatBotInfo>>{Bot("npc_a", 4), Bot("npc_b", 5)};
    source.LastCombatTurn = 77;
    source.OperationalStatus = OperationalStatus::NotOwned;
    source.RaiderProfile = Profile("capo_raider");
    source.TakenThisRaid = true;
    source.TileIndex = 14;
    source.TileConfig = OpaqueTileConfig();
    source.OwnedStatus = OwnedStatus::NPC;
    source.UID = "Business4_board_04";

    // Every member named in a row must start out different from the source, or ExpectCopyRules
    // stops at that row. TakenThisRaid is not set here because its default already differs from
    // the source's true.
    BusinessState target;
    target.Index = 9;
    // The position row reads element 1 of the target as it was before the copy, so this list needs
    // at least two guardians; with one, at(1) would throw.
    target.Guardians = std::vector<Ref<CombatBotInfo>>{Bot("npc_x", 1), Bot("npc_y", 2)};
    target.Level = 5;
    target.LastCombatTurn = 1;
    target.OperationalStatus = OperationalStatus::Broken;
    target.RaiderProfile = Profile("capo_other");
    target.TileIndex = 33;
    target.TileConfig = OpaqueTileConfig();
    target.OwnedStatus = OwnedStatus::Owned;
    target.UID = "Business10_board_01";

    // The rows mix depths of copying. Guardians become new objects with equal content, while the
    // raider profile and tile configuration are the source's own objects, so a later change to
    // either is seen through both records. TileIndex is the one member that stays behind: the
    // target keeps 33 and does not take 14.
    ExpectCopyRules<BusinessState>(
        source, target,
        {{"Index", Copy::Copied, DV_VALUE(Index)},
         {"Level", Copy::Copied, DV_VALUE(Level)},
         {"Guardians", Copy::Fresh, DV_VALUE(Guardians), DV_IDENTITY((*r.Guardians)[0])},
         {"Guardians[1].Position", Copy::Fresh, DV_VALUE(Guardians->at(1)->Position), DV_IDENTITY(r.Guardians->at(1)->Position)},
         {"LastCombatTurn", Copy::Copied, DV_VALUE(LastCombatTurn)},
         {"OperationalStatus", Copy::Copied, DV_VALUE(OperationalStatus)},
         {"RaiderProfile", Copy::Shared, DV_VALUE(RaiderProfile), DV_IDENTITY(r.RaiderProfile)},
         {"TakenThisRaid", Copy::Copied, DV_VALUE(TakenThisRaid)},
         {"TileIndex", Copy::Kept, DV_VALUE(TileIndex)},
         {"TileConfig", Copy::Shared, [](const BusinessState& r) { return Address(r.TileConfig.get()); }, DV_IDENTITY(r.TileConfig)},
         {"OwnedStatus", Copy::Copied, DV_VALUE(OwnedStatus)},
         {"UID", Copy::Copied, DV_VALUE(UID)}});

    // An absent guardian list copies as an empty one.
    BusinessState noGuardians;
    BusinessState copy;
    // The record starts with one guardian so that an empty list afterwards proves a replacement.
    // The ASSERT on the next check matters too: the list must be present before it can be
    // dereferenced.
    copy.Guardians = std::vector<Ref<CombatBotInfo>>{Bot("npc_a", 1)};
    copy.Clone(&noGuardians);
    ASSERT_TRUE(copy.Guardians);
    EXPECT_TRUE(copy.Guardians->empty());
}

TEST(PlayerStateRecords, HousingCopyRules) {
    HousingState source;
    source.Index = 4;
    source.Level = 3;
    source.Status = OperationalStatus::Broken;
    source.TakenThisRaid = true;
    source.TileIndex = 11;
    source.TileConfig = OpaqueTileConfig();
    source.UID = "House5_Board3";
    source.IncomeSC = 1500;

    // Status and TakenThisRaid stay at their defaults, which only works while those differ from
    // the source's Broken and true. If a default changes, set the member here.
    HousingState target;
    target.Index = 1;
    target.Level = 1;
    target.TileIndex = 3;
    target.TileConfig = OpaqueTileConfig();
    target.UID = "House2_Board0";
    target.IncomeSC = 100;

    // As with a business, the tile index stays with the target (3, not 11) while the tile
    // configuration moves over as a shared object. IncomeSC is copied even though it is not part
    // of the JSON.
    ExpectCopyRules<HousingState>(
        source, target,
        {{"Index", Copy::Copied, DV_VALUE(Index)},
         {"Level", Copy::Copied, DV_VALUE(Level)},
         {"Status", Copy::Copied, DV_VALUE(Status)},
         {"TakenThisRaid", Copy::Copied, DV_VALUE(TakenThisRaid)},
         {"TileIndex", Copy::Kept, DV_VALUE(TileIndex)},
         {"TileConfig", Copy::Shared, [](const HousingState& r) { return Address(r.TileConfig.get()); }, DV_IDENTITY(r.TileConfig)},
         {"UID", Copy::Copied, DV_VALUE(UID)},
         {"IncomeSC", Copy::Copied, DV_VALUE(IncomeSC)}});

    // The tile configuration is copied only when the source has one.
    HousingState withoutTile;
    // ExpectCopyRules takes its target by value, so this record was not changed by the rows and
    // still holds its own tile configuration. That makes the next Clone a real test that a null
    // configuration does not overwrite it.
    const auto kept = target.TileConfig;
    target.Clone(&withoutTile);
    EXPECT_EQ(kept, target.TileConfig);
}

TEST(PlayerStateRecords, BankCopyRules) {
    BankState source;
    source.Level = 3;
    source.SegmentsFull = 2;
    source.SegmentsBroken = 1;
    source.Guardians = std::vector<Ref<DefenseData>>{Guardian("capo_a", 6)};
    source.LastCombatTurn = 1270;
    source.FillSegmentAtStr = "2024-05-14T10:07:31Z";
    source.OperationalStatus = OperationalStatus::Broken;
    source.RaiderProfile = Profile("capo_raider");
    source.TricksterCharges = 2;
    source.TileIndex = 20;
    source.TileConfig = OpaqueTileConfig();
    source.OwnedStatus = OwnedStatus::Owned;
    source.UID = "bank_board_04";

    BankState target;
    target.Level = 1;
    // The target has two guardians and the source one. The copied list must equal the source's as
    // JSON, so the old entries have to go; merging or overwriting only the first would leave a
    // second guardian and fail.
    target.Guardians = std::vector<Ref<DefenseData>>{Guardian("capo_b", 1), Guardian("capo_c", 2)};
    target.FillSegmentAtStr = "";
    target.RaiderProfile = Profile("capo_other");
    target.TileIndex = 9;
    target.TileConfig = OpaqueTileConfig();
    target.OwnedStatus = OwnedStatus::NPC;
    target.UID = "bank_board_01";

    ExpectCopyRules<BankState>(
        source, target,
        {{"Level", Copy::Copied, DV_VALUE(Level)},
         {"SegmentsFull", Copy::Copied, DV_VALUE(SegmentsFull)},
         {"SegmentsBroken", Copy::Copied, DV_VALUE(SegmentsBroken)},
         {"Guardians", Copy::Fresh, DV_VALUE(Guardians), DV_IDENTITY((*r.Guardians)[0])},
         {"LastCombatTurn", Copy::Copied, DV_VALUE(LastCombatTurn)},
         {"FillSegmentAtStr", Copy::Copied, DV_VALUE(FillSegmentAtStr)},
         {"OperationalStatus", Copy::Copied, DV_VALUE(OperationalStatus)},
         {"RaiderProfile", Copy::Shared, DV_VALUE(RaiderProfile), DV_IDENTITY(r.RaiderProfile)},
         {"TricksterCharges", Copy::Copied, DV_VALUE(TricksterCharges)},
         {"TileIndex", Copy::Kept, DV_VALUE(TileIndex)},
         {"TileConfig", Copy::Shared, [](const BankState& r) { return Address(r.TileConfig.get()); }, DV_IDENTITY(r.TileConfig)},
         {"OwnedStatus", Copy::Copied, DV_VALUE(OwnedStatus)},
         {"UID", Copy::Copied, DV_VALUE(UID)}});

    BankState copy;
    // Borrows the target's two guardians, still there because the rows worked on a copy. The list
    // therefore goes from two entries to a present but empty one.
    copy.Guardians = target.Guardians;
    const BankState bare;
    copy.Clone(&bare);  // an absent guardian list copies as empty
    ASSERT_TRUE(copy.Guardians);
    EXPECT_TRUE(copy.Guardians->empty());
}

TEST(PlayerStateRecords, TaskCopyRules) {
    TaskLayerState layer;
    layer.Status = TaskLayerStatus::Active;
    layer.LayerIndex = 1;
    layer.TaskIndex = 2;
    layer.Goal = 250000;
    // Below the goal of 250000, which the first IsClaimable check at the end of this test depends
    // on.
    layer.Progress = 184250;
    layer.StartCompleted = true;
    layer.UID = "Task3_Layer1_Board3";
    layer.Requirement = "Collect 250,000 coins";
    layer.NewlyActivated = true;
    auto reward = std::make_shared<RewardData>();
    reward->Type = "dice";
    reward->Amount = 5;
    layer.Rewards = std::vector<Ref<RewardData>>{reward};

    TaskLayerState other;
    // A present but empty list is enough here. The Rewards row compares this record's value before
    // the copy but takes element 0 only from the source and from the target after cloning, when
    // the reward is in place.
    other.Rewards = std::vector<Ref<RewardData>>{};
    ExpectCopyRules<TaskLayerState>(layer, other,
                                    {{"Status", Copy::Copied, DV_VALUE(Status)},
                                     {"LayerIndex", Copy::Copied, DV_VALUE(LayerIndex)},
                                     {"TaskIndex", Copy::Copied, DV_VALUE(TaskIndex)},
                                     {"Goal", Copy::Copied, DV_VALUE(Goal)},
                                     {"Progress", Copy::Copied, DV_VALUE(Progress)},
                                     {"StartCompleted", Copy::Copied, DV_VALUE(StartCompleted)},
                                     {"UID", Copy::Copied, DV_VALUE(UID)},
                                     {"Requirement", Copy::Copied, DV_VALUE(Requirement)},
                                     {"NewlyActivated", Copy::Copied, DV_VALUE(NewlyActivated)},
                                     {"Rewards", Copy::Shared, DV_VALUE(Rewards), DV_IDENTITY((*r.Rewards)[0])}});

    BoardTasksState tasks;
    tasks.OverallProgress = 42.5f;
    // The layer is copied into its own object, so the later changes to layer.Progress do not reach
    // this list. The row for TaskLayersState then expects Clone to make yet another object,
    // whereas rewards within a single layer's Clone are shared.
    tasks.TaskLayersState = std::vector<Ref<TaskLayerState>>{std::make_shared<TaskLayerState>(layer)};
    tasks.TasksCompleted = 7;
    tasks.TasksTotal = 12;
    BoardTasksState target;
    target.TaskLayersState = std::vector<Ref<TaskLayerState>>{};
    // The two counters are not taken over by Clone: the target must still have 1 and 2 afterwards,
    // not 7 and 12.
    target.TasksCompleted = 1;
    target.TasksTotal = 2;
    ExpectCopyRules<BoardTasksState>(tasks, target,
                                     {{"OverallProgress", Copy::Copied, DV_VALUE(OverallProgress)},
                                      {"TaskLayersState", Copy::Fresh, DV_VALUE(TaskLayersState), DV_IDENTITY((*r.TaskLayersState)[0])},
                                      {"TasksCompleted", Copy::Kept, DV_VALUE(TasksCompleted)},
                                      {"TasksTotal", Copy::Kept, DV_VALUE(TasksTotal)}});
    // An absent layer array makes the array absent.
    const BoardTasksState bare;
    // The target still holds its present but empty list, so the change to absent is visible. This
    // differs from the guardian lists of BusinessState and BankState, where an absent source list
    // gives an empty one.
    target.Clone(&bare);
    EXPECT_EQ(std::nullopt, target.TaskLayersState);

    // Walks progress across the goal for an active layer: 184250 of 250000 is not claimable,
    // exactly 250000 is, and 250001 still is. The comparison must therefore include the goal and
    // not demand equality.
    EXPECT_TRUE(layer.IsClaimable() == false);
    layer.Progress = layer.Goal;
    EXPECT_TRUE(layer.IsClaimable());
    layer.Progress = layer.Goal + 1;
    EXPECT_TRUE(layer.IsClaimable());
}

TEST(PlayerStateRecords, DeckAndCardCopyRules) {
    CardState card;
    card.cardId = "card_trickster_1";
    card.turns = 2;
    card.cardType = "trickster";
    card.Params = std::vector<std::string>{"bank_1"};
    CardState cardTarget;
    cardTarget.cardId = "card_old";
    // Clone does not carry the card type over, so a cloned card can hold the id "card_trickster_1"
    // and still be a "freemove".
    cardTarget.cardType = "freemove";
    cardTarget.Params = std::vector<std::string>{"3"};
    ExpectCopyRules<CardState>(card, cardTarget,
                               {{"cardId", Copy::Copied, DV_VALUE(cardId)},
                                {"turns", Copy::Copied, DV_VALUE(turns)},
                                {"cardType", Copy::Kept, DV_VALUE(cardType)},
                                {"Params", Copy::Copied, DV_VALUE(Params)}});
    // Absent parameters leave the old ones.
    CardState noParams;
    // The rows cloned into a copy, so Params is still {"3"} here and its survival is meaningful.
    // The card is used again below as the old active card, where it only needs an id other than
    // "card_trickster_1".
    cardTarget.Clone(&noParams);
    EXPECT_EQ(std::vector<std::string>{"3"}, cardTarget.Params);

    DeckState deck;
    deck.Cards = std::vector<std::string>{"c1", "c2", "c3"};
    deck.FreeSlots = 2;
    deck.TemporarySlots = 1;
    deck.PaidSlots = 1;
    deck.CardsState = std::vector<Ref<CardState>>{std::make_shared<CardState>(card)};
    deck.BackupCard = "c9";
    DeckState deckTarget;
    deckTarget.Cards = std::vector<std::string>{"x"};
    // The CardsState row reads at(0) of the target before the copy, so the list must hold a card.
    deckTarget.CardsState = std::vector<Ref<CardState>>{std::make_shared<CardState>(cardTarget)};
    ExpectCopyRules<DeckState>(deck, deckTarget,
                               {{"Cards", Copy::Copied, DV_VALUE(Cards)},
                                {"FreeSlots", Copy::Copied, DV_VALUE(FreeSlots)},
                                {"TemporarySlots", Copy::Copied, DV_VALUE(TemporarySlots)},
                                {"PaidSlots", Copy::Copied, DV_VALUE(PaidSlots)},
                                // a new list of new card copies, whose card type is not copied
                                {"CardsState[0].cardId", Copy::Fresh, DV_VALUE(CardsState->at(0)->cardId), DV_IDENTITY(r.CardsState->at(0))},
                                {"BackupCard", Copy::Copied, DV_VALUE(BackupCard)}});

    // A source without active cards leaves them as they were; without a card list gives an empty list;
    // an absent source counts as an empty deck.
    DeckState held = deck;
    // Remembers the object itself, not its content, so the checks below also notice a list rebuilt
    // with equal cards.
    const auto activeBefore = held.CardsState->at(0);
    DeckState bare;
    bare.FreeSlots = 5;
    held.Clone(&bare);
    EXPECT_EQ(activeBefore, held.CardsState->at(0));
    ASSERT_TRUE(held.Cards);
    EXPECT_TRUE(held.Cards->empty());
    EXPECT_EQ(5, held.FreeSlots);
    // Unlike the other records' null handling tested at the end of this file, a null source resets
    // the deck: FreeSlots falls from 5 to 0. The active cards survive, because an empty deck has
    // no active list to copy.
    held.Clone(nullptr);
    EXPECT_EQ(0, held.FreeSlots);
    EXPECT_EQ(std::nullopt, held.BackupCard);
    EXPECT_EQ(activeBefore, held.CardsState->at(0));
    // An empty list of active cards is a list: it replaces the old ones.
    DeckState noneActive;
    noneActive.CardsState = std::vector<Ref<CardState>>{};
    held.Clone(&noneActive);
    EXPECT_TRUE(held.CardsState->empty());
}

TEST(PlayerStateRecords, DeckCapacityAndCardReplacement) {
    struct Case {
        int cards;
        int32_t free, temporary, paid;
        bool full;
    };
    // Capacity is the sum of the three slot counts, and a deck is full at or above it. With 2 + 0
    // + 1 = 3 slots, 3 cards are full, 2 are not, and 4 still count as full. No cards in no slots
    // is full as well, since 0 reaches 0; 1 card in 1 + 1 + 1 slots is not.
    const Case cases[] = {{3, 2, 0, 1, true}, {2, 2, 0, 1, false}, {4, 2, 0, 1, true}, {0, 0, 0, 0, true}, {1, 1, 1, 1, false}};
    for (const auto& c : cases) {
        DeckState deck;
        deck.Cards = std::vector<std::string>(static_cast<size_t>(c.cards), "c");
        deck.FreeSlots = c.free;
        deck.TemporarySlots = c.temporary;
        deck.PaidSlots = c.paid;
        EXPECT_EQ(c.free + c.temporary + c.paid, deck.GetMaxCardsInDeck());
        EXPECT_EQ(c.full, deck.HasMaxCardsInDeck()) << c.cards << " cards";
    }
    // With one slot and no card list the deck is not full, and asking must not dereference the
    // absent list.
    DeckState noList;
    noList.FreeSlots = 1;
    EXPECT_FALSE(noList.HasMaxCardsInDeck());

    DeckState deck;
    deck.Cards = std::vector<std::string>{"a", "b", "a"};
    // Only the first match is replaced, so the second "a" stays. The later calls show that an
    // unknown id neither changes nor appends anything, and that an absent list is not created.
    deck.ReplaceCardId("a", "z");
    EXPECT_EQ((std::vector<std::string>{"z", "b", "a"}), deck.Cards);
    deck.ReplaceCardId("missing", "y");
    EXPECT_EQ((std::vector<std::string>{"z", "b", "a"}), deck.Cards);
    noList.ReplaceCardId("a", "b");
    EXPECT_EQ(std::nullopt, noList.Cards);
}

TEST(PlayerStateRecords, RaidResultCopyAndMerge) {
    RaidResult source;
    source.attackerProfile = Profile("capo_raider");
    source.attackerId = "u_1";
    source.housesDestroyed = std::vector<int32_t>{1, 3};
    source.businessesTaken = std::vector<int32_t>{2};
    source.raidedBoardId = "board_04";
    source.targetId = "u_2";
    source.bankDefeated = true;
    source.trickstersActivated = 1;
    RaidResult target;
    // The source has a profile too, yet Clone must leave this one in place. The other members keep
    // their defaults, which differ from the source's values.
    target.attackerProfile = Profile("capo_kept");
    ExpectCopyRules<RaidResult>(source, target,
                                {{"attackerProfile", Copy::Kept, DV_VALUE(attackerProfile)},
                                 {"attackerId", Copy::Copied, DV_VALUE(attackerId)},
                                 {"housesDestroyed", Copy::Copied, DV_VALUE(housesDestroyed)},
                                 {"businessesTaken", Copy::Copied, DV_VALUE(businessesTaken)},
                                 {"raidedBoardId", Copy::Copied, DV_VALUE(raidedBoardId)},
                                 {"targetId", Copy::Copied, DV_VALUE(targetId)},
                                 {"bankDefeated", Copy::Copied, DV_VALUE(bankDefeated)},
                                 {"trickstersActivated", Copy::Copied, DV_VALUE(trickstersActivated)}});
    RaidResult fromBare;
    const RaidResult bare;
    fromBare.Clone(&bare);
    EXPECT_EQ(std::vector<int32_t>{}, fromBare.housesDestroyed);  // lists copy as empty when absent
    EXPECT_EQ(std::vector<int32_t>{}, fromBare.businessesTaken);

    RaidResult first;
    first.attackerId = "u_first";
    first.housesDestroyed = std::vector<int32_t>{1, 2};
    first.trickstersActivated = 1;
    first.bankDefeated = false;
    RaidResult second;
    second.attackerId = "u_second";
    second.housesDestroyed = std::vector<int32_t>{2, 3};
    second.businessesTaken = std::vector<int32_t>{5, 4, 5};
    second.trickstersActivated = 3;
    second.bankDefeated = true;
    // Merging keeps the receiver's entries in order and appends only unseen ones: {1, 2} with {2,
    // 3} gives {1, 2, 3}. Repeats inside the incoming list are dropped as well, and nothing is
    // sorted, so {5, 4, 5} becomes {5, 4}. The trickster counts 1 and 3 give 3, not their sum.
    first.Collapse(&second);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), first.housesDestroyed);
    EXPECT_EQ((std::vector<int32_t>{5, 4}), first.businessesTaken);  // a missing list is created; no repeats
    EXPECT_EQ(3, first.trickstersActivated);
    EXPECT_TRUE(first.bankDefeated);
    EXPECT_EQ("u_first", first.attackerId);  // ids stay

    // The reverse merge starts from the already merged first, with houses {1, 2, 3} and count 3.
    // Only house 1 is new, so it goes to the end, and 3 with 3 stays 3.
    second.Collapse(&first);
    EXPECT_EQ(3, second.trickstersActivated);
    EXPECT_TRUE(second.bankDefeated);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1}), second.housesDestroyed);
}

TEST(PlayerStateRecords, BuildingIdentityAndOwnership) {
    BusinessState business;
    // Indexes count from zero but the number in the UID counts from one, so index 3 gives
    // "Business4". Without a board id the separator remains at the end.
    business.Index = 3;
    business.BuildUID("board_04");
    EXPECT_EQ("Business4_board_04", business.UID);
    business.BuildUID(std::nullopt);
    EXPECT_EQ("Business4_", business.UID);

    HousingState housing;
    housing.Index = 0;
    // The house index is raised by one while the board number is used as given: index 0 on board 3
    // gives "House1_Board3".
    housing.BuildUID(3);
    EXPECT_EQ("House1_Board3", housing.UID);

    BankState bank;
    bank.BuildUID("board_04");
    EXPECT_EQ("bank_board_04", bank.UID);

    struct Case {
        OperationalStatus status;
        OwnedStatus owned;
    };
    // Ownership follows from the operational status: a broken building is still owned, and only
    // NotOwned hands it to the NPC.
    const Case cases[] = {{OperationalStatus::Operational, OwnedStatus::Owned},
                          {OperationalStatus::Broken, OwnedStatus::Owned},
                          {OperationalStatus::NotOwned, OwnedStatus::NPC}};
    for (const auto& c : cases) {
        business.SetOperationalStatus(c.status);
        EXPECT_EQ(c.status, business.OperationalStatus);
        EXPECT_EQ(c.owned, business.OwnedStatus);
        bank.SetOperationalStatus(c.status);
        EXPECT_EQ(c.owned, bank.OwnedStatus);
        // Clearing the owner first makes the call without an argument prove something: it has to
        // work the owner out again from the status already stored. Without this line the expected
        // value would still be there from the previous call.
        bank.OwnedStatus = OwnedStatus::None;
        bank.SetOperationalStatus();
        EXPECT_EQ(c.owned, bank.OwnedStatus);
    }

    const auto tile = OpaqueTileConfig();
    // Stores the very tile object it is given along with the index. The housing overload also
    // takes the income as its third argument.
    business.CacheRelativeData(tile, 17);
    EXPECT_EQ(tile, business.TileConfig);
    EXPECT_EQ(17, business.TileIndex);
    housing.CacheRelativeData(tile, 11, 1500);
    EXPECT_EQ(11, housing.TileIndex);
    EXPECT_EQ(1500, housing.IncomeSC);
}

// A copy handed an absent record changes nothing, logs an error and does not crash.
TEST(PlayerStateRecords, AbsentSourcesAreGuarded) {
    // The capture is set up before the null calls so that its sink holds their messages. The count
    // of 3 at the end is one error for each of the three guarded calls, so adding another such
    // call to this test means raising it.
    Engine::ScopedLogCapture log;
    CapoState capo{"capo_a", 3, 2, "", 7, 1, 1};
    capo.Clone(nullptr);
    EXPECT_EQ("capo_a", capo.CapoID);
    BusinessState business;
    business.Clone(nullptr);
    RaidResult raid;
    // A null merge leaves the lists absent, whereas merging a real record creates a missing list.
    raid.Collapse(nullptr);
    EXPECT_EQ(std::nullopt, raid.housesDestroyed);
    EXPECT_TRUE(log.Sink().Contains("CapoState.Clone: absent record, nothing done"));
    EXPECT_EQ(3u, log.Sink().Count(Engine::LogLevel::Error));
}
