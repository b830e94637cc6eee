// The capo asset fetcher over the content queue with delayed and failing loads: each fetch kind
// loads what it should and completes its own token; portrait requests are delivered early, after a
// wait, or dropped when their id is unknown or their load failed; art is loaded once however many
// portraits ask; and the portrait look-ups of the icon provider.

#include <gtest/gtest.h>

#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "tests/battle/capos/CapoFixture.h"

using namespace DV::Capos;
using DV::Containers::UICaposContainer;

namespace {

class CapoFetchTest : public CapoTest::World {
protected:
    CapoFetchController* fetch = nullptr;
    void SetUp() override {
        World::SetUp();
        fetch = CapoFetchController::Instance();
    }
    bool Done(const FetchToken& token, const char* what) { return RunUntil([&] { return token->done; }, what); }
};

TEST_F(CapoFetchTest, OwnedFetchLoadsFiguresThenPortraitsAndCompletesItsToken) {
    Own("c1");
    Own("c3");
    Own("c5");  // no content: nothing is enqueued for it
    FetchToken token = fetch->FetchOwnedCapos();
    EXPECT_FALSE(fetch->ready());
    EXPECT_FALSE(token->done);
    ASSERT_TRUE(Done(token, "owned fetch"));
    EXPECT_TRUE(fetch->ready());
    EXPECT_NE(nullptr, fetch->GetFetchedCapoPrefab("c1"));
    EXPECT_NE(nullptr, fetch->GetFetchedCapoPrefab("c3"));
    EXPECT_EQ(nullptr, fetch->GetFetchedCapoPrefab("c2"));
    EXPECT_NE(nullptr, fetch->GetFetchedUICapo("c3"));
    EXPECT_EQ(nullptr, fetch->GetFetchedCapoViewPrefab("c1"));  // board figures are a fetch of their own
    EXPECT_EQ("#### Downloaded Capos 3D: 2 , UI: 2", fetch->debugText());

    // A second owned fetch finds everything loaded: nothing is loaded again.
    const int loads = Engine::Addressables::LoadedCount();
    ASSERT_TRUE(Done(fetch->FetchOwnedCapos(), "second owned fetch"));
    EXPECT_EQ(loads, Engine::Addressables::LoadedCount());
}

TEST_F(CapoFetchTest, AnOwnedFetchAskedAgainCarriesTheEarlierWaitersAndReadyTurnsTrueOnce) {
    Own("c1");
    FetchToken first = fetch->FetchOwnedCapos();
    FetchToken second = fetch->FetchOwnedCapos();
    int readyTurns = 0;
    bool wasReady = fetch->ready();
    ASSERT_TRUE(RunUntil([&] {
        if (fetch->ready() && !wasReady) ++readyTurns;
        wasReady = fetch->ready();
        return first->done && second->done;
    }, "both owned fetches"));
    EXPECT_EQ(1, readyTurns);
    EXPECT_TRUE(fetch->ready());
}

TEST_F(CapoFetchTest, EachCallerWaitsForItsOwnFetch) {
    Own("c1");
    FetchToken owned = fetch->FetchOwnedCapos();
    FetchToken enemies = fetch->FetchSpecificCapos({"c2", "c3"});
    FetchToken views = fetch->FetchSpecificCapoViews({"c3"});
    ASSERT_TRUE(Done(owned, "owned"));
    // The owned fetch is done while the enemies' figures are still to come.
    EXPECT_FALSE(enemies->done);
    EXPECT_EQ(nullptr, fetch->GetFetchedCapoPrefab("c2"));
    EXPECT_FALSE(fetch->ready());
    ASSERT_TRUE(Done(enemies, "enemies"));
    EXPECT_NE(nullptr, fetch->GetFetchedCapoPrefab("c2"));
    EXPECT_FALSE(views->done);
    ASSERT_TRUE(Done(views, "views"));
    EXPECT_NE(nullptr, fetch->GetFetchedCapoViewPrefab("c3"));
    EXPECT_TRUE(fetch->ready());
}

struct Delivered {
    std::vector<std::string> ids;
    CapoFetchController::Delivery Record() {
        return [this](const DV::Data::UICapoData& ui) { ids.push_back(ui.CapoID); };
    }
};

TEST_F(CapoFetchTest, PortraitRequestsAreDeliveredEarlyOrOnceTheirFetchEnds) {
    Own("c1");
    Delivered got;
    // Not owned, not loaded: a portrait fetch of its own; two requests during it load the art once.
    fetch->GetUICapoData("c2", got.Record());
    fetch->GetUICapoData("c2", got.Record());
    EXPECT_TRUE(got.ids.empty());
    EXPECT_EQ(2u, fetch->PendingDeliveries());
    ASSERT_TRUE(RunUntil([&] { return got.ids.size() == 2; }, "both c2 deliveries"));
    EXPECT_EQ(1u, UICaposContainer::Instance()->Capos().size());
    const int loads = Engine::Addressables::LoadedCount();

    // Loaded: delivered inside the call, nothing loaded.
    fetch->GetUICapoData("c2", got.Record());
    EXPECT_EQ(3u, got.ids.size());
    EXPECT_EQ(loads, Engine::Addressables::LoadedCount());

    // Owned and not loaded: a whole owned fetch serves it.
    fetch->GetUICapoData("c1", got.Record());
    EXPECT_FALSE(fetch->ready());
    ASSERT_TRUE(RunUntil([&] { return got.ids.size() == 4; }, "c1 delivery"));
    EXPECT_EQ("c1", got.ids.back());
    EXPECT_NE(nullptr, fetch->GetFetchedCapoPrefab("c1"));
    EXPECT_EQ(0u, fetch->PendingDeliveries());
}

TEST_F(CapoFetchTest, APendingRequestOutlivesFetchesThatDidNotAskForItsId) {
    Own("c1");
    Delivered got;
    FetchToken enemies = fetch->FetchSpecificCapos({"c3"});
    fetch->GetUICapoData("c2", got.Record());  // queued behind the enemy fetch
    ASSERT_TRUE(Done(enemies, "enemies"));
    EXPECT_TRUE(got.ids.empty());
    EXPECT_EQ(1u, fetch->PendingDeliveries());  // the enemy fetch's end kept it
    ASSERT_TRUE(RunUntil([&] { return !got.ids.empty(); }, "c2 delivery"));
    EXPECT_EQ(std::vector<std::string>{"c2"}, got.ids);
}

TEST_F(CapoFetchTest, APortraitFetchEndingDuringAnOwnedFetchServesOnlyItsOwn) {
    Own("c1");
    Delivered got;
    FetchToken owned = fetch->FetchOwnedCapos();
    fetch->GetUICapoData("c1", got.Record());  // the owned fetch brings it: no fetch more
    fetch->GetUICapoData("c3", got.Record());  // not owned: its own portrait fetch, after the owned one
    ASSERT_TRUE(Done(owned, "owned"));
    EXPECT_EQ(std::vector<std::string>{"c1"}, got.ids);
    ASSERT_TRUE(RunUntil([&] { return got.ids.size() == 2; }, "c3 delivery"));
    EXPECT_EQ("c3", got.ids.back());
}

TEST_F(CapoFetchTest, UnknownIdsAndFailedLoadsDropTheirRequestsWithALog) {
    Delivered got;
    fetch->GetUICapoData("c5", got.Record());  // the catalogue does not know it
    EXPECT_EQ(0u, fetch->PendingDeliveries());
    EXPECT_TRUE(fetch->ready());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("no portrait of \"c5\""));

    fetch->GetUICapoData("c4", got.Record());  // its load fails
    ASSERT_TRUE(RunUntil([&] { return fetch->ready(); }, "c4 fetch"));
    EXPECT_TRUE(got.ids.empty());
    EXPECT_EQ(0u, fetch->PendingDeliveries());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("the portrait of \"c4\" could not be loaded"));
}

TEST_F(CapoFetchTest, APlayerWithoutCaposFetchesNothingAndIsReady) {
    FetchToken token = fetch->FetchOwnedCapos();
    ASSERT_TRUE(Done(token, "empty owned fetch"));
    EXPECT_EQ(0, Engine::Addressables::LoadedCount());
}

// --- Look-ups ---

TEST(CapoLookups, LevelTextHasAtLeastTwoDigits) {
    const std::vector<std::pair<int, std::string>> cases = {{0, "00"}, {5, "05"}, {12, "12"}, {123, "123"}};
    for (const auto& [level, text] : cases) EXPECT_EQ(text, LevelToSTR(level)) << level;
}

TEST(CapoLookups, RolesConvertByNameNeverByOrdinal) {
    EXPECT_EQ(CapoRoleType::strategist, ToRoleType(RoleSlotType::strategist));
    EXPECT_EQ(CapoRoleType::healer, ToRoleType(RoleSlotType::healer));
    EXPECT_FALSE(ToRoleType(RoleSlotType::any).has_value());
    EXPECT_EQ(RoleSlotType::spy, ToRoleSlot(CapoRoleType::spy));
    EXPECT_EQ(RoleSlotType::any, ParseRole("Spy"));  // exact case
    EXPECT_EQ(CapoWeaponType::none, ParseWeapon("laser"));
    EXPECT_EQ(CapoRaritiesIds::epic, RarityAt(3));
    EXPECT_EQ(CapoRaritiesIds::none, RarityAt(9));
}

TEST_F(CapoFetchTest, CapoDataAndVisualsComeFromConfigurationAndState) {
    auto* icons = CapoIconProvider::Instance();
    auto knife = Engine::Sprite::CreateSized("knife", 4, 4);
    auto assassinBack = Engine::Sprite::CreateSized("assassin", 4, 4);
    icons->typeWeapons = {{"knife", knife}};
    icons->rarityBackground = {{"assassin", assassinBack}};
    icons->roleLightColor = {{"assassin", Engine::Colors::red}};
    Own("c2", 3, 2);

    const CapoValuesData owned = icons->GetCapoData("c2");
    EXPECT_EQ(3, owned.level);
    EXPECT_EQ(2, owned.energy);
    EXPECT_EQ(CapoRaritiesIds::epic, owned.rarity);
    EXPECT_EQ(RoleSlotType::assassin, owned.role);
    EXPECT_EQ(CapoWeaponType::knife, owned.weapon);
    const CapoValuesData stranger = icons->GetCapoData("c3");
    EXPECT_EQ(1, stranger.level);
    EXPECT_EQ(0, stranger.energy);
    EXPECT_FALSE(stranger.dead);

    std::shared_ptr<Engine::Sprite> art;
    const CapoIconData look = icons->GetCapoVisuals("c2", [&](std::shared_ptr<Engine::Sprite> s) { art = s; });
    EXPECT_EQ("03", look.capoLevel);
    EXPECT_EQ(knife, look.spriteIconWeapon);
    EXPECT_EQ(assassinBack, look.spriteBackground);
    EXPECT_EQ(Engine::Colors::red, look.colorRole);
    EXPECT_EQ(CapoFetchController::Instance()->dummySpriteLoading, look.spriteCapo);
    ASSERT_TRUE(RunUntil([&] { return art != nullptr; }, "c2 art"));
    EXPECT_EQ(Engine::Catalogue::Get<Engine::Sprite>("t/icon_c2"), art);
    // Loaded now: the look holds the art at once.
    EXPECT_EQ(art, icons->GetCapoVisuals("c2", nullptr).spriteCapo);
    EXPECT_EQ("1", icons->GetCapoVisuals("c3", nullptr).capoLevel);

    icons->capoLocked = Engine::Sprite::CreateSized("locked", 4, 4);
    EXPECT_EQ(icons->capoLocked, icons->GetCapoVisuals("none", nullptr).spriteCapo);
}

}  // namespace
