#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

using namespace Engine;

namespace {

class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layers::Define(9, "TileInfo");
        Layers::Define(10, "DragCapo");
    }
    BoxCollider* Box(const std::string& name, glm::vec3 position, const char* layer, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject* object = GameObject::Create(name);
        object->SetLayer(Layers::NameToLayer(layer));
        object->GetTransform()->SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    Player player;
};

}  // namespace

// A ray down the column hits the nearest collider whose layer is in the mask.
TEST_F(RaycastTest, NearestHitAgainstALayerMask) {
    Box("Tile 3", {0, 0, 0}, "TileInfo");
    Box("Capo", {0, 2, 0}, "DragCapo");
    Box("Cloud", {0, 5, 0}, "Default");
    const Ray down(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0));
    struct Case { LayerMask mask; const char* hit; float distance; };
    const Case cases[] = {
        {LayerMask::GetMask({"TileInfo"}), "Tile 3", 9.5f},
        {LayerMask::GetMask({"TileInfo", "DragCapo"}), "Capo", 7.5f},
        {Physics::DefaultRaycastLayers, "Cloud", 4.5f},
        {LayerMask::GetMask({"UI"}), nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(down, hit, Physics::Infinity, c.mask);
        ASSERT_EQ(c.hit != nullptr, found) << c.mask.value;
        if (!found) continue;
        EXPECT_EQ(c.hit, hit.gameObject()->GetName());
        EXPECT_NEAR(c.distance, hit.distance, 1e-4f);
        EXPECT_NEAR(0.0f, glm::length(hit.normal - glm::vec3(0, 1, 0)), 1e-5f);
        EXPECT_NEAR(0.0f, glm::length(hit.point - down.GetPoint(c.distance)), 1e-4f);
    }
    // Every hit, nearest first; a distance limit leaves far colliders out.
    const auto all = Physics::RaycastAll(down);
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ("Cloud", all[0].gameObject()->GetName());
    EXPECT_EQ("Tile 3", all[2].gameObject()->GetName());
    EXPECT_FALSE(Physics::Raycast(down, 4.0f));
    EXPECT_TRUE(Physics::Raycast(down, 4.6f));
}

// Disabled colliders and inactive objects are not hit; "Ignore Raycast" is out of the default mask.
TEST_F(RaycastTest, DisabledInactiveAndIgnoredColliders) {
    auto* box = Box("Capo", {0, 0, 5}, "Default");
    const Ray forward(glm::vec3(0), glm::vec3(0, 0, 1));
    EXPECT_TRUE(Physics::Raycast(forward));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(forward));
    box->SetEnabled(true);
    box->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(forward));
    box->GetGameObject()->SetActive(true);
    box->GetGameObject()->SetLayer(2);
    EXPECT_FALSE(Physics::Raycast(forward));
    EXPECT_TRUE(Physics::Raycast(forward, Physics::Infinity, LayerMask::Everything()));
    // A zero direction hits nothing.
    EXPECT_FALSE(Physics::Raycast(Ray(glm::vec3(0), glm::vec3(0)), Physics::Infinity, LayerMask::Everything()));
}

// Boxes follow their object's rotation, scale and centre; spheres their position and largest scale.
TEST_F(RaycastTest, TransformedBoxesAndSpheres) {
    auto* box = Box("Building", {10, 0, 0}, "TileInfo", {2, 2, 2});
    box->center = {0, 1, 0};
    box->GetTransform()->SetEulerAngles({0, 45, 0});
    box->GetTransform()->SetLocalScale({2, 1, 1});
    // A ray at the height of the box's raised centre enters the turned, stretched box on its surface.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)), hit));
    const glm::vec3 local = box->GetTransform()->InverseTransformPoint(hit.point) - box->center;
    EXPECT_NEAR(1.0f, std::max(std::abs(local.x), std::abs(local.z)), 1e-4f);
    EXPECT_LT(hit.distance, 10.0f);
    EXPECT_TRUE(box->bounds().Contains(hit.point));
    EXPECT_NEAR(1.0f, glm::length(hit.normal), 1e-5f);
    EXPECT_LT(glm::dot(hit.normal, glm::vec3(1, 0, 0)), 0.0f);
    // Just above the raised box the ray passes.
    EXPECT_FALSE(Physics::Raycast(Ray(glm::vec3(0, 2.1f, 0), glm::vec3(1, 0, 0))));

    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({0, 0, 20});
    ball->GetTransform()->SetLocalScale({1, 3, 1});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 1.0f;
    ASSERT_TRUE(Physics::Raycast(Ray(glm::vec3(0), glm::vec3(0, 0, 1)), hit));
    EXPECT_EQ(sphere, hit.collider);
    EXPECT_NEAR(17.0f, hit.distance, 1e-4f);
    EXPECT_EQ(glm::vec3(6.0f), sphere->bounds().size());
    // Starting inside counts as a hit at distance 0.
    ASSERT_TRUE(Physics::Raycast(Ray(glm::vec3(0, 0, 20), glm::vec3(0, 0, 1)), hit));
    EXPECT_EQ(0.0f, hit.distance);
}

// The pointer-over-UI query is answered by whatever event system registered itself.
TEST(PointerOverUI, AnsweredByTheRegisteredSource) {
    struct Panel : PointerOverUI::Source {
        bool IsPointerOverUI(glm::vec2 p) const override { return p.x < 100.0f; }
    } panel, other;
    EXPECT_FALSE(PointerOverUI::EventSystemExists());
    EXPECT_FALSE(PointerOverUI::IsOverUI({10, 10}));
    PointerOverUI::SetSource(&panel);
    EXPECT_TRUE(PointerOverUI::EventSystemExists());
    EXPECT_TRUE(PointerOverUI::IsOverUI({10, 10}));
    EXPECT_FALSE(PointerOverUI::IsOverUI({500, 10}));
    PointerOverUI::ClearSource(&other);  // not the current one: kept
    EXPECT_TRUE(PointerOverUI::EventSystemExists());
    PointerOverUI::ClearSource(&panel);
    EXPECT_FALSE(PointerOverUI::EventSystemExists());
}
