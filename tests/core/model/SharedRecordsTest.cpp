// The small shared records: their JSON names, copies, comparisons and conversions.

#include "src/core/model/SharedRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Debug.h"
#include "src/core/model/Answers.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;
using ModelTest::ExpectEchoes;
using ModelTest::ReadOrFail;

// Covers the small records for rewards, wallets, profiles, board positions and fighters. The JSON
// tests read a text and compare it with what is written back; the others call the records' methods
// and check the resulting values. Where a position is held by reference, object identity matters
// too: Clone gives the copy a position of its own, while the conversions between guardian,
// defender and bot pass the same one on. Null or absent inputs are tried beside ordinary ones, and
// depending on the method they change nothing, compare as false or stay absent.
TEST(SharedRecords, JsonNamesAndShapes) {
    // The amount is a float, so a whole 3 is written as 3.0. Keys are matched without regard to
    // case, as Type and AMOUNT show, and missing members come out as null or 0.0.
    ExpectEchoes<RewardData>({
        {R"({"type":"currency","subType":"hc","amount":50.0})", R"({"type":"currency","subType":"hc","amount":50.0})"},
        {R"({"type":"shard","subType":"capo_rosa_blade","amount":3})", R"({"type":"shard","subType":"capo_rosa_blade","amount":3.0})"},
        {R"({"Type":"dice","AMOUNT":12.9})", R"({"type":"dice","subType":null,"amount":12.9})"},
        {R"({})", R"({"type":null,"subType":null,"amount":0.0})"},
    });
    // The output order is the record's, not the input's: hc is read first but sc is written first.
    // An unknown key is skipped without failing the read, which leaves both amounts at 0.
    ExpectEchoes<CurrencyState>({
        {R"({"hc":5,"sc":100})", R"({"sc":100,"hc":5})"},
        {R"({"SoftCurrency":1})", R"({"sc":0,"hc":0})"},  // only the declared names travel
    });
    // The grant's "new" flag is the store's: neither read nor written.
    ExpectEchoes<ShardData>({{R"({"amount":4,"capoId":"capo_a","IsNew":true})", R"({"amount":4,"capoId":"capo_a"})"}});
    // The echo alone cannot tell a flag that was read and then left out of the output from one
    // that was not read, so the member itself is checked.
    EXPECT_FALSE(ReadOrFail<ShardData>(R"({"IsNew":true})").IsNew);
    // A title of "none", an empty title and a null picture are three different values, and each
    // must survive the trip unchanged.
    ExpectEchoes<PlayerProfile>({
        {R"({"avatar":"capo_a","title1":"t1","title2":"none","title3":"","pictureUri":null,"socialName":"Ann","displaySocialData":true,"level":3})",
         R"({"avatar":"capo_a","title1":"t1","title2":"none","title3":"","pictureUri":null,"socialName":"Ann","displaySocialData":true,"level":3})"},
    });
    ExpectEchoes<CombatBoostData>({{R"({"stat":"atk","amount":15,"turns":3})", R"({"stat":"atk","amount":15,"turns":3})"}});
    ExpectEchoes<CombatBotInfo>({
        {R"({"capoId":"npc_a","level":4,"position":{"x":1,"y":0},"isBoss":true})",
         R"({"capoId":"npc_a","level":4,"position":{"x":1,"y":0},"isBoss":true})"},
    });
    ExpectEchoes<DefenderCapo>({{R"({"capoId":"c","level":2,"position":{"x":0,"y":1}})", R"({"capoId":"c","level":2,"position":{"x":0,"y":1}})"}});
    // The input has capoId before position and y before x; the output restores the record's order
    // on both levels.
    ExpectEchoes<LayoutCapo>({{R"({"capoId":"c","position":{"y":1,"x":2}})", R"({"position":{"x":2,"y":1},"capoId":"c"})"}});
    // A slot read from an empty object still has a position, written as 0,0, whereas its
    // requirements stay null.
    ExpectEchoes<DefenseSlotData>({
        {R"({"position":{"x":1,"y":2},"requirements":[{"type":"roleTag","value":"fighter"}],"leader":true,"activationMinLevel":3})",
         R"({"position":{"x":1,"y":2},"requirements":[{"type":"roleTag","value":"fighter"}],"leader":true,"activationMinLevel":3})"},
        {R"({})", R"({"position":{"x":0,"y":0},"requirements":null,"leader":false,"activationMinLevel":0})"},
    });
    // An empty requirements list is written as [] and not turned into null, so it stays distinct
    // from the missing list above.
    ExpectEchoes<AttackSlotData>({{R"({"leader":true,"requirements":[]})", R"({"position":{"x":0,"y":0},"requirements":[],"leader":true})"}});
    ExpectEchoes<CostData>({{R"({"sc":[100,200],"hc":null})", R"({"sc":[100,200],"hc":null})"}});
    ExpectEchoes<OfferData>({
        {R"({"order":2,"priceType":"hc","probs":[0.5,0.25,0.25],"maxShards":10})", R"({"order":2,"priceType":"hc","probs":[0.5,0.25,0.25],"maxShards":10})"},
    });
}

// "id" is a second name of a guardian's capo id on reading (the later key wins) and is never written.
TEST(SharedRecords, DefenseDataReadsIdAsCapoId) {
    // The last two rows hold the same two keys in opposite order and give capo_b and capo_a, so
    // neither name outranks the other. Unlike the slots above, a guardian without a position keeps
    // null.
    ExpectEchoes<DefenseData>({
        {R"({"id":"capo_a","level":3})", R"({"capoId":"capo_a","level":3,"position":null})"},
        {R"({"capoId":"capo_a","id":"capo_b"})", R"({"capoId":"capo_b","level":0,"position":null})"},
        {R"({"id":"capo_b","capoId":"capo_a","position":{"x":1,"y":1}})", R"({"capoId":"capo_a","level":0,"position":{"x":1,"y":1}})"},
    });
}

// IntAmount cuts toward zero: 12.9 gives 12 and -12.9 gives -12, not the -13 of rounding down.
// Amounts beyond the 32-bit range stop at its nearer end and NaN gives 0. Converting such values
// to int with a plain cast is undefined in C++, so they need handling of their own.
TEST(SharedRecords, RewardAmountAsInteger) {
    struct Case {
        float amount;
        int32_t expected;
    };
    const Case cases[] = {
        {50.0f, 50}, {12.9f, 12}, {-12.9f, -12}, {0.99f, 0}, {1e20f, std::numeric_limits<int32_t>::max()},
        {-1e20f, std::numeric_limits<int32_t>::min()}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // The amount is added to the failure message because all rows share one check and could not be
    // told apart otherwise.
    for (const auto& c : cases) {
        RewardData reward;
        reward.Amount = c.amount;
        EXPECT_EQ(c.expected, reward.IntAmount()) << c.amount;
    }
    const auto read = ReadOrFail<RewardData>(R"({"type":"currency","subType":"hc","amount":50.0})");
    EXPECT_EQ("currency", read.Type);
    EXPECT_EQ(50, read.IntAmount());
}

TEST(SharedRecords, WalletCopyAddAndDeltas) {
    const CurrencyState before{100, 5};
    const CurrencyState after{80, 15};

    // A delta is after minus before: 80 - 100 = -20 and 15 - 5 = 10. It starts at 7 and 7 so that
    // adding to the old amounts, which would give -13 and 17, is caught.
    CurrencyState delta{7, 7};
    delta.SetDeltas(&before, &after);
    EXPECT_EQ(-20, delta.SoftCurrency);
    EXPECT_EQ(10, delta.HardCurrency);

    // Either side absent: the delta keeps its previous amounts.
    delta.SetDeltas(nullptr, &after);
    delta.SetDeltas(&before, nullptr);
    EXPECT_EQ(-20, delta.SoftCurrency);
    EXPECT_EQ(10, delta.HardCurrency);

    // Add sums into the wallet, 1 + 80 = 81 and 2 + 15 = 17, while Clone further down replaces
    // both amounts with 100 and 5.
    CurrencyState wallet{1, 2};
    wallet.Add(&after);
    EXPECT_EQ(81, wallet.SoftCurrency);
    EXPECT_EQ(17, wallet.HardCurrency);
    wallet.Add(nullptr);
    wallet.Clone(nullptr);  // an absent source leaves the wallet unchanged
    EXPECT_EQ(81, wallet.SoftCurrency);
    wallet.Clone(&before);
    EXPECT_EQ(100, wallet.SoftCurrency);
    EXPECT_EQ(5, wallet.HardCurrency);

    // Sums and deltas past the 32-bit range stop at its ends, as every other sum of the client does.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // One currency is at the top of the range and the other at the bottom, and the added 1 and -1
    // push each outward, so both ends are tried in one call.
    CurrencyState big{kMax, kMin};
    const CurrencyState one{1, -1};
    big.Add(&one);
    EXPECT_EQ(kMax, big.SoftCurrency);
    EXPECT_EQ(kMin, big.HardCurrency);
    const CurrencyState low{kMin, kMax};
    CurrencyState extremeDelta;
    // After the Add, big still holds the two limits, and low holds them the other way round. The
    // true differences are 4294967295 and its negative; neither fits in 32 bits, so a plain int
    // subtraction would overflow.
    extremeDelta.SetDeltas(&low, &big);
    EXPECT_EQ(kMax, extremeDelta.SoftCurrency);
    EXPECT_EQ(kMin, extremeDelta.HardCurrency);
}

TEST(SharedRecords, ProfileCopiesComparisonAndText) {
    PlayerProfile source("capo_a", "title_king", "title_of", "none");
    source.pictureUri = "https://pics.example.invalid/1";
    source.socialName = "Ann";
    source.displaySocialData = true;
    source.level = 4;
    EXPECT_EQ("Avatar:capo_a Title:[title_king,title_of,none] Level:[4] SocialName:Ann SocialPhoto:https://pics.example.invalid/1",
              source.ToString());
    // Absent texts print as nothing, but the labels and commas stay, so the title part still shows
    // its three places.
    EXPECT_EQ("Avatar: Title:[,,] Level:[0] SocialName: SocialPhoto:", PlayerProfile().ToString());

    PlayerProfile copy;
    copy.Clone(&source);
    EXPECT_TRUE(copy.IsEqual(&source));
    // Clone accepts a profile or a profile answer, so the cast says which kind of pointer the null
    // stands for.
    copy.Clone(static_cast<const PlayerProfile*>(nullptr));
    EXPECT_TRUE(copy.IsEqual(&source));  // an absent source changes nothing

    PlayerProfileResponse answer;
    answer.avatar = "capo_b";
    answer.title1 = "t1";
    answer.level = 9;
    answer.displaySocialData = false;
    // The answer leaves title2 and pictureUri unset while the copy holds both. They must be
    // cleared, because an answer replaces the profile whole and does not patch it.
    copy.Clone(&answer);
    EXPECT_EQ("capo_b", copy.avatar);
    EXPECT_EQ(std::nullopt, copy.title2);
    EXPECT_EQ(std::nullopt, copy.pictureUri);
    EXPECT_EQ(9, copy.level);
    EXPECT_FALSE(copy.displaySocialData);

    // IsEqual looks at all eight members; an absent text differs from an empty one.
    struct Case {
        const char* what;
        // A plain function pointer is enough here because the lambdas in the table capture
        // nothing.
        void (*change)(PlayerProfile&);
    };
    // Each row changes a single member, so a comparison that forgot it would still report
    // equality. The title3 row goes from the text "none" to absent, and the socialName row differs
    // only in the case of one letter.
    const Case cases[] = {
        {"avatar", [](PlayerProfile& p) { p.avatar = "x"; }},
        {"title1", [](PlayerProfile& p) { p.title1 = "x"; }},
        {"title2", [](PlayerProfile& p) { p.title2 = "x"; }},
        {"title3", [](PlayerProfile& p) { p.title3 = std::nullopt; }},
        {"pictureUri", [](PlayerProfile& p) { p.pictureUri = ""; }},
        {"socialName", [](PlayerProfile& p) { p.socialName = "ann"; }},
        {"displaySocialData", [](PlayerProfile& p) { p.displaySocialData = false; }},
        {"level", [](PlayerProfile& p) { p.level = 5; }},
    };
    for (const auto& c : cases) {
        PlayerProfile other;
        // Every row starts from a new copy of the source. If changes piled up on one object, the
        // first would make all later rows unequal and prove nothing about them.
        other.Clone(&source);
        c.change(other);
        EXPECT_FALSE(source.IsEqual(&other)) << c.what;
    }
    EXPECT_FALSE(source.IsEqual(nullptr));
    // Both profiles are otherwise at their defaults, so the picture is the sole difference. The
    // self comparison then shows that two absent texts count as equal.
    PlayerProfile absentPicture;
    PlayerProfile emptyPicture;
    emptyPicture.pictureUri = "";
    EXPECT_FALSE(absentPicture.IsEqual(&emptyPicture));
    EXPECT_TRUE(absentPicture.IsEqual(&absentPicture));
}

// Two positions are adjacent when y is the same and x differs by exactly one, in either direction.
TEST(SharedRecords, PositionsAdjacentOnlyWithinARow) {
    struct Case {
        CombatPosition a, b;
        bool adjacent;
    };
    // The same cell, a gap of two, a step in y and a diagonal are all refused. In the last row the
    // largest minus the smallest int wraps to -1 in 32 bits, so a distance taken that way would
    // wrongly look like one step.
    const Case cases[] = {
        {{2, 1}, {3, 1}, true},  {{3, 1}, {2, 1}, true},  {{2, 1}, {2, 2}, false}, {{2, 1}, {4, 1}, false},
        {{2, 1}, {2, 1}, false}, {{2, 1}, {3, 2}, false}, {{std::numeric_limits<int32_t>::max(), 0}, {std::numeric_limits<int32_t>::min(), 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.adjacent, c.a.IsAdjacent(&c.b)) << c.a.ToString() << " / " << c.b.ToString();
    EXPECT_FALSE(CombatPosition(1, 1).IsAdjacent(nullptr));

    EXPECT_EQ("x: 2 , y: 1", CombatPosition(2, 1).ToString());
    const CombatPosition fromVector(Engine::Vector2Int{3, 4});
    // The extra parentheses keep the comma inside the braces from being taken as a separator
    // between the macro's arguments.
    EXPECT_EQ((Engine::Vector2Int{3, 4}), fromVector.ToVector2Int());
    const CombatPosition copy(fromVector);
    EXPECT_EQ(3, copy.x);
    EXPECT_EQ(4, copy.y);
}

// Comparing two Position members here compares the pointers, so NE means separate objects and EQ
// means one shared object, whatever the coordinates are.
TEST(SharedRecords, BotAndGuardianCopiesAndConversions) {
    CombatBotInfo bot;
    bot.CapoId = "npc_a";
    bot.Level = 5;
    bot.IsBoss = true;
    bot.Position = std::make_shared<CombatPosition>(1, 2);

    CombatBotInfo botCopy;
    botCopy.Clone(&bot);
    EXPECT_EQ("npc_a", botCopy.CapoId);
    EXPECT_EQ(5, botCopy.Level);
    EXPECT_TRUE(botCopy.IsBoss);
    ASSERT_TRUE(botCopy.Position);
    EXPECT_NE(bot.Position, botCopy.Position);  // a new position equal to the source's
    EXPECT_EQ(2, botCopy.Position->y);

    DefenseData guardian;
    guardian.CapoId = "capo_a";
    guardian.Level = 3;
    guardian.Position = std::make_shared<CombatPosition>(0, 1);
    DefenseData guardianCopy;
    guardianCopy.Clone(&guardian);
    EXPECT_NE(guardian.Position, guardianCopy.Position);
    EXPECT_EQ(1, guardianCopy.Position->y);

    // To a bot: the same position object, never a boss.
    const auto asBot = DefenseData::ToCombatBotInfo(&guardian);
    ASSERT_TRUE(asBot);
    EXPECT_EQ("capo_a", asBot->CapoId);
    EXPECT_EQ(3, asBot->Level);
    // Since the object is shared, a change made to the position through the bot is also seen by
    // the guardian. Code that needs its own position has to use Clone.
    EXPECT_EQ(guardian.Position, asBot->Position);
    EXPECT_FALSE(asBot->IsBoss);

    // From a bot: a boss gives an empty guardian; any other bot keeps id, level and the same position.
    const auto fromBoss = DefenseData::FromCombatBotInfo(&bot);
    // A boss still gives an object and not null, so the result can be read without a check but
    // carries no id, level 0 and no position.
    ASSERT_TRUE(fromBoss);
    EXPECT_EQ(std::nullopt, fromBoss->CapoId);
    EXPECT_EQ(0, fromBoss->Level);
    EXPECT_EQ(nullptr, fromBoss->Position);
    // Only the flag changes on the same bot, which shows that it alone caused the empty guardian
    // above.
    bot.IsBoss = false;
    const auto fromBot = DefenseData::FromCombatBotInfo(&bot);
    EXPECT_EQ("npc_a", fromBot->CapoId);
    EXPECT_EQ(bot.Position, fromBot->Position);

    // Array forms convert element by element; absent stays absent, a null entry stays null (logged).
    Engine::ScopedLogCapture log;
    RefList<DefenseData> guardians = std::vector<Ref<DefenseData>>{std::make_shared<DefenseData>(guardian), nullptr};
    const auto bots = DefenseData::ToCombatBotInfo(guardians);
    ASSERT_TRUE(bots);
    // A null entry keeps its place and is not dropped, so index i of the result still belongs to
    // index i of the source.
    ASSERT_EQ(2u, bots->size());
    EXPECT_EQ("capo_a", (*bots)[0]->CapoId);
    EXPECT_EQ(nullptr, (*bots)[1]);
    // The capture starts just before the conversion, so the single error counted is the one for
    // the null entry.
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
    EXPECT_EQ(std::nullopt, DefenseData::ToCombatBotInfo(RefList<DefenseData>{}));
    // Entry 0 came from a guardian and is therefore no boss, so its id survives the way back.
    // Naming the list type selects the array form over the one for a single bot.
    const auto back = DefenseData::FromCombatBotInfo(RefList<CombatBotInfo>(std::vector<Ref<CombatBotInfo>>{(*bots)[0]}));
    ASSERT_EQ(1u, back->size());
    EXPECT_EQ("capo_a", (*back)[0]->CapoId);

    DefenderCapo defender;
    defender.CapoId = "capo_gate";
    defender.Level = 2;
    defender.Position = std::make_shared<CombatPosition>(1, 0);
    // Defenders follow the guardians' rules: the conversion shares the position and never marks a
    // boss, and Clone below makes a new position.
    const auto defenderBot = DefenderCapo::ToCombatBotInfo(&defender);
    EXPECT_EQ(defender.Position, defenderBot->Position);
    EXPECT_FALSE(defenderBot->IsBoss);
    DefenderCapo defenderCopy;
    defenderCopy.Clone(&defender);
    EXPECT_NE(defender.Position, defenderCopy.Position);
    EXPECT_EQ(1, DefenderCapo::ToCombatBotInfo(RefList<DefenderCapo>(std::vector<Ref<DefenderCapo>>{std::make_shared<DefenderCapo>(defender)}))->size());
}
