// The configuration package read from JSON, and the records' own operations.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/model/configs/ConfigsResponse.h"

using namespace DV::Model;

namespace {

// Binary mode hands the bytes on unchanged, so line ends and UTF-8 text reach the parser as
// stored. A file that cannot be opened yields an empty string and no error here, so a caller has
// to check the size or the parse result.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The function-local static reads the file on the first call, and later calls in the same process
// share that text. The returned reference stays valid for the rest of the run, so it can be parsed
// again without a copy.
const std::string& FullFixtureText() {
    static const std::string text = ReadFile(std::string(DV_SOURCE_DIR) + "/tests/fixtures/configs.json");
    return text;
}

// Parses text into a fresh T and reports a parse error with the codec's message. EXPECT is used
// because gtest's ASSERT macros return without a value and do not compile in a function that
// returns a record. After a failure the test therefore goes on with whatever the record holds, and
// its later checks may fail too.
template <class T>
T ReadOrFail(std::string_view text) {
    T record;
    std::string error;
    EXPECT_TRUE(Engine::Json::Read(text, record, &error)) << error;
    return record;
}

// Linear search by whichever id member the caller names, such as &BoardConfig::BoardID, so one
// helper serves all record types. Null entries are skipped and the first match wins. The list
// itself must be present, since it is dereferenced unchecked, and the result is null when no id
// matches, so a caller that uses it at once relies on the id being in the fixture.
template <class T>
Ref<T> Find(const RefList<T>& list, Text T::*idField, std::string_view id) {
    for (const auto& record : *list) {
        if (record && TextEquals((*record).*idField, id)) return record;
    }
    return nullptr;
}

}  // namespace

// The whole fixture: every member present with its realistic size, and samples of each record family
// read through their declared names.
TEST(ConfigsPackage, ReadsTheFullFixture) {
    // Stops on a missing or cut-off fixture before parsing, where the cause is plainer than in a
    // long row of failed counts.
    ASSERT_GT(FullFixtureText().size(), 1'000'000u);
    const auto package = ReadOrFail<ConfigsResponse>(FullFixtureText());

    // These four are single records, not lists, and are dereferenced further down, so a null one
    // has to end the test here.
    ASSERT_TRUE(package.game && package.shardRoster && package.ftue && package.dailyOffer);
    // The member name is carried along only to label a failed count; without it the loop's message
    // would show two bare numbers.
    struct Count { const char* member; size_t actual; size_t expected; };
    const Count counts[] = {
        {"board", package.board->size(), 12},          {"capo", package.capo->size(), 30},
        {"chest", package.chest->size(), 11},          {"storeItem", package.storeItem->size(), 44},
        {"card", package.card->size(), 21},            {"adControl", package.adControl->size(), 6},
        {"deck", package.deck->size(), 12},            {"business", package.business->size(), 12},
        {"combatTile", package.combatTile->size(), 228}, {"gachaPack", package.gachaPack->size(), 130},
        {"boardTile", package.boardTile->size(), 480}, {"boardTask", package.boardTask->size(), 12},
        {"house", package.house->size(), 12},          {"skill", package.skill->size(), 60},
        {"translation", package.translation->size(), 2630}, {"bank", package.bank->size(), 12},
        {"extraFeature", package.extraFeature->size(), 8}, {"soloEvent", package.soloEvent->size(), 6},
        {"raidEventScoring", package.raidEventScoring->size(), 3},
    };
    for (const auto& c : counts) EXPECT_EQ(c.expected, c.actual) << c.member;

    const GameConfig& game = *package.game;
    // Texts are optional, and value_or turns an absent one into "", which then fails the
    // comparison instead of throwing.
    EXPECT_EQ("2.14.3", game.Version.value_or(""));
    EXPECT_EQ(50, game.MaxRefillableDiceStack);
    EXPECT_EQ(5, game.FreeDicesOverTime);
    EXPECT_EQ(12, game.TotalLevels);
    EXPECT_EQ(2880, game.VendettaExpirationInMins);
    EXPECT_EQ(1, game.RaidExtraLapAdAmount);
    EXPECT_EQ((std::vector<int32_t>{10, 25, 50}), *game.RaidExtraLapHcCost);
    // A method's result, not a stored member: with capoUpgradeScCost null it gives 0 and logs an
    // error, as AbsentIsNotEmpty checks.
    EXPECT_EQ(10, game.CapoMaxLevel());
    EXPECT_EQ(1800, game.TimeForFreeDiceSecs());
    EXPECT_FLOAT_EQ(0.15f, game.ExtraRepairAllCostFactor);
    // The size is asserted before the list is indexed on the next line, so a shorter list fails
    // cleanly instead of reading past its end. The same pattern guards the indexed lists below.
    ASSERT_EQ(3u, game.InitialCapos->size());
    EXPECT_EQ("capo_02", (*game.InitialCapos)[1]->CapoID.value_or(""));
    EXPECT_EQ(2500, game.InitialCurrencies->SoftCurrency);
    EXPECT_EQ(24u, game.ProfileKeywordsC->size());

    const auto board = Find(package.board, &BoardConfig::BoardID, "board_03");
    ASSERT_TRUE(board);
    EXPECT_EQ(3, board->StageID);
    EXPECT_EQ(40, board->TileCount());
    EXPECT_EQ("b03_tile_00", (*board->TileIDs)[0]);
    EXPECT_EQ("combat_gate_03", board->GateId.value_or(""));
    EXPECT_EQ("tasks_03", board->TaskConfigID.value_or(""));
    EXPECT_EQ(75, board->OnLandSC);

    // Tile types travel as numbers and as names.
    EXPECT_EQ(TileType::HQ, Find(package.boardTile, &BoardTileConfig::ID, "b01_tile_00")->Type);
    EXPECT_EQ(TileType::Business, Find(package.boardTile, &BoardTileConfig::ID, "b01_tile_03")->Type);
    EXPECT_EQ(TileType::Bank, Find(package.boardTile, &BoardTileConfig::ID, "b01_tile_10")->Type);
    EXPECT_EQ(TileType::Housing, Find(package.boardTile, &BoardTileConfig::ID, "b01_tile_02")->Type);
    // The tile refers to its combat tile by id text, not by pointer; the combat tile records sit
    // in a list of their own.
    EXPECT_EQ("combat_bank_01", Find(package.boardTile, &BoardTileConfig::ID, "b01_tile_10")->CombatTileID.value_or(""));

    const auto bank = Find(package.bank, &BankConfig::ID, "bank_01");
    EXPECT_EQ(10, bank->MaxLevel());
    // Pack ids count from 01 while the list counts from 0, so index 3 holds the pack ending in 04.
    EXPECT_EQ("pack_raid_01_04", (*bank->RaidGachaPackIds)[3]);
    EXPECT_EQ(10u, bank->SegmentsAmount->size());
    EXPECT_EQ(10, Find(package.house, &HouseConfig::ID, "house_01")->MaxLevel());
    EXPECT_EQ(10, Find(package.business, &BusinessConfig::ID, "business_12")->MaxLevel());

    const auto capo = Find(package.capo, &CapoConfig::CapoId, "capo_07");
    ASSERT_TRUE(capo && capo->SkillInfo);
    // The order of the skill list matters: in the fixture index 0 is the role skill and index 1
    // the weapon skill.
    EXPECT_EQ("skill_role_07", capo->GetSkillId(0).value_or(""));
    EXPECT_EQ("skill_weapon_07", capo->GetSkillId(1).value_or(""));
    EXPECT_EQ(1, capo->Rarity);
    EXPECT_EQ("strategist", capo->Role.value_or(""));
    const auto skill = Find(package.skill, &SkillConfig::ID, "skill_role_07");
    ASSERT_TRUE(skill && skill->EffectConfig);
    EXPECT_GT(skill->RecursiveCooldown, 0);

    const auto combat = Find(package.combatTile, &CombatTileConfig::ID, "combat_boss_02");
    ASSERT_TRUE(combat);
    ASSERT_EQ(5u, combat->NpcTemplates->size());
    EXPECT_TRUE((*combat->NpcTemplates)[0]->IsBoss);
    EXPECT_EQ(1, (*combat->NpcTemplates)[4]->Position->y);
    EXPECT_EQ(6u, combat->AttackTemplate->size());
    ASSERT_EQ(4u, combat->DefenseTemplate->size());
    EXPECT_EQ(7, (*combat->DefenseTemplate)[3]->activationMinLevel);
    EXPECT_EQ("roleTag", (*(*combat->DefenseTemplate)[3]->requirements)[0]->type.value_or(""));

    const auto item = Find(package.storeItem, &StoreItemConfig::id, "com.dunvarro.store.item_26");
    ASSERT_TRUE(item && item->viewProperties);
    EXPECT_TRUE(item->viewProperties->bundle);
    EXPECT_TRUE(item->viewProperties->specialOffer);
    EXPECT_EQ(2u, item->viewProperties->Params->size());
    // Looks at the field itself. StrPrice() would ask the price source for an empty text, and with
    // none plugged in it would log an error.
    EXPECT_TRUE(item->strPrice.empty());
    EXPECT_EQ("iap", Find(package.storeItem, &StoreItemConfig::id, "com.dunvarro.store.item_01")->priceType.value_or(""));

    const auto& scoring = *(*package.raidEventScoring)[2];
    EXPECT_EQ(600, scoring.singleRaidPointsCap);
    ASSERT_EQ(4u, scoring.rewardBrackets->size());
    EXPECT_EQ(10u, (*scoring.rewardBrackets)[3]->milestones->size());
    EXPECT_EQ(3u, (*(*scoring.rewardBrackets)[3]->milestones)[0]->premiumRewards->size());

    EXPECT_EQ((std::vector<int32_t>{2, 5, 12}), *package.dailyOffer->costPerShard->hc);
    EXPECT_EQ(4u, package.dailyOffer->offers->size());
    EXPECT_EQ(7, package.ftue->internalVersion);
    EXPECT_EQ(2u, package.ftue->temporaryCapos->size());
    EXPECT_EQ(480, package.shardRoster->RefreshTimeInMinOverride);

    // Translations: nine languages, UTF-8 kept as sent, escapes decoded.
    for (const auto& translation : *package.translation) ASSERT_EQ(9u, translation->values->size());
    const auto& first = *(*package.translation)[0];
    EXPECT_EQ("TXT_0000", first.key.value_or(""));
    // The C++ literal holds a real line feed and plain quotes, so it matches only if the JSON
    // escapes were decoded; text kept in its escaped form would not be found.
    EXPECT_NE(std::string::npos, (*first.values)[0].find("{0}\n\"0\""));
    bool cyrillic = false;
    // One hit in any translation is enough, hence the |=. Index 6 is within range because the loop
    // above asserted nine values per translation.
    for (const auto& translation : *package.translation) cyrillic |= (*translation->values)[6].find("банк") != std::string::npos;
    EXPECT_TRUE(cyrillic);
}

// Written back and read again, the package is unchanged; the client-side price texts never travel.
TEST(ConfigsPackage, RoundTripsThroughTheCodec) {
    // Not const, because the next line fills a price text. With the text set, its absence from the
    // output shows that the member is left out on purpose and not merely because it was empty.
    auto package = ReadOrFail<ConfigsResponse>(FullFixtureText());
    (*package.storeItem)[0]->strPrice = "$1.99";
    const std::string written = Engine::Json::Write(package);
    EXPECT_EQ(std::string::npos, written.find("strPrice"));
    EXPECT_EQ(std::string::npos, written.find("strCost_noSymbol"));
    // The blank before the closing quote belongs to the key, so writing must keep it just as
    // reading requires it. The 1 is the fixture's own amount.
    EXPECT_NE(std::string::npos, written.find("\"raidExtraLapAdAmount \":1"));
    const auto again = ReadOrFail<ConfigsResponse>(written);
    // Comparing the two texts covers nested records and lists in one go, with no need for equality
    // operators on the records.
    EXPECT_EQ(written, Engine::Json::Write(again));
}

// Members are matched by their declared keys, blanks included; missing keys leave empty values.
TEST(ConfigsPackage, KeysAreMatchedAsDeclared) {
    struct Case { const char* text; int32_t adAmount; int32_t freeDice; };
    // Only the key with exactly one trailing blank sets the amount: none or two give 0. The fourth
    // row uses the C++ member names, which are not the JSON keys: FreeDicesOverTime is filled from
    // "freeDiceAmount", so its 7 is ignored.
    const Case cases[] = {
        {R"({"raidExtraLapAdAmount ": 4, "freeDiceAmount": 5})", 4, 5},
        {R"({"raidExtraLapAdAmount": 4, "freeDiceAmount": 5})", 0, 5},
        {R"({"raidExtraLapAdAmount  ": 4})", 0, 0},
        {R"({"RaidExtraLapAdAmount": 4, "FreeDicesOverTime": 7})", 0, 0},
        {R"({})", 0, 0},
    };
    for (const auto& c : cases) {
        const auto game = ReadOrFail<GameConfig>(c.text);
        EXPECT_EQ(c.adAmount, game.RaidExtraLapAdAmount) << c.text;
        EXPECT_EQ(c.freeDice, game.FreeDicesOverTime) << c.text;
    }
}

// A package is taken as sent: absent members stay absent, empty arrays stay empty, unknown keys are ignored.
TEST(ConfigsPackage, AbsentIsNotEmpty) {
    const auto package = ReadOrFail<ConfigsResponse>(
        R"({"board": [], "capo": null, "unknownMember": {"x": 1}, "deck": [null, {"id": "d"}],
            "game": {"capoUpgradeScCost": null}})");
    // An empty array gives a present list of size 0, while null (capo) and a missing key
    // (translation) both give no list. Code that dereferences a list has to tell these cases
    // apart.
    ASSERT_TRUE(package.board.has_value());
    EXPECT_TRUE(package.board->empty());
    EXPECT_FALSE(package.capo.has_value());
    EXPECT_FALSE(package.translation.has_value());
    EXPECT_EQ(nullptr, package.shardRoster);
    // A null element keeps its place, so the record with id "d" stays at index 1. Loops over these
    // lists therefore have to check each entry, as Find does.
    ASSERT_EQ(2u, package.deck->size());
    EXPECT_EQ(nullptr, (*package.deck)[0]);
    EXPECT_EQ("d", (*package.deck)[1]->ID.value_or(""));

    // The capture has to exist before the call whose error it counts.
    Engine::ScopedLogCapture logs;
    EXPECT_EQ(0, package.game->CapoMaxLevel());
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
}

// A value that does not fit its member makes the whole package unreadable and leaves the target untouched.
TEST(ConfigsPackage, AMismatchRejectsTheWholePackage) {
    ConfigsResponse package;
    package.chest.emplace();
    std::string error;
    // 2.5 does not fit the whole-number level. The chest list was put in place beforehand and the
    // input sets it to null, so finding it still there afterwards shows that nothing of the
    // rejected package was applied.
    EXPECT_FALSE(Engine::Json::Read(R"({"board": [{"id": "b", "level": 2.5}], "chest": null})", package, &error));
    EXPECT_NE(std::string::npos, error.find("level")) << error;
    EXPECT_TRUE(package.chest.has_value());
}

TEST(BoardConfig, FindsTheFirstTileWithAnId) {
    // "t1" stands at 1 and 3 to show that the first one wins, and "T3" differs from "t3" only in
    // case.
    const auto board = ReadOrFail<BoardConfig>(R"({"id": "b", "boardTiles": ["t0", "t1", "t2", "t1", "T3"]})");
    struct Case { const char* id; int32_t expected; };
    // Ids match whole and case-sensitively: "t3" gives -1 although "T3" is at 4, and "t1 " with
    // its blank is not "t1". -1 means not found.
    const Case cases[] = {{"t0", 0}, {"t1", 1}, {"t2", 2}, {"t3", -1}, {"T3", 4}, {"", -1}, {"t1 ", -1}};
    for (const auto& c : cases) EXPECT_EQ(c.expected, board.GetTileIndexWithID(c.id)) << c.id;
    EXPECT_EQ(5, board.TileCount());

    // Opened after the table of lookups, so the count covers just the two calls on the board
    // without a tile list.
    Engine::ScopedLogCapture logs;
    const BoardConfig noTiles;
    EXPECT_EQ(-1, noTiles.GetTileIndexWithID("t0"));
    EXPECT_EQ(0, noTiles.TileCount());
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST(GachaPackConfig, CountsShardsOnly) {
    struct Case { const char* rewards; int32_t expected; };
    // Each amount is cut to a whole number before adding: 2.9 and 3.5 give 2 + 3 = 5, not 6 from
    // 6.4. The cut goes toward zero, so -1.5 and 3 give -1 + 3 = 2. The type is case-sensitive,
    // which leaves "Shard" out, and a null entry or an absent list adds nothing.
    const Case cases[] = {
        {R"([{"type": "shard", "amount": 2.9}, {"type": "dice", "amount": 5}])", 2},
        {R"([{"type": "shard", "amount": 2.9}, {"type": "shard", "amount": 3.5}, null])", 5},
        {R"([{"type": "Shard", "amount": 4}, {"type": "shard", "subType": "capo_01", "amount": 0.99}])", 0},
        {R"([{"type": "shard", "amount": -1.5}, {"type": "shard", "amount": 3}])", 2},
        {R"([])", 0},
        {R"(null)", 0},
    };
    for (const auto& c : cases) {
        // The rewards are spliced in as raw JSON, so a row can also pass null in place of an
        // array.
        const auto pack = ReadOrFail<GachaPackConfig>(std::string(R"({"id": "p", "rewards": )") + c.rewards + "}");
        EXPECT_EQ(c.expected, pack.GetTotalShards()) << c.rewards;
    }
}

TEST(GachaPackConfig, CloneSharesTheRewardRecordsInANewList) {
    auto source = ReadOrFail<GachaPackConfig>(
        R"({"id": "src", "rarity": 3, "rewards": [{"type": "dice", "amount": 5}, {"type": "shard", "amount": 2}]})");
    auto target = ReadOrFail<GachaPackConfig>(R"({"id": "dst", "rarity": 1, "rewards": [{"type": "hc", "amount": 1}]})");

    target.Clone(&source);
    EXPECT_EQ("src", target.ID.value_or(""));
    EXPECT_EQ(3, target.Rarity);
    ASSERT_EQ(2u, target.Rewards->size());
    // Equal pointers show that the reward records are shared, so a change to one would be seen
    // through both packs. Only the list is separate, which the pop_back below proves.
    EXPECT_EQ((*source.Rewards)[0].get(), (*target.Rewards)[0].get());
    source.Rewards->pop_back();
    EXPECT_EQ(2u, target.Rewards->size());

    // A source without rewards keeps the target's own.
    GachaPackConfig bare;
    bare.ID = "bare";
    target.Clone(&bare);
    EXPECT_EQ("bare", target.ID.value_or(""));
    EXPECT_EQ(2u, target.Rewards->size());
    // A null source is accepted and changes nothing.
    target.Clone(nullptr);
    EXPECT_EQ("bare", target.ID.value_or(""));
}

TEST(CapoConfig, CloneCopiesIntoTheOwnSkillEntries) {
    const auto source = ReadOrFail<CapoConfig>(R"({"id": "capo_a", "name": "A", "strengthFactor": 1.5,
        "vitalityFactor": 2.5, "strengthBase": 10, "vitalityBase": 20, "rarity": 3, "weaponTag": "knife",
        "roleTag": "spy", "unlockAtBoardLevel": 9,
        "skills": [{"id": "s_role", "activationLevel": 1}, {"id": "s_weapon", "activationLevel": 4}]})");

    // Target with two skill entries of its own: the same entry objects now hold the source's values.
    auto target = ReadOrFail<CapoConfig>(R"({"id": "old", "unlockAtBoardLevel": 2,
        "skills": [{"id": "x", "activationLevel": 7}, {"id": "y", "activationLevel": 8}, {"id": "z", "activationLevel": 9}]})");
    // The address is taken before cloning so that the check afterwards can tell an entry
    // overwritten in place from one that was replaced.
    const SkillInfo* firstEntry = (*target.SkillInfo)[0].get();
    target.Clone(&source);
    EXPECT_EQ("capo_a", target.CapoId.value_or(""));
    EXPECT_EQ("A", target.CapoName.value_or(""));
    EXPECT_FLOAT_EQ(1.5f, target.STRFactor);
    EXPECT_FLOAT_EQ(2.5f, target.VITFactor);
    EXPECT_FLOAT_EQ(10.f, target.STRBase);
    EXPECT_FLOAT_EQ(20.f, target.VITBase);
    EXPECT_EQ(3, target.Rarity);
    EXPECT_EQ("knife", target.Weapon.value_or(""));
    EXPECT_EQ("spy", target.Role.value_or(""));
    // The unlock level is not part of the clone: the target keeps its 2 although the source has 9.
    EXPECT_EQ(2, target.UnlockedAtBoardLevel);
    // The source's two skills overwrite entries 0 and 1; the third entry is neither removed nor
    // changed, so "z" is still there.
    ASSERT_EQ(3u, target.SkillInfo->size());
    EXPECT_EQ(firstEntry, (*target.SkillInfo)[0].get());
    EXPECT_EQ("s_role", target.GetSkillId(0).value_or(""));
    EXPECT_EQ(4, (*target.SkillInfo)[1]->activationLevel);
    EXPECT_EQ("z", target.GetSkillId(2).value_or(""));
    // Unlike the gacha pack's rewards, skill entries are not shared between source and target.
    EXPECT_NE((*source.SkillInfo)[1].get(), (*target.SkillInfo)[1].get());

    // A target with fewer entries (or none) still receives every skill.
    CapoConfig empty;
    empty.Clone(&source);
    ASSERT_TRUE(empty.SkillInfo);
    ASSERT_EQ(2u, empty.SkillInfo->size());
    EXPECT_EQ("s_weapon", empty.GetSkillId(1).value_or(""));

    // A source without skills leaves the target without skills.
    CapoConfig noSkills;
    noSkills.CapoId = "bare";
    // An absent skill list clears the target's, whereas GachaPackConfig::Clone keeps the target's
    // rewards in that case.
    target.Clone(&noSkills);
    EXPECT_FALSE(target.SkillInfo.has_value());
    EXPECT_EQ("bare", target.CapoId.value_or(""));
}

TEST(CapoConfig, SkillIdOutsideTheListIsAbsent) {
    const auto capo = ReadOrFail<CapoConfig>(R"({"id": "c", "skills": [{"id": "s0"}, null]})");
    Engine::ScopedLogCapture logs;
    EXPECT_EQ("s0", capo.GetSkillId(0).value_or(""));
    EXPECT_FALSE(capo.GetSkillId(1).has_value());
    EXPECT_FALSE(capo.GetSkillId(2).has_value());
    EXPECT_FALSE(capo.GetSkillId(-1).has_value());
    EXPECT_FALSE(CapoConfig{}.GetSkillId(0).has_value());
    // The four failing lookups are a null entry, an index past the end, a negative index and a
    // capo with no list at all.
    EXPECT_EQ(4u, logs.Sink().Count(Engine::LogLevel::Error));
}

TEST(SkillEffectConfig, TextForm) {
    struct Case { const char* json; const char* text; };
    // Absent texts print as nothing after their colon, absent numbers as 0, and flags as True or
    // False with a capital. Amounts carry no padding zeros: 0.25, 15 and 0.1.
    const Case cases[] = {
        {R"({"type": "heal", "target": "ally", "amount": 0.25, "amountType": "percent", "turns": 2, "overflow": true})",
         "Type:heal Target:ally Amount:0.25 AmountType:percent Turns:2 OverFlow:True"},
        {R"({"type": "stun", "amount": 15})", "Type:stun Target: Amount:15 AmountType: Turns:0 OverFlow:False"},
        {R"({"amount": 0.1})", "Type: Target: Amount:0.1 AmountType: Turns:0 OverFlow:False"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, ReadOrFail<SkillEffectConfig>(c.json).ToString()) << c.json;
}

namespace {

// Fills the price texts of every item it was given, as the store service does from the phone store.
class FakePriceSource : public IStorePriceSource {
public:
    // The vector is the fake's own but its entries are shared references, so filling a price here
    // changes the items in the test's package.
    explicit FakePriceSource(std::vector<Ref<StoreItemConfig>> items) : m_Items(std::move(items)) {}
    void FetchStrPricesForIAPs() override {
        ++fetches;
        // Prices are in hundredths. to_string writes six decimals and the first four characters
        // are kept: 199 becomes 1.990000 and then "$1.99", 50 becomes "$0.50". That suits prices
        // below 10.00, such as the two the test reads.
        for (auto& item : m_Items) item->strPrice = "$" + std::to_string(item->price / 100.0).substr(0, 4);
    }
    void FetchStrPricesForIAPs_NoSymbol() override {
        ++fetchesNoSymbol;
        for (auto& item : m_Items) item->strCost_noSymbol = std::to_string(item->price);
    }
    // The counters let a test tell a fresh request from a text that was already filled.
    int fetches = 0;
    int fetchesNoSymbol = 0;

private:
    std::vector<Ref<StoreItemConfig>> m_Items;
};

// The price source is set globally, so the destructor unplugs it even when an ASSERT leaves the
// test early. Otherwise a later test could call a fake that no longer exists. Declare the fake
// before this guard, so that it is destroyed after it.
struct ScopedPriceSource {
    explicit ScopedPriceSource(IStorePriceSource* source) { SetStorePriceSource(source); }
    ~ScopedPriceSource() { SetStorePriceSource(nullptr); }
};

}  // namespace

// Price texts are filled by the store service on first use, for all items at once.
TEST(StoreItemConfig, PriceTextsAskTheStoreOnce) {
    auto package = ReadOrFail<ConfigsResponse>(FullFixtureText());
    FakePriceSource prices(*package.storeItem);
    ScopedPriceSource plugged(&prices);

    auto& first = *(*package.storeItem)[0];
    auto& second = *(*package.storeItem)[1];
    EXPECT_EQ("$1.99", first.StrPrice());
    // Already filled by the request for the first item, so the fetch count below stays at 1.
    EXPECT_EQ("$0.50", second.StrPrice());
    EXPECT_EQ("$1.99", first.StrPrice());
    EXPECT_EQ(1, prices.fetches);
    EXPECT_EQ(0, prices.fetchesNoSymbol);

    // The text without a symbol has its own field and its own request, and this time the second
    // item triggers it for both.
    EXPECT_EQ("50", second.StrCost_noSymbol());
    EXPECT_EQ("199", first.StrCost_noSymbol());
    EXPECT_EQ(1, prices.fetchesNoSymbol);

    // A product the store does not know keeps an empty text, and asking again asks the store again.
    StoreItemConfig unknown;
    // This item is not in the fake's list, so the request leaves its text empty. Empty is also the
    // sign for not yet asked, which is why the fetch count rises to 2.
    EXPECT_EQ("", unknown.StrPrice());
    EXPECT_EQ(2, prices.fetches);
}

TEST(StoreItemConfig, PriceTextWithoutAStoreIsEmptyAndLogged) {
    // No source is plugged in here, which relies on ScopedPriceSource having reset it after the
    // test above.
    StoreItemConfig item;
    item.id = "com.dunvarro.store.item_01";
    Engine::ScopedLogCapture logs;
    EXPECT_EQ("", item.StrPrice());
    EXPECT_EQ("", item.StrCost_noSymbol());
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
    // A text that is already set is returned as it stands, without needing a source.
    item.strPrice = "1,99 €";
    EXPECT_EQ("1,99 €", item.StrPrice());
}
