// The answer records: declared names, write switches, members never written, and unreadable answers.

#include "src/core/model/Answers.h"

#include <gtest/gtest.h>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/RaidRecords.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;
using ModelTest::ExpectEchoes;
using ModelTest::ReadOrFail;
using ModelTest::Unreadable;

namespace {

// The members stand in the order in which they are written back, because the test compares whole
// texts. Reordering them, or changing 45.0 to 45, would break the comparison even though the JSON
// would mean the same.
constexpr std::string_view kMove =
    R"({"turn":1288,"diceAmount":22,"rolls":[3,4],"playerAtTile":24,"currencies":{"sc":185250,"hc":312},"nextDiceAt":"2024-05-14T09:42:31.5120000Z","serverTime":"2024-05-14T09:38:02.0010000Z","businesses":[{"businessIndex":5,"level":1,"lastAttackTurn":0,"status":2,"taken":false}],"boardTasks":{"overallProgression":45.0,"taskLayersProgression":[]},"raidResult":[],"clubCard":"","activeCards":[{"cardId":"card_trickster_1","turns":1,"cardType":"trickster","params":["bank_1"]}],"unlockedTiles":[0,1,24],"deck":{"cards":["c1"],"freeSlots":3,"tempSlots":0,"paidSlots":1,"activeCards":null,"backupCard":""},"gachaPackId":"","extraLandIncome":{"sc":250,"hc":0},"bank":null,"bossAttack":{"housesDestroyed":[2],"businessesDestroyed":[]},"pubRewards":null,"ID":"m-1288","CP":true})";

}  // namespace

// The answer is read once and then written twice, first with the switches at their defaults and
// then with four of them off. The first write contains all four members, so the switches start out
// on.
TEST(Answers, MoveAnswerSwitchesAndActiveCards) {
    PlayerNextMoveResponse move = ReadOrFail<PlayerNextMoveResponse>(kMove);
    // "activeCards" is read but never written.
    ASSERT_TRUE(move.activeCards);
    // The checked at() throws when the list is empty, so a card that was not read fails the test
    // instead of reading past the end.
    EXPECT_EQ("card_trickster_1", move.activeCards->at(0)->cardId);
    EXPECT_EQ("m-1288", move.ID);
    EXPECT_TRUE(move.CP);
    EXPECT_EQ(250, move.extraLandIncome->sc);
    EXPECT_EQ(std::vector<int32_t>{2}, move.bossAttack->housesDestroyed);

    std::string expected(kMove);
    // The piece includes its trailing comma, so the text stays valid JSON once it is cut out. It
    // has to match kMove character for character. The deck has an "activeCards" of its own, but
    // that one is null, so this longer piece can match just the outer list.
    const std::string active =
        R"("activeCards":[{"cardId":"card_trickster_1","turns":1,"cardType":"trickster","params":["bank_1"]}],)";
    // If the piece were no longer found, erase would get npos and throw, so a change to kMove that
    // is not repeated here shows up at once. The deck's own "activeCards":null stays in the
    // expected text, since the deck does write that member.
    expected.erase(expected.find(active), active.size());
    EXPECT_EQ(expected, Engine::Json::Write(move));

    // Each switch leaves its member out; the switches themselves never travel.
    move.Serialize_Business = false;
    // The switches act on writing and leave the loaded values in place; the board tasks read from
    // kMove are still in the record, yet missing from the text.
    move.Serialize_boardTasks = false;
    move.Serialize_raidResult = false;
    move.Serialize_deck = false;
    const std::string text = Engine::Json::Write(move);
    // The closing quote matters: "businesses" with both quotes does not match
    // "businessesDestroyed", which stays in the boss attack. "activeCards" can be expected to be
    // gone altogether because the deck, which has a member of that name, is switched off too.
    // "Serialize_" has no quotes so that it catches any switch by its prefix.
    for (std::string_view key : {"\"businesses\"", "\"boardTasks\"", "\"raidResult\"", "\"deck\"", "\"activeCards\"", "Serialize_"})
        EXPECT_EQ(std::string::npos, text.find(key)) << key;
    // Being switched off differs from being null: "bank" and "pubRewards" hold nothing, yet they
    // are still written as null.
    EXPECT_EQ(
        R"({"turn":1288,"diceAmount":22,"rolls":[3,4],"playerAtTile":24,"currencies":{"sc":185250,"hc":312},"nextDiceAt":"2024-05-14T09:42:31.5120000Z","serverTime":"2024-05-14T09:38:02.0010000Z","clubCard":"","unlockedTiles":[0,1,24],"gachaPackId":"","extraLandIncome":{"sc":250,"hc":0},"bank":null,"bossAttack":{"housesDestroyed":[2],"businessesDestroyed":[]},"pubRewards":null,"ID":"m-1288","CP":true})",
        text);
    // A switch in the text is not read.
    EXPECT_TRUE(ReadOrFail<PlayerNextMoveResponse>(R"({"Serialize_deck":false})").Serialize_deck);
}

// Each pair holds the text to read and the text expected when the record is written again. Equal
// texts check names and order; where the first is shorter, the second also shows what members
// missing from the input become.
TEST(Answers, DeclaredNames) {
    ExpectEchoes<UpgradeHousingResponse>({
        {R"({"upgradedHouse":{"houseIndex":1,"level":4,"status":0,"taken":false},"currencies":{"sc":5,"hc":1},"boardTasks":null,"ID":"x","CP":false})",
         R"({"upgradedHouse":{"houseIndex":1,"level":4,"status":0,"taken":false},"currencies":{"sc":5,"hc":1},"boardTasks":null,"ID":"x","CP":false})"},
    });
    ExpectEchoes<RepairHouseResponse>({
        {R"({"repairedHouse":{"houseIndex":3,"level":4,"status":0,"taken":false},"currencies":{"sc":5,"hc":1}})",
         R"({"repairedHouse":{"houseIndex":3,"level":4,"status":0,"taken":false},"currencies":{"sc":5,"hc":1}})"},
    });
    // The missing "lastAttackTurn" comes back as 0 in its fixed place between level and status.
    // The missing "defenseTeam" isn't written at all, unlike the currencies, which appear as null.
    ExpectEchoes<RepairBusinessResponse>({
        {R"({"repairedBusiness":{"businessIndex":2,"level":3,"status":0,"taken":false},"currencies":null})",
         R"({"repairedBusiness":{"businessIndex":2,"level":3,"lastAttackTurn":0,"status":0,"taken":false},"currencies":null})"},
    });
    // An empty "defenseTeam" is written as an empty list, so the record keeps it apart from the
    // missing one in the case before. Currencies and board tasks that were not sent are written as
    // null.
    ExpectEchoes<UpgradeBusinessResponse>({
        {R"({"upgradedBusiness":{"businessIndex":2,"level":4,"defenseTeam":[]}})",
         R"({"upgradedBusiness":{"businessIndex":2,"level":4,"defenseTeam":[],"lastAttackTurn":0,"status":0,"taken":false},"currencies":null,"boardTasks":null})"},
    });
    // A partly filled bank is completed on writing: the missing numbers become 0 and the missing
    // time becomes null, each at its declared position and not at the end.
    ExpectEchoes<RepairSegmentResponse>({
        {R"({"bank":{"level":3,"brokenSegments":0},"currencies":{"sc":1,"hc":2}})",
         R"({"bank":{"level":3,"filledSegments":0,"brokenSegments":0,"lastAttackTurn":0,"fillSegmentAt":null,"status":0,"trickster":0},"currencies":{"sc":1,"hc":2}})"},
    });
    // The progression is a fractional number, so a whole value keeps its decimal: 50.0 must not
    // come back as 50.
    ExpectEchoes<TaskRewardResponse>({
        {R"({"currencies":{"sc":9,"hc":0},"boardTasks":{"overallProgression":50.0,"taskLayersProgression":null},"diceAmount":30,"ID":"t","CP":true})",
         R"({"currencies":{"sc":9,"hc":0},"boardTasks":{"overallProgression":50.0,"taskLayersProgression":null},"diceAmount":30,"ID":"t","CP":true})"},
    });
    // An empty list and a null one must both survive the round trip unchanged; here the houses are
    // empty and the businesses null.
    ExpectEchoes<RepairAllResponse>({
        {R"({"repairedHousing":[],"repairedBusinesses":null,"repairedBank":null,"currencies":{"sc":1,"hc":0}})",
         R"({"repairedHousing":[],"repairedBusinesses":null,"repairedBank":null,"currencies":{"sc":1,"hc":0}})"},
    });
    ExpectEchoes<UserIdResponse>({{R"({"id":"pu_1","segments":["seg_a"]})", R"({"id":"pu_1","segments":["seg_a"]})"}});
    // Absent texts are written as null and an absent flag as false, so the written profile lists
    // members that the input left out.
    ExpectEchoes<PlayerProfileResponse>({
        {R"({"avatar":"a","level":2})",
         R"({"avatar":"a","title1":null,"title2":null,"title3":null,"pictureUri":null,"socialName":null,"displaySocialData":false,"level":2})"},
    });
}

TEST(Answers, CapoUpgradeSwitch) {
    const std::string_view text =
        R"({"upgradedCapo":{"id":"capo_a","level":4,"energy":4,"nextEnergyChargeAt":"","shards":0},"currencies":{"sc":10,"hc":0},"boardTasks":{"overallProgression":1.5,"taskLayersProgression":null},"ID":null,"CP":false})";
    // The field names in code differ from those in the text: CapoState travels as "upgradedCapo"
    // and its CapoID as "id". Renaming a field is harmless as long as its declared JSON name
    // stays.
    UpgradeCapoResponse answer = ReadOrFail<UpgradeCapoResponse>(text);
    EXPECT_EQ("capo_a", answer.CapoState->CapoID);
    EXPECT_EQ(text, Engine::Json::Write(answer));
    // The answer was read with board tasks in it, so their absence below comes from the switch and
    // not from missing data. The null ID next to them is still written.
    answer.Serialize_boardTasks = false;
    EXPECT_EQ(
        R"({"upgradedCapo":{"id":"capo_a","level":4,"energy":4,"nextEnergyChargeAt":"","shards":0},"currencies":{"sc":10,"hc":0},"ID":null,"CP":false})",
        Engine::Json::Write(answer));
}

TEST(Answers, StoreEventAdAndExtraFeatureAnswers) {
    ExpectEchoes<PurchaseChestResponse>({
        {R"({"shards":[{"amount":3,"capoId":"capo_a"}],"currencies":{"sc":0,"hc":250},"boardTasks":null})",
         R"({"shards":[{"amount":3,"capoId":"capo_a"}],"currencies":{"sc":0,"hc":250},"boardTasks":null})"},
    });
    ExpectEchoes<PurchaseFromRosterResponse>({
        {R"({"rotation":7,"purchased":{"capoId":"capo_a","cost":120,"purchasedAmount":2},"currencies":{"sc":1,"hc":2}})",
         R"({"rotation":7,"purchased":{"capoId":"capo_a","cost":120,"purchasedAmount":2},"currencies":{"sc":1,"hc":2}})"},
    });
    // Entries under "events" are written without "lateRewards", while those under
    // "eventsWithLateRewards" end with it. A null "rewardBrackets" or "premiumRewardsCollected"
    // stays in the text as null.
    ExpectEchoes<EventsResponse>({
        {R"({"events":[{"id":"ev_1","season":2,"template":"tpl_heist","theme":"th_gold","startDate":"2024-05-01T00:00:00Z","endDate":"2024-05-20T00:00:00Z","status":"active","rewardBrackets":[{"id":1,"levelRange":[0,5],"milestones":[{"id":10,"score":500,"rewards":[{"type":"dice","subType":"","amount":10.0}],"premiumRewards":[]}]}]}],"playerEvents":[{"id":"ev_1","userId":"u_1","premium":false,"score":740,"bracketId":1,"rewardsCollected":[10],"premiumRewardsCollected":null}],"eventsWithLateRewards":[{"id":"ev_0","season":1,"template":"tpl_old","theme":"","startDate":"","endDate":"","status":"done","rewardBrackets":null,"lateRewards":[{"type":"currency","subType":"sc","amount":500.0}]}],"serverTime":"2024-05-14T09:37:31Z","boardTasks":null})",
         R"({"events":[{"id":"ev_1","season":2,"template":"tpl_heist","theme":"th_gold","startDate":"2024-05-01T00:00:00Z","endDate":"2024-05-20T00:00:00Z","status":"active","rewardBrackets":[{"id":1,"levelRange":[0,5],"milestones":[{"id":10,"score":500,"rewards":[{"type":"dice","subType":"","amount":10.0}],"premiumRewards":[]}]}]}],"playerEvents":[{"id":"ev_1","userId":"u_1","premium":false,"score":740,"bracketId":1,"rewardsCollected":[10],"premiumRewardsCollected":null}],"eventsWithLateRewards":[{"id":"ev_0","season":1,"template":"tpl_old","theme":"","startDate":"","endDate":"","status":"done","rewardBrackets":null,"lateRewards":[{"type":"currency","subType":"sc","amount":500.0}]}],"serverTime":"2024-05-14T09:37:31Z","boardTasks":null})"},
    });
    ExpectEchoes<AdRewardResponse>({
        {R"({"serverTime":"t","rewards":[],"playerAdControl":{"adControlId":"board_dice","dailyAmountUsed":2,"resetDateTime":"r","stock":3,"nextAvailableOn":"n"},"boardTasks":null})",
         R"({"serverTime":"t","rewards":[],"playerAdControl":{"adControlId":"board_dice","dailyAmountUsed":2,"resetDateTime":"r","stock":3,"nextAvailableOn":"n"},"boardTasks":null})"},
    });
    // The server time, currencies and feature record come first, and the member particular to this
    // answer follows them.
    ExpectEchoes<ExtraFeatureReviveCapoResponse>({
        {R"({"serverTime":"t","currencies":{"sc":0,"hc":40},"playerExtraFeature":{"id":"reviveCapo","dailyAmountUsed":1,"resetDateTime":"r","stock":0,"nextAvailableOn":""},"capoEnergy":4})",
         R"({"serverTime":"t","currencies":{"sc":0,"hc":40},"playerExtraFeature":{"id":"reviveCapo","dailyAmountUsed":1,"resetDateTime":"r","stock":0,"nextAvailableOn":""},"capoEnergy":4})"},
    });
    // With just the card given, the three leading members are still written, as null and ahead of
    // it.
    ExpectEchoes<ExtraFeatureRerollCardResponse>({{R"({"cardId":"card_b"})", R"({"serverTime":null,"currencies":null,"playerExtraFeature":null,"cardId":"card_b"})"}});
    ExpectEchoes<ExtraFeatureCombatBoostResponse>({
        {R"({"nextCombatBoost":{"stat":"atk","amount":15,"turns":3}})",
         R"({"serverTime":null,"currencies":null,"playerExtraFeature":null,"nextCombatBoost":{"stat":"atk","amount":15,"turns":3}})"},
    });
}

TEST(Answers, BattleAndRaidAnswers) {
    // In the first case the turn has no shots or skills, so both shooting lists and the skills are
    // added as null after the teams. The second case gives all three, and its empty
    // "defenseShooting" has to stay an empty list.
    ExpectEchoes<CombatResponse>({
        {R"({"combatResult":1,"capos":[{"id":"capo_a","level":3,"energy":1,"nextEnergyChargeAt":"x","shards":0}],"combatTurns":[{"turn":1,"defenseTeam":[{"capoId":"npc","curHp":0,"maxHp":120,"maxAtk":30,"mods":null}],"attackTeam":[{"capoId":"capo_a","curHp":80,"maxHp":100,"maxAtk":40,"mods":[{"stat":"atk","turns":2,"amount":15}]}]}],"boardTasks":null,"currencies":{"sc":1,"hc":0}})",
         R"({"combatResult":1,"capos":[{"id":"capo_a","level":3,"energy":1,"nextEnergyChargeAt":"x","shards":0}],"combatTurns":[{"turn":1,"defenseTeam":[{"capoId":"npc","curHp":0,"maxHp":120,"maxAtk":30,"mods":null}],"attackTeam":[{"capoId":"capo_a","curHp":80,"maxHp":100,"maxAtk":40,"mods":[{"stat":"atk","turns":2,"amount":15}]}],"attackShooting":null,"defenseShooting":null,"skills":null}],"boardTasks":null,"currencies":{"sc":1,"hc":0}})"},
        {R"({"combatResult":0,"capos":null,"combatTurns":[{"turn":2,"defenseTeam":null,"attackTeam":null,"attackShooting":[{"capoId":"a","target":"n","dmg":30}],"defenseShooting":[],"skills":[{"capoId":"a","skillId":"sk1","activated":true,"cooldown":3,"order":1,"team":"attack","targetTeam":"defense","effects":[{"capoId":"n","type":"damage","turns":0,"amount":40}]}]}],"boardTasks":null,"currencies":null})",
         R"({"combatResult":0,"capos":null,"combatTurns":[{"turn":2,"defenseTeam":null,"attackTeam":null,"attackShooting":[{"capoId":"a","target":"n","dmg":30}],"defenseShooting":[],"skills":[{"capoId":"a","skillId":"sk1","activated":true,"cooldown":3,"order":1,"team":"attack","targetTeam":"defense","effects":[{"capoId":"n","type":"damage","turns":0,"amount":40}]}]}],"boardTasks":null,"currencies":null})"},
    });
    // The defender's key is read as "id" but written as "capoId", so here the two texts differ on
    // purpose. The raid state further down supplies its gate defender with "capoId", the spelling
    // that is written.
    ExpectEchoes<SetDefenseResponse>({
        {R"({"bankDefense":[{"id":"capo_a","level":2,"position":{"x":0,"y":0}}],"gateDefense":[]})",
         R"({"bankDefense":[{"capoId":"capo_a","level":2,"position":{"x":0,"y":0}}],"gateDefense":[]})"},
    });
    // The end-of-raid data spells its capo key with a lower-case c, the end-raid answer with an upper-case one.
    const auto end = ReadOrFail<RaidEndResponse>(R"({"gameStateCapos":[{"id":"capo_a","energy":2}],"gameStateCurrencies":{"sc":5,"hc":1}})");
    EXPECT_EQ(2, end.gameStateCapos->at(0)->Energy);
    const auto data = ReadOrFail<EndRaidData>(R"({"gameStatecapos":[{"id":"capo_a","energy":3}],"rewards":[]})");
    EXPECT_EQ(3, data.gameStatecapos->at(0)->Energy);
    // The lower-case spelling is kept on writing as well. The capo came with just an id and an
    // energy, so its level and shards are filled with 0 and its charge time with null.
    EXPECT_EQ(R"({"raidResult":null,"boardTasks":null,"gameStateCurrencies":null,"gameStatecapos":[{"id":"capo_a","level":0,"energy":3,"nextEnergyChargeAt":null,"shards":0}],"rewards":[],"playerEvent":null})",
              Engine::Json::Write(data));
    const auto move = ReadOrFail<RaidMoveResponse>(
        R"({"turn":4,"rolls":[6,1],"playerAtTile":9,"currencies":{"sc":10,"hc":0},"extraLandIncome":{"sc":100,"hc":2},"endRaid":{"rewards":[]},"housesDestroyed":[1],"businessesTaken":[]})");
    // This answer nests the end-of-raid data, and a partial object with nothing but an empty
    // reward list is enough for endRaid to be present.
    EXPECT_EQ(2, move.extraLandIncome->hc);
    ASSERT_TRUE(move.endRaid);
    const auto raid = ReadOrFail<RaidStateResponse>(
        R"({"boardId":"board_07","playerAtTile":3,"gateDefense":[{"capoId":"g","level":2,"position":{"x":1,"y":0}}],"gateDefeated":false,"lapEnded":true,"capos":[{"id":"capo_a","level":2,"energy":3,"energySpent":1,"dead":false}],"rewards":[{"type":"currency","subType":"sc","amount":2000.0}]})");
    EXPECT_EQ("board_07", raid.boardId);
    EXPECT_TRUE(raid.lapEnded);
    EXPECT_EQ(1, raid.capos->at(0)->EnergySpent);
    // The amount arrives as the fractional number 2000.0, and IntAmount gives it as a whole
    // number.
    EXPECT_EQ(2000, raid.rewards->at(0)->IntAmount());
    const auto lobby = ReadOrFail<RaidLobbyState>(
        R"({"random":[{"userId":"u_9","level":2,"profile":{"avatar":"a"},"gateDefense":[{"capoId":"c","level":3,"atk":44}],"timeRegistered":"t","bankScReward":12000,"bankScGachaPack":"gp"}],"vendetta":null})");
    EXPECT_EQ(44, lobby.random->at(0)->gateDefense->at(0)->atk);
    // A null list reads as no list at all, which callers have to tell apart from an empty one.
    EXPECT_EQ(std::nullopt, lobby.vendetta);
}

// A value that does not fit its member makes the whole answer unreadable, however deep it sits.
TEST(Answers, MismatchMakesTheWholeAnswerUnreadable) {
    // Each text has one fault, so a failure points to a single rule. 2147483648 is one more than a
    // 32-bit signed integer can hold, and 12.5 has a fraction. A status has to be a number, not a
    // name such as "Lost". Null currencies are accepted elsewhere, but a null "sc" inside them is
    // not, because that member is a plain number. The position case puts its wrong value several
    // levels down, and the last entries are malformed or have the wrong outermost shape.
    const std::string_view cases[] = {
        R"({"turn":null})",
        R"({"turn":"12"})",
        R"({"turn":12.5})",
        R"({"turn":2147483648})",
        R"({"diceAmount":true})",
        R"({"rolls":[1,"2"]})",
        R"({"rolls":{}})",
        R"({"currencies":{"sc":null}})",
        R"({"currencies":[]})",
        R"({"businesses":[{"status":"Lost"}]})",
        R"({"businesses":[{"defenseTeam":[{"position":{"x":"1"}}]}]})",
        R"({"deck":{"cards":[[]]}})",
        R"({"CP":"true"})",
        R"({"clubCard":{}})",
        R"({"turn":1,)",
        R"([])",
        R"()",
    };
    // The text is printed on failure because the loop gives no other hint as to which case was
    // accepted.
    for (const auto text : cases) EXPECT_TRUE(Unreadable<PlayerNextMoveResponse>(text)) << text;
    // The same strictness holds for other records: a number in quotes doesn't fit a fractional
    // member, and null fits neither the last combat result nor a reward's amount.
    EXPECT_TRUE(Unreadable<GameStateResponse>(R"({"boardTasks":{"overallProgression":"45"}})"));
    EXPECT_TRUE(Unreadable<GameStateResponse>(R"({"lastCombatResult":null})"));
    EXPECT_TRUE(Unreadable<RewardData>(R"({"amount":null})"));
    // Still readable: integral numbers in any notation, unknown members, nulls into nullable members, and
    // numbers into text members (their JSON spelling).
    EXPECT_FALSE(Unreadable<PlayerNextMoveResponse>(R"({"turn":12.0,"unknown":{"a":[1]},"clubCard":null,"rolls":null})"));
    // The number becomes the text "5", whereas the object given for the same member in the list
    // above is refused.
    EXPECT_EQ("5", ModelTest::ReadOrFail<PlayerNextMoveResponse>(R"({"clubCard":5})").clubCard);
}
