// The pool's growth rule, freeing by deactivation, parents and Clean.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "src/ui/pool/TemplatePool.h"

using namespace Engine;

namespace {

// A reward row: counts how often it was shown, as a view's item would refill itself on enable.
class Row : public Component {
public:
    int shown = 0;
    int value = 0;

protected:
    void OnEnable() override { ++shown; }
};

struct TemplatePoolTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    GameObject* original = nullptr;

    void SetUp() override {
        original = GameObject::CreateTemplate("Row");
        original->AddComponent<Row>();
    }
    static int IndexOf(TemplatePool<Row>& pool, Row* row) {
        auto& list = pool.getList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].Get() == row) return static_cast<int>(i);
        }
        return -1;
    }
    static int Active(TemplatePool<Row>& pool) {
        int count = 0;
        for (auto& row : pool.getList()) count += row->GetGameObject()->ActiveSelf() ? 1 : 0;
        return count;
    }
};

}  // namespace

// From empty: the first pick makes 5 and hands out the fifth, the next four hand out the first four
// in order, the sixth makes five more.
TEST_F(TemplatePoolTest, GrowsInStepsOfFiveAndHandsOutTheLastMade) {
    TemplatePool<Row> pool(original, 0);
    EXPECT_EQ(0, pool.LenghtPool());
    std::vector<int> picked;
    for (int i = 0; i < 6; ++i) picked.push_back(IndexOf(pool, pool.Pick()));
    EXPECT_EQ((std::vector<int>{4, 0, 1, 2, 3, 9}), picked);
    EXPECT_EQ(10, pool.LenghtPool());
    EXPECT_EQ(6, Active(pool));
}

TEST_F(TemplatePoolTest, InitialInstancesAreInactiveAndHandedOutInOrder) {
    TemplatePool<Row> pool(original, 3);
    EXPECT_EQ(3, pool.LenghtPool());
    EXPECT_EQ(0, Active(pool));
    EXPECT_EQ(0, IndexOf(pool, pool.Pick()));
    EXPECT_EQ(1, IndexOf(pool, pool.Pick()));
    EXPECT_EQ(3, pool.LenghtPool());
}

// An instance its user deactivates is free again, and comes back through its enable hook.
TEST_F(TemplatePoolTest, DeactivatedInstanceIsFreeAgain) {
    TemplatePool<Row> pool(original, 2);
    Row* first = pool.Pick();
    Row* second = pool.Pick();
    const int shownBefore = first->shown;
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(first, pool.Pick());
    EXPECT_EQ(shownBefore + 1, first->shown) << "shown again through its enable hook";
    pool.ReturnAllToPool();
    EXPECT_EQ(0, Active(pool));
    EXPECT_EQ(2, pool.LenghtPool()) << "returning removes nothing";
    EXPECT_EQ(first, pool.Pick());
    EXPECT_EQ(second, pool.Pick());
}

TEST_F(TemplatePoolTest, InstancesGoUnderTheCustomParent) {
    auto* container = GameObject::Create("Container");
    TemplatePool<Row> pool(original, 2, container->GetTransform());
    EXPECT_EQ(2, container->GetTransform()->ChildCount());
    pool.Pick();
    pool.Pick();
    pool.Pick();  // grows, under the same parent
    EXPECT_EQ(7, container->GetTransform()->ChildCount());
    // Add with another parent places only those.
    auto* other = GameObject::Create("Other");
    pool.Add(2, other->GetTransform());
    EXPECT_EQ(2, other->GetTransform()->ChildCount());
    EXPECT_EQ(9, pool.LenghtPool());
}

TEST_F(TemplatePoolTest, WithoutParentInstancesAreAtTopLevel) {
    TemplatePool<Row> pool(original, 1);
    Row* row = pool.Pick();
    EXPECT_EQ(nullptr, row->GetTransform()->GetParent());
    EXPECT_FALSE(row->GetGameObject()->IsTemplate());
}

TEST_F(TemplatePoolTest, CleanDestroysEverythingAndTheNextPickStartsAgain) {
    TemplatePool<Row> pool(original, 3);
    Ref<Row> kept = pool.Pick();
    pool.Clean();
    EXPECT_EQ(0, pool.LenghtPool());
    engine.Step();
    EXPECT_FALSE(kept.IsAlive());
    Row* fresh = pool.Pick();
    EXPECT_EQ(5, pool.LenghtPool());
    EXPECT_EQ(4, IndexOf(pool, fresh));
}

// An instance destroyed by someone else is never handed out.
TEST_F(TemplatePoolTest, DestroyedInstanceIsSkipped) {
    TemplatePool<Row> pool(original, 2);
    Object::DestroyImmediate(pool.getList()[0]->GetGameObject());
    Row* row = pool.Pick();
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(1, IndexOf(pool, row));
}

TEST_F(TemplatePoolTest, TemplateWithoutThePooledComponentIsAnError) {
    ScopedLogCapture logs;
    GameObject* bare = GameObject::CreateTemplate("Bare");
    TemplatePool<Row> pool(bare, 2);
    EXPECT_EQ(0, pool.LenghtPool());
    EXPECT_EQ(nullptr, pool.Pick());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("has no component of the pooled type"));
}
