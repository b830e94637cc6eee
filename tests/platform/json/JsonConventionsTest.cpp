// Text -> record -> text for each convention of the protocol's JSON.

#include "tests/platform/json/JsonTestRecords.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace JsonTest;
namespace Json = Engine::Json;

namespace {

// The text a record read from `text` writes, or the read's failure.
template <class T>
std::string Echo(std::string_view text) {
    // Starts from the record's own defaults, so the echo shows what a member looks like when its
    // key is absent.
    T record{};
    std::string error;
    // This text can't equal any expected JSON, so a failed read shows up in the comparison
    // together with its reason.
    if (!Json::Read(text, record, &error)) return "unreadable: " + error;
    return Json::Write(record);
}

// The views refer to string literals, which live as long as the program.
struct Case {
    std::string_view in;
    std::string_view out;
};

template <class T>
void ExpectEchoes(std::initializer_list<Case> cases) {
    // The comparison is exact, so member order, spacing and the spelling of numbers are checked
    // along with the values. The input is added to the message because all cases share this line.
    for (const Case& c : cases) EXPECT_EQ(c.out, Echo<T>(c.in)) << "read from " << c.in;
}

}  // namespace

// The output is compact and lists both members even if the input named neither. The last case
// holds the limits of a signed 32-bit integer, which must pass unchanged.
TEST(JsonConventions, NamesOrderDefaultsAndUnknownMembers) {
    ExpectEchoes<Wallet>({
        {R"({"sc":10,"hc":5})", R"({"sc":10,"hc":5})"},
        {R"({"hc":5,"sc":10})", R"({"sc":10,"hc":5})"},               // written in declaration order
        {R"({"hc":5})", R"({"sc":0,"hc":5})"},                        // absent keeps the default
        {R"({})", R"({"sc":0,"hc":0})"},
        {R"({"SC":10,"Hc":5})", R"({"sc":10,"hc":5})"},               // case-insensitive match
        {R"({"SoftCurrency":10})", R"({"sc":0,"hc":0})"},             // the field name is not a JSON name here
        {R"({"sc":1,"other":{"deep":[1,{"x":null}]},"hc":2})", R"({"sc":1,"hc":2})"},  // unknown ignored
        {" \n{ \"sc\" : 3 }\t\n", R"({"sc":3,"hc":0})"},
        {R"({"sc":10.0,"hc":2e1})", R"({"sc":10,"hc":20})"},          // integral numbers in any notation
        {R"({"sc":-2147483648,"hc":2147483647})", R"({"sc":-2147483648,"hc":2147483647})"},
    });
}

// The two members differ only in case. An exact name is looked for first, so the order of the keys
// doesn't matter; "Id" matches neither exactly and falls back to the first member, which leaves
// the other at its default.
TEST(JsonConventions, ExactNameWinsOverCaseInsensitiveMatch) {
    ExpectEchoes<Twins>({
        {R"({"ID":"upper","id":"lower"})", R"({"id":"lower","ID":"upper"})"},
        {R"({"id":"lower","ID":"upper"})", R"({"id":"lower","ID":"upper"})"},
        {R"({"Id":"mixed"})", R"({"id":"mixed","ID":""})"},  // no exact match: the first member matching by case
    });
}

// "id" and "capoId" feed the same member, but only "capoId" is written. When both are present the
// later one overwrites: capoId "a" followed by id "b" gives "b".
TEST(JsonConventions, AliasIsReadOnlyAndTheLaterKeyWins) {
    ExpectEchoes<Guardian>({
        {R"({"id":"capo_a","level":3})", R"({"capoId":"capo_a","level":3,"position":null})"},
        {R"({"capoId":"a","id":"b"})", R"({"capoId":"b","level":0,"position":null})"},
        {R"({"id":"b","capoId":"a"})", R"({"capoId":"a","level":0,"position":null})"},
        {R"({"ID":"c"})", R"({"capoId":"c","level":0,"position":null})"},  // aliases match without case too
        {R"({"position":{"x":2,"y":1}})", R"({"capoId":null,"level":0,"position":{"x":2,"y":1}})"},
    });
}

// A member that can be absent tells null from an empty value. An empty object still creates the
// record, so position becomes one with x and y at 0 instead of null.
TEST(JsonConventions, AbsentIsNotEmpty) {
    ExpectEchoes<Guardian>({
        {R"({})", R"({"capoId":null,"level":0,"position":null})"},
        {R"({"capoId":null,"position":null})", R"({"capoId":null,"level":0,"position":null})"},
        {R"({"capoId":""})", R"({"capoId":"","level":0,"position":null})"},
        {R"({"position":{}})", R"({"capoId":null,"level":0,"position":{"x":0,"y":0}})"},
    });
    // The same holds for lists: [] stays an empty list, null stays null, and a missing key is
    // written as null.
    ExpectEchoes<MoveAnswer>({
        {R"({"rolls":[]})", R"({"turn":0,"rolls":[],"businesses":null,"ID":null,"CP":false})"},
        {R"({"rolls":null})", R"({"turn":0,"rolls":null,"businesses":null,"ID":null,"CP":false})"},
        {R"({"rolls":[3,4]})", R"({"turn":0,"rolls":[3,4],"businesses":null,"ID":null,"CP":false})"},
    });
    // Text, lists and records that cannot be absent read null as empty.
    ExpectEchoes<Package>({
        {R"({"x-game-version":null,"raidExtraLapHcCost":null,"Names":null,"Spot":null})",
         R"({"raidExtraLapAdAmount ":0,"x-game-version":"","raidExtraLapHcCost":[],"Names":{},"Counts":{},)"
         R"("Spot":{"x":0,"y":0},"Discount":0.0,"Ratio":0.0,"Big":0,"Huge":0,"Tiny":0,"Kind":0,"Extra":null,)"
         R"("Maybe":null,"Bonus":null,"Flags":[]})"},
    });
}

// defenseTeam and attackerProfile are left out of the output when absent, yet an empty list is
// still written. A null inside the list is an element of its own and keeps its place.
TEST(JsonConventions, OmittedWhenNullAndNullKeepsTheValue) {
    ExpectEchoes<Building>({
        {R"({"businessIndex":2,"level":1})", R"({"businessIndex":2,"level":1,"status":0,"taken":false})"},
        {R"({"defenseTeam":null,"attackerProfile":null})", R"({"businessIndex":0,"level":0,"status":0,"taken":false})"},
        {R"({"defenseTeam":[],"attackerProfile":{"avatar":"a1","level":4}})",
         R"({"businessIndex":0,"level":0,"defenseTeam":[],"status":0,"attackerProfile":{"avatar":"a1","level":4},"taken":false})"},
        {R"({"defenseTeam":[null,{"id":"g","level":2,"position":{"x":1,"y":0}}]})",
         R"({"businessIndex":0,"level":0,"defenseTeam":[null,{"capoId":"g","level":2,"position":{"x":1,"y":0}}],"status":0,"taken":false})"},
    });

    // A null leaves these members as they were; a plain optional becomes absent.
    Keeper keeper;
    // Nothing has set the record before this read, so the 7 and 3 expected below are its initial
    // values.
    ASSERT_TRUE(Json::Read(R"({"bonus":null,"lives":null,"plain":null})", keeper));
    EXPECT_EQ(std::optional<int32_t>(7), keeper.bonus);
    EXPECT_EQ(3, keeper.lives);
    EXPECT_EQ(std::nullopt, keeper.plain);
    // Only null is skipped: a real value replaces the old one in all three members.
    ASSERT_TRUE(Json::Read(R"({"bonus":1,"lives":2,"plain":3})", keeper));
    EXPECT_EQ(R"({"bonus":1,"lives":2,"plain":3})", Json::Write(keeper));
}

TEST(JsonConventions, TextMembersTakeNumbersAndBooleansAsTheirSpelling) {
    ExpectEchoes<Tile>({
        {R"({"skin":"2024-06-01T10:00:00Z"})", R"({"id":0,"skin":"2024-06-01T10:00:00Z"})"},  // text unchanged
        {R"({"skin":5})", R"({"id":0,"skin":"5"})"},
        {R"({"skin":-9223372036854775808})", R"({"id":0,"skin":"-9223372036854775808"})"},
        {R"({"skin":18446744073709551615})", R"({"id":0,"skin":"18446744073709551615"})"},
        {R"({"skin":2.50})", R"({"id":0,"skin":"2.5"})"},
        {R"({"skin":true})", R"({"id":0,"skin":"true"})"},
    });
}

TEST(JsonConventions, ClientOnlyMembersAreNeitherReadNorWritten) {
    Building building;
    // The keys name real fields, but they are treated like unknown ones: the read succeeds and the
    // fields keep their defaults.
    ASSERT_TRUE(Json::Read(R"({"TileIndex":5,"UID":"Business1_b","level":2})", building));
    EXPECT_EQ(-1, building.TileIndex);
    EXPECT_EQ("", building.UID);
    // Values other than the defaults show that the members are left out always and not just when
    // unset.
    building.TileIndex = 9;
    building.UID = "Business3_b";
    EXPECT_EQ(R"({"businessIndex":0,"level":2,"status":0,"taken":false})", Json::Write(building));
}

TEST(JsonConventions, SwitchedAndNeverWrittenMembers) {
    MoveAnswer answer;
    ASSERT_TRUE(Json::Read(R"({"turn":4,"businesses":[{"businessIndex":1}],"activeCards":["c1"],"Serialize_Business":false})",
                           answer));
    ASSERT_TRUE(answer.activeCards.has_value());                // read although never written
    EXPECT_EQ(std::vector<std::string>{"c1"}, *answer.activeCards);
    // The text says false, so true can only be the record's own default.
    EXPECT_TRUE(answer.Serialize_Business);                     // client-side switch not read
    EXPECT_EQ(R"({"turn":4,"rolls":null,"businesses":[{"businessIndex":1,"level":0,"status":0,"taken":false}],"ID":null,"CP":false})",
              Json::Write(answer));
    // The switch decides about businesses when writing: the key disappears altogether, not even as
    // null, although the list still has its entry. ID stays in the output as null because it has
    // no such rule.
    answer.Serialize_Business = false;
    EXPECT_EQ(R"({"turn":4,"rolls":null,"ID":null,"CP":false})", Json::Write(answer));
}

// A number, a declared name in any case and a number in quotes are all accepted, while the output
// is the number each time. A value without a declared name is kept, so 7 survives the round trip.
TEST(JsonConventions, EnumerationsReadNumbersNamesAndNumbersInText) {
    ExpectEchoes<Building>({
        {R"({"status":1})", R"({"businessIndex":0,"level":0,"status":1,"taken":false})"},
        {R"({"status":"Broken"})", R"({"businessIndex":0,"level":0,"status":1,"taken":false})"},
        {R"({"status":"broken"})", R"({"businessIndex":0,"level":0,"status":1,"taken":false})"},
        {R"({"status":"1"})", R"({"businessIndex":0,"level":0,"status":1,"taken":false})"},
        {R"({"status":"NotOwned"})", R"({"businessIndex":0,"level":0,"status":2,"taken":false})"},
        {R"({"status":2.0})", R"({"businessIndex":0,"level":0,"status":2,"taken":false})"},
        {R"({"status":7})", R"({"businessIndex":0,"level":0,"status":7,"taken":false})"},  // undeclared values travel
    });
    // A name stands for its declared value, here 200, and not for its position in the enumeration.
    ExpectEchoes<Package>({
        {R"({"Kind":"some"})",
         R"({"raidExtraLapAdAmount ":0,"x-game-version":"","raidExtraLapHcCost":[],"Names":{},"Counts":{},)"
         R"("Spot":{"x":0,"y":0},"Discount":0.0,"Ratio":0.0,"Big":0,"Huge":0,"Tiny":0,"Kind":200,"Extra":null,)"
         R"("Maybe":null,"Bonus":null,"Flags":[]})"},
    });
}

TEST(JsonConventions, NamesWithBlanksAndHyphensMatchExactly) {
    Package package;
    ASSERT_TRUE(Json::Read(R"({"raidExtraLapAdAmount ":4,"x-game-version":"1.2.0","raidExtraLapHcCost":[10,20]})", package));
    EXPECT_EQ(4, package.RaidExtraLapAdAmount);
    EXPECT_EQ("1.2.0", package.Version);
    EXPECT_EQ((std::vector<int32_t>{10, 20}), package.Costs);

    // Without the trailing blank the key is another name.
    Package other;
    // Case is still ignored for the hyphenated name, but the blank belongs to the name. The first
    // key is therefore unknown and skipped without failing the read.
    ASSERT_TRUE(Json::Read(R"({"raidExtraLapAdAmount":4,"X-Game-Version":"2"})", other));
    EXPECT_EQ(0, other.RaidExtraLapAdAmount);
    EXPECT_EQ("2", other.Version);
    // Looks for a fragment only, since the whole record writes many more members.
    EXPECT_NE(std::string::npos, Json::Write(package).find(R"("raidExtraLapAdAmount ":4,"x-game-version":"1.2.0")"));
}

TEST(JsonConventions, EveryShapeRoundTrips) {
    // The text is already in declaration order with sorted map keys, so it must come back byte for
    // byte. Several values sit at a limit: 9007199254740993 is 2^53 + 1, which a double would
    // round, 0.30000000000000004 needs all 17 digits, and Big and Huge are the signed 64-bit
    // minimum and the unsigned maximum.
    const std::string text =
        R"({"raidExtraLapAdAmount ":1,"x-game-version":"v","raidExtraLapHcCost":[1,2,3],"Names":{"a":"1","b":"2"},)"
        R"("Counts":{"k":9007199254740993},"Spot":{"x":3,"y":-1},"Discount":0.1,"Ratio":0.30000000000000004,)"
        R"("Big":-9223372036854775808,"Huge":18446744073709551615,"Tiny":-128,"Kind":200,)"
        R"("Extra":{"any":[1,"two",null,true,{"n":1.5}]},"Maybe":0,"Bonus":{"sc":1,"hc":2},"Flags":[true,false]})";
    EXPECT_EQ(text, Echo<Package>(text));

    // Maps keep no order of the text: std::map writes its keys sorted.
    EXPECT_NE(std::string::npos, Echo<Package>(R"({"Names":{"b":"2","a":"1"}})").find(R"("Names":{"a":"1","b":"2"})"));
}

TEST(JsonConventions, DerivedRecordsWriteBaseMembersFirst) {
    // The text names activationMinLevel first, but the output starts with the inherited position
    // and leader.
    ExpectEchoes<DefenseSlotData>({
        {R"({"activationMinLevel":3,"leader":true,"position":{"x":1,"y":2}})",
         R"({"position":{"x":1,"y":2},"leader":true,"activationMinLevel":3})"},
    });
    ExpectEchoes<AttackSlotData>({{R"({"position":{"x":4,"y":0}})", R"({"position":{"x":4,"y":0},"leader":false})"}});
    // A derived record's rule may rename an inherited member; the base keeps its own name.
    ExpectEchoes<RenamedSlot>({{R"({"isLeader":true,"order":2})", R"({"position":{"x":0,"y":0},"isLeader":true,"order":2})"}});
    // For the base record "isLeader" is an unknown key and is ignored, so leader keeps the false
    // given under its own name.
    ExpectEchoes<SlotData>({{R"({"isLeader":true,"leader":false})", R"({"position":{"x":0,"y":0},"leader":false})"}});
}

TEST(JsonConventions, TopLevelArraysNullsAndTrees) {
    // A record without any JSON members accepts every key as unknown and still writes an object,
    // not null.
    ExpectEchoes<Marker>({{R"({"any":1})", "{}"}, {"{}", "{}"}});

    std::vector<Wallet> wallets;
    ASSERT_TRUE(Json::Read(R"([{"sc":1},{"hc":2}])", wallets));
    ASSERT_EQ(2u, wallets.size());
    // Each element starts from its own defaults: the second doesn't inherit sc 1 from the first.
    EXPECT_EQ(R"([{"sc":1,"hc":0},{"sc":0,"hc":2}])", Json::Write(wallets));

    // A null text reads as an absent record.
    auto wallet = std::make_shared<Wallet>();
    ASSERT_TRUE(Json::Read("null", wallet));
    EXPECT_EQ(nullptr, wallet);

    // The record contains a list of its own type, so reading and writing recurse. A leaf without
    // "children" is written with an empty list, because this list can't be absent.
    ExpectEchoes<Node>({
        {R"({"name":"root","children":[{"name":"a","children":[{"name":"a1"}]},{"name":"b"}]})",
         R"({"name":"root","children":[{"name":"a","children":[{"name":"a1","children":[]}]},{"name":"b","children":[]}]})"},
    });
}
