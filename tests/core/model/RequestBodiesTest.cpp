// Request bodies as they go on the wire, built from their values or state records.

#include "src/core/model/RequestBodies.h"

#include <gtest/gtest.h>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/RaidRecords.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;
using Engine::Json::Write;

// Pins the exact JSON text of request bodies and of two answer records. Bodies are made from plain
// values or from a state record, passed through Write, and compared as whole texts, so key names,
// key order and value forms are all part of the expectation. Bodies that are just a list are
// written through their vector alone, with no object around it. The last test goes the other way
// round as well, reading a text and comparing it with what is written back.
TEST(RequestBodies, BuiltFromTheirValues) {
    // Only the fields that the bodies below read are filled in. The capo's Level of 3 becomes
    // currentLevel, while the 4 passed beside it becomes desiredLevel.
    CapoState capo;
    capo.CapoID = "capo_rosa_blade";
    capo.Level = 3;
    // TimesPurchased goes out as currentPurchasedAmount, 2 here. The rotation is not part of this
    // record and is passed separately as 7.
    RosterCapoState entry;
    entry.CapoID = "capo_otto_chain";
    entry.TimesPurchased = 2;
    TaskLayerState layer;
    layer.LayerIndex = 1;
    BankState bank;
    bank.Level = 3;
    BusinessState business;
    business.Level = 2;
    HousingState housing;
    housing.Level = 5;

    // The first member owns its text, because what Write returns is a temporary; the second can be
    // a view, since string literals live for the whole program. An absent argument is not treated
    // alike everywhere: an absent receipt becomes an empty text, but an absent card id is written
    // as null.
    const std::pair<std::string, std::string_view> cases[] = {
        {Write(PlayerUpgradeCapoBody(capo, 4)), R"({"capoId":"capo_rosa_blade","currentLevel":3,"desiredLevel":4})"},
        {Write(PurchaseChestBody("chest_gold")), R"({"chestId":"chest_gold"})"},
        {Write(PurchaseFromRosterBody(entry, 7)), R"({"capoId":"capo_otto_chain","rotation":7,"currentPurchasedAmount":2})"},
        {Write(PurchaseStoreItemBody("google", "hc_pack_500", "tok.en-1")), R"({"store":"google","storeItemId":"hc_pack_500","receipt":"tok.en-1"})"},
        // A game-currency purchase sends an empty receipt, never null.
        {Write(PurchaseStoreItemBody("google", "dice_pack_50", "")), R"({"store":"google","storeItemId":"dice_pack_50","receipt":""})"},
        {Write(PurchaseStoreItemBody("google", "dice_pack_50", std::nullopt)), R"({"store":"google","storeItemId":"dice_pack_50","receipt":""})"},
        {Write(UseCardBody("card_freemove_3")), R"({"cardId":"card_freemove_3"})"},
        {Write(PlayerTaskRewardBody(layer)), R"({"layerIndex":1})"},
        {Write(PlayerUpgradeBankBody(bank)), R"({"currentLevel":3})"},
        {Write(PlayerUpgradeBusinessBody(business)), R"({"currentLevel":2})"},
        {Write(PlayerUpgradeHousingBody(housing)), R"({"currentLevel":5})"},
        {Write(PlayerRepairSegmentBody(2)), R"({"currentBrokenSegments":2})"},
        {Write(DV::ServerCom::PaymentBody("hc")), R"({"paymentType":"hc"})"},
        // A premium event reward sends premium true and the milestone as "level".
        {Write(CollectEventRewardBody("ev_1", true, 10)), R"({"eventId":"ev_1","premium":true,"level":10})"},
        {Write(ExtraFeatureMoreRaidRewardBody("xf_1")), R"({"extraFeatureId":"xf_1"})"},
        {Write(ExtraFeatureFillBankSegmentBody("xf_2")), R"({"extraFeatureId":"xf_2"})"},
        {Write(ExtraFeatureEarnBankSegmentScBody("xf_3")), R"({"extraFeatureId":"xf_3"})"},
        {Write(ExtraFeatureRerollCardBody("xf_4", "card_tilemove_bank")), R"({"extraFeatureId":"xf_4","rerollCardId":"card_tilemove_bank"})"},
        {Write(ExtraFeatureReviveCapoBody("xf_5", "capo_a", EnumName(GameMode::raid))), R"({"extraFeatureId":"xf_5","capoId":"capo_a","place":"raid"})"},
        {Write(ExtraFeatureCombatBoostBody("xf_6", EnumName(GameMode::local))), R"({"extraFeatureId":"xf_6","place":"local"})"},
        {Write(ExtraFeatureCombatBoostBody("xf_6", EnumName(GameMode::raid))), R"({"extraFeatureId":"xf_6","place":"raid"})"},
        {Write(StartRaidBody("u_9", 12000)), R"({"targetId":"u_9","bankScReward":12000})"},
        {Write(UseCardBody(std::nullopt)), R"({"cardId":null})"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(expected, actual);

    // The body reads the state record at the moment it is built.
    PlayerUpgradeCapoBody body(capo, 4);
    // Raising the record to 4 after the body exists must not reach it. CurrentLevel was taken as
    // 3, so the request still names the level the upgrade started from.
    capo.Level = 4;
    EXPECT_EQ(3, body.CurrentLevel);
}

// Battle and defense requests send their list alone, as a bare JSON array.
TEST(RequestBodies, BareArrays) {
    // The list has to exist right after construction, because it is dereferenced and appended to
    // without being set. ASSERT stops the test before a null would be dereferenced.
    SetDefenseBody defense;
    ASSERT_TRUE(defense.Defenses);  // made holding an empty list
    EXPECT_EQ("[]", Write(*defense.Defenses));
    // Keys follow the record's own order, not the order of assignment: position is written before
    // capoId although CapoId is set first.
    auto entry = std::make_shared<LayoutCapo>();
    entry->CapoId = "capo_a";
    entry->Position = std::make_shared<CombatPosition>(1, 0);
    defense.Defenses->push_back(entry);
    EXPECT_EQ(R"([{"position":{"x":1,"y":0},"capoId":"capo_a"}])", Write(*defense.Defenses));

    // The team holds its elements by value, so both exist at once and are filled in place.
    // CombatantData writes capoId before position, the reverse of LayoutCapo above.
    std::vector<CombatantData> team(2);
    team[0].capoId = "capo_a";
    team[0].position = std::make_shared<CombatPosition>(0, 0);
    team[1].capoId = "capo_b";
    team[1].position = std::make_shared<CombatPosition>(2, 1);
    EXPECT_EQ(R"([{"capoId":"capo_a","position":{"x":0,"y":0}},{"capoId":"capo_b","position":{"x":2,"y":1}}])", Write(team));
}

TEST(RequestBodies, StoreItemViewAndExtraLap) {
    // The input already has the written order, so the expected text equals it. The discount must
    // come back as 0.4, not as a float widened to 0.4000000059604645, and the dates in params stay
    // plain texts.
    ModelTest::ExpectEchoes<StoreItemViewData>({
        {R"({"visibleInStore":true,"bundle":true,"specialOffer":false,"titleKey":"bd_title","subtitleKey":"bd_sub","popupTag":"p","bannerTag":"b","iconTag":"i","trigger":"dateRange","offerId":"of_1","discount":0.4,"maxStock":3,"params":["2024-05-01T00:00:00Z","2024-05-08T00:00:00Z"]})",
         R"({"visibleInStore":true,"bundle":true,"specialOffer":false,"titleKey":"bd_title","subtitleKey":"bd_sub","popupTag":"p","bannerTag":"b","iconTag":"i","trigger":"dateRange","offerId":"of_1","discount":0.4,"maxStock":3,"params":["2024-05-01T00:00:00Z","2024-05-08T00:00:00Z"]})"},
    });
    ModelTest::ExpectEchoes<DV::ServerCom::ExtraLapResponse>({{R"({"gameStateCurrencies":{"sc":3,"hc":90}})", R"({"gameStateCurrencies":{"sc":3,"hc":90}})"}});
}
