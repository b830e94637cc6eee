// Task and reward icons from the authored lists of the content catalogue.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/core/rules/ResourceContainer.h"

using DV::Model::RewardData;
using DV::Utils::ResourceContainer;
using DV::Utils::ResourceItem;
using Engine::Sprite;

namespace {

// The check for null keeps a misspelt asset name from passing unnoticed by comparing equal to
// another null sprite.
std::shared_ptr<Sprite> Asset(std::string_view name) {
    auto sprite = Engine::Catalogue::Get<Sprite>(name);
    EXPECT_NE(nullptr, sprite) << name;
    return sprite;
}

// A null argument leaves that field as RewardData sets it up, which is how the table below
// expresses a reward without a type or subtype.
RewardData Reward(const char* type, const char* subType) {
    RewardData reward;
    if (type) reward.Type = type;
    if (subType) reward.SubType = subType;
    return reward;
}

// The container reads its lists when Instance() first makes it, so the catalogue has to be loaded
// before that call. TearDown destroys the container's game object, so the next test gets a new one
// and changes to the lists do not carry over, and clears the catalogue last.
class Icons : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/rules/catalogue.json"));
        container = ResourceContainer::Instance();
    }
    void TearDown() override {
        Engine::Object::DestroyImmediate(container->GetGameObject());
        Engine::Catalogue::Clear();
    }
    Engine::Player player;
    ResourceContainer* container = nullptr;
};

}  // namespace

// The singleton takes the authored lists from the catalogue when it is made.
TEST_F(Icons, AuthoredListsComeFromTheCatalogue) {
    // Many checks here compare with the default sprite; were it null, a lookup that returned null
    // would pass them.
    ASSERT_NE(nullptr, container->defaultSprite);
    EXPECT_EQ(Asset("rules/icon_default"), container->defaultSprite);
    EXPECT_EQ(13u, container->m_TaskResources.size());
    EXPECT_EQ(Asset("rules/task_upgradeHousing"), container->GetTaskSprite("upgradeHousing"));
    EXPECT_EQ(Asset("rules/task_upgradeBusiness"), container->GetTaskSprite("upgradeBusiness"));
    EXPECT_EQ(container->defaultSprite, container->GetTaskSprite("UpgradeHousing"));  // ordinal comparison
    EXPECT_EQ(container->defaultSprite, container->GetTaskSprite("noSuchTask"));
    EXPECT_EQ(Asset("rules/icon_sc"), container->GetSprite("sc"));
}

TEST_F(Icons, RewardSpritesByTypeAndSubType) {
    struct Case {
        const char* type;
        const char* subType;
        const char* sprite;  // null for the default sprite
    };
    // Currency is looked up by its subtype, and an unknown or absent subtype gives the default.
    // Shard and dice have an icon of their own whatever the subtype. Cards, chests, deck slots and
    // premium events give the default, so a chest with "hc" must not show the currency icon. An
    // unknown or absent type is treated as currency.
    const Case cases[] = {
        {"currency", "hc", "rules/icon_hc"}, {"currency", "sc", "rules/icon_sc"}, {"shard", "capo_a", "rules/icon_shard"},
        {"dice", nullptr, "rules/icon_dice"}, {"card", "card_01", nullptr},        {"chest", "hc", nullptr},
        {"deckSlot", "2", nullptr},           {"eventPremium", "ev", nullptr},     {"mystery", "hc", "rules/icon_hc"},
        {nullptr, "sc", "rules/icon_sc"},     {"currency", "gems", nullptr},       {"currency", nullptr, nullptr},
        // A number that names no member counts as currency, as the store counts it.
        {"99", "hc", "rules/icon_hc"},        {"-1", "sc", "rules/icon_sc"},
    };
    for (const Case& c : cases) {
        const RewardData reward = Reward(c.type, c.subType);
        const auto expected = c.sprite ? Asset(c.sprite) : container->defaultSprite;
        EXPECT_EQ(expected, container->GetRewardSprite(&reward)) << (c.type ? c.type : "<none>") << "/" << (c.subType ? c.subType : "<none>");
    }
    EXPECT_EQ(container->defaultSprite, container->GetRewardSprite(nullptr));
}

// The first item with the id decides, even without a sprite.
TEST_F(Icons, FirstMatchDecides) {
    // The entry in front hides the authored "hc" and has no sprite; the lookup must stop there and
    // give the default, not search on. Once it is erased, the authored entry wins over the
    // duplicate at the back, which carries a different icon.
    container->m_Resources.insert(container->m_Resources.begin(), ResourceItem{"hc", nullptr});
    container->m_Resources.push_back(ResourceItem{"hc", Asset("rules/icon_sc")});
    EXPECT_EQ(container->defaultSprite, container->GetSprite("hc"));
    container->m_Resources.erase(container->m_Resources.begin());
    EXPECT_EQ(Asset("rules/icon_hc"), container->GetSprite("hc"));
}

TEST_F(Icons, UnreadableListsLeaveTheOldOnes) {
    ASSERT_TRUE(Engine::Catalogue::LoadText(
        R"({"data": {"rules/BadLists": {"value": {"m_Resources": [{"id": "sc", "sprite": "rules/no_such_sprite"}]}}}})", DV_SOURCE_DIR, "test"));
    // Capturing starts after the catalogue text is loaded, so just the two failed list loads are
    // counted: one list names a sprite that does not exist, the other is not in the catalogue.
    Engine::ScopedLogCapture logs;
    EXPECT_FALSE(container->LoadAuthoredLists("rules/BadLists"));
    EXPECT_FALSE(container->LoadAuthoredLists("rules/NoLists"));
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
    EXPECT_EQ(Asset("rules/icon_sc"), container->GetSprite("sc"));
    // The rejected list held a single entry, so a count of four shows that nothing of it was taken
    // over.
    EXPECT_EQ(4u, container->m_Resources.size());
}
