// The vocabulary of the data model: values in order, names, and the two conversions.

#include "src/core/model/Enums.h"

#include <gtest/gtest.h>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "src/core/model/PlayerStateRecords.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;

namespace {

// "name=number,..." of every value in declaration order.
template <class E>
std::string Listing() {
    // Builds the text from the enumeration's Boost.Describe data, so CombatResult gives
    // "Lose=0,Win=1". An enumeration without that description does not compile here.
    std::string text;
    // Each descriptor is a type of its own, so the lambda takes auto and is instantiated once per
    // value.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (!text.empty()) text += ',';
        text += d.name;
        text += '=';
        // The cast is needed because std::to_string has no overload for a scoped enumeration.
        text += std::to_string(static_cast<int>(d.value));
    });
    return text;
}

}  // namespace

// The numbers travel on the wire and the names in texts and paths: each must be exactly as the protocol has them.
TEST(Enums, ValuesAndNamesInOrder) {
    // Comparing whole listings catches a value that was added, removed, renamed, moved or
    // renumbered. Similar enumerations do not share numbers, so never cast between them:
    // strategist is 1 in RoleSlotType but 0 in CapoRoleType, and hc is 1 in PriceType but 2 in
    // StoreItemPriceType.
    const std::pair<std::string, std::string> cases[] = {
        {Listing<TileType>(), "Empty=0,Business=1,Housing=2,HQ=3,MobHit=4,Patrol=5,Pub=6,Raid=7,Club=8,Casino=9,Bank=10"},
        {Listing<OperationalStatus>(), "Operational=0,Broken=1,NotOwned=2"},
        {Listing<OwnedStatus>(), "NPC=0,Owned=1,None=2"},
        {Listing<CombatResult>(), "Lose=0,Win=1"},
        {Listing<TaskLayerStatus>(), "Locked=0,Active=1"},
        {Listing<BossStatus>(), "notready=0,ready=1,survived=2,killed=3"},
        {Listing<RewardTypeIds>(), "currency=0,shard=1,dice=2,card=3,chest=4,deckSlot=5,eventPremium=6,MAX=7"},
        {Listing<CurrenciesIds>(), "sc=0,hc=1,MAX=2"},
        {Listing<RewardDataSource>(), "StorePurchase=0,LandOnPUB=1,AdReward=2,BankRaided=3,EventReward=4,MAX=5"},
        {Listing<CombatContext>(),
         "localCombat=0,localBankCombat=1,localBusinessCombat=2,raidCombat=3,bossCombat=4,raidGateCombat=5,raidBankCombat=6"},
        {Listing<CombatType>(), "RaidCombat=0,BusinessCombat=1,BossCombat=2,MAX=3"},
        {Listing<PlaceType>(), "bank=0,gate=1"},
        {Listing<RaidType>(), "Matchmaking=0,Vendetta=1,Social=2,MAX=3"},
        {Listing<PriceType>(), "ad=0,hc=1,sc=2"},
        {Listing<StoreItemPriceType>(), "iap=0,sc=1,hc=2,MAX=3"},
        {Listing<AdControlIds>(), "storesc_UNUSED=0,diceout=1,store_hc=2,board_hc=3,board_free_card=4,board_dice=5"},
        {Listing<ExtraFeatureTypes>(),
         "moreRaidReward=0,rerollCard=1,reviveCapo=2,fillBankSegment=3,combatBoost=4,earnBankSegmentSc=5,dailyOffer=6"},
        {Listing<GameMode>(), "local=0,raid=1,MAX=2"},
        {Listing<EventsStatus>(), "active=0,done=1,scheduled=2"},
        {Listing<PromiseType>(), "none=0,energy=1,businessCollect=2,adBoardDice=3,bundle=4,events=5,dailyOffer=6"},
        {Listing<TasksIds>(),
         "upgradeHousing=0,collectSc=1,makeDiceRoll=2,completeRaid=3,openCapoChest=4,triggerClubEvent=5,ownedBusiness=6,"
         "collectShard=7,collectHc=8,upgradeCapoLevel=9,upgradeBank=10,unlockBank=11,upgradeBusiness=12,MAX=13"},
        {Listing<TasksGoalTypes>(), "fixed=0,formula=1,MAX=2"},
        {Listing<TaskLayerTriggersIds>(), "boardCreation=0,MAX=1"},
        {Listing<CardType>(), "freemove=0,tilemove=1,trickster=2"},
        {Listing<SlotRequirements>(), "level=0,capoId=1,weaponTag=2,roleTag=3"},
        {Listing<CapoRaritiesIds>(), "none=0,uncommon=1,rare=2,epic=3,MAX=4"},
        {Listing<RewardRarity>(), "common=0,great=1,epic=2"},
        {Listing<RoleSlotType>(), "any=0,strategist=1,fighter=2,assassin=3,spy=4,troublemaker=5,healer=6"},
        {Listing<CapoRoleType>(), "strategist=0,fighter=1,assassin=2,spy=3,troublemaker=4,healer=5"},
        {Listing<CapoWeaponType>(), "none=0,fist=1,pistol=2,knife=3,machineGun=4"},
        {Listing<SkillIndex>(), "role=0,weapon=1"},
        {Listing<SkillType>(), "atkBuff=0,hpBuff=1,atkAndHpBuff=2,debuff=3,shield=4,damage=5,heal=6,revive=7,stun=8"},
        {Listing<SkillModType>(), "atk=0,shield=1,stun=2,hp=3"},
        {Listing<ImprovementIds>(), "bank=0,hqQuality=1,MAX=2"},
        {Listing<BundleTrigger>(), "boardReached=0,dateRange=1"},
    };
    // Guards against a row lost in editing; raise the number together with each new row.
    EXPECT_EQ(35u, std::size(cases));
    for (const auto& [actual, expected] : cases) EXPECT_EQ(expected, actual);
}

// EnumName gives the spelling of the declaration unchanged, so renaming an enumerator also changes
// the texts built from it.
TEST(Enums, NameOfValue) {
    EXPECT_EQ("Broken", EnumName(OperationalStatus::Broken));
    EXPECT_EQ("board_free_card", EnumName(AdControlIds::board_free_card));
    EXPECT_EQ("raid", EnumName(GameMode::raid));  // the "place" of the extra-feature bodies
    EXPECT_EQ("gate", EnumName(PlaceType::gate));
    // A value outside the list (enumerations are int-backed) names itself by its number.
    EXPECT_EQ("42", EnumName(static_cast<TileType>(42)));
    // The number is written with its sign, so negative values work as well.
    EXPECT_EQ("-1", EnumName(static_cast<BossStatus>(-1)));
}

// ParseEnum accepts an exact name or a whole number, and returns an empty optional for the rest,
// so a caller can tell failure from the value 0.
TEST(Enums, ValueOfNameReportsFailure) {
    struct Case {
        std::string_view text;
        std::optional<OperationalStatus> expected;
    };
    // Blanks are allowed around a number (" 2 ") but not around a name ("Broken "). One sign is
    // allowed, two are not. A number needs no matching enumerator, so 7 and -3 are accepted, but
    // 99999999999 exceeds the 32-bit maximum of 2147483647. Lists of names are refused.
    const Case cases[] = {
        {"Broken", OperationalStatus::Broken},
        {"NotOwned", OperationalStatus::NotOwned},
        {"broken", std::nullopt},  // names in text members are compared case-sensitively
        {"BROKEN", std::nullopt},
        {"1", OperationalStatus::Broken},
        {" 2 ", OperationalStatus::NotOwned},
        {"+1", OperationalStatus::Broken},
        {"7", static_cast<OperationalStatus>(7)},  // any number of the underlying type
        {"-3", static_cast<OperationalStatus>(-3)},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"1.5", std::nullopt},
        {"+-1", std::nullopt},
        {"1x", std::nullopt},
        {"Broken ", std::nullopt},
        {"99999999999", std::nullopt},  // beyond 32 bits
        {"Operational,Broken", std::nullopt},
    };
    // Whole optionals are compared, so one line covers both the value and the failure rows; the
    // quotes make blank texts visible in a message.
    for (const auto& c : cases) EXPECT_EQ(c.expected, ParseEnum<OperationalStatus>(c.text)) << "\"" << c.text << "\"";

    EXPECT_EQ(RewardTypeIds::eventPremium, ParseEnum<RewardTypeIds>("eventPremium"));
    // Only the case of one letter differs from the declared "notready", and that is enough to
    // miss.
    EXPECT_EQ(std::nullopt, ParseEnum<BossStatus>("notReady"));
    EXPECT_EQ(TasksIds::upgradeBusiness, ParseEnum<TasksIds>("upgradeBusiness"));
}

// Enumeration-typed members read a number, a name or a number as text, and are written as numbers.
TEST(Enums, TravelAsNumbersAndReadNamesToo) {
    // Each pair is the text read and the text expected when the record is written again. The
    // number 1, the name "Broken" and the text "1" all come back as 1, and members absent from the
    // input are written with their defaults, such as level 0. The result is therefore not always
    // the input text.
    ModelTest::ExpectEchoes<HousingState>({
        {R"({"houseIndex":2,"status":1})", R"({"houseIndex":2,"level":0,"status":1,"taken":false})"},
        {R"({"houseIndex":2,"status":"Broken"})", R"({"houseIndex":2,"level":0,"status":1,"taken":false})"},
        {R"({"houseIndex":2,"status":"1"})", R"({"houseIndex":2,"level":0,"status":1,"taken":false})"},
        {R"({"houseIndex":2,"status":"NotOwned"})", R"({"houseIndex":2,"level":0,"status":2,"taken":false})"},
        {R"({"houseIndex":2,"status":5})", R"({"houseIndex":2,"level":0,"status":5,"taken":false})"},  // out of range is kept
    });
    // A second record type shows that the rule belongs to enumeration members in general and not
    // to one record's reader.
    ModelTest::ExpectEchoes<TaskLayerState>({
        {R"({"status":"Active","layerIndex":1})", R"({"status":1,"layerIndex":1,"taskIndex":0,"goal":0,"progress":0})"},
    });
    // An unknown name makes the whole record unreadable; it does not fall back to the value 0.
    EXPECT_TRUE(ModelTest::Unreadable<HousingState>(R"({"status":"Ruined"})"));
    // Null is refused too, so a sender must leave the member out to get its default.
    EXPECT_TRUE(ModelTest::Unreadable<HousingState>(R"({"status":null})"));
    // A boolean is not taken as the number 1.
    EXPECT_TRUE(ModelTest::Unreadable<HousingState>(R"({"status":true})"));
}
