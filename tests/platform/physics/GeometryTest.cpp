/*
 * Checks ray queries on planes, boxes and spheres against distances worked out by hand. Between
 * them the tests cast rays from in front, from inside, parallel to a face and pointing away. The
 * plane writes its distance to an out parameter and sets it even on a miss, while the box and
 * sphere queries return a value that is empty on a miss. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Geometry.h"

using namespace Engine;

TEST(Plane, RayIntersection) {
    const Plane ground(glm::vec3(0, 1, 0), glm::vec3(0, 0, 0));
    float enter = -1.0f;
    // A ray from above at 45 degrees meets the ground after sqrt(2) x height.
    const Ray down(glm::vec3(0, 10, -10), glm::vec3(0, -1, 1));
    ASSERT_TRUE(ground.Raycast(down, enter));
    EXPECT_NEAR(10.0f * std::sqrt(2.0f), enter, 1e-4f);
    // From (0, 10, -10) the ray goes 10 down and 10 forward, which ends at the world origin.
    EXPECT_NEAR(0.0f, glm::length(down.GetPoint(enter)), 1e-4f);

    // Parallel: no hit, distance 0. Pointing away: no hit, the (negative) distance behind the origin.
    EXPECT_FALSE(ground.Raycast(Ray(glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)), enter));
    // The earlier hit left about 14.14 here, so the miss must have written the 0.
    EXPECT_EQ(0.0f, enter);
    EXPECT_FALSE(ground.Raycast(Ray(glm::vec3(0, 2, 0), glm::vec3(0, 1, 0)), enter));
    EXPECT_NEAR(-2.0f, enter, 1e-6f);

    // A horizontal plane at a slot's height, hit from below.
    const Plane slot(glm::vec3(0, 1, 0), glm::vec3(5, 1.5f, 5));
    ASSERT_TRUE(slot.Raycast(Ray(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)), enter));
    EXPECT_NEAR(1.5f, enter, 1e-6f);
    // Distance is signed by the normal: the origin lies 1.5 below this upward plane, so it is
    // negative and on the far side.
    EXPECT_NEAR(-1.5f, slot.GetDistanceToPoint(glm::vec3(0)), 1e-6f);
    EXPECT_FALSE(slot.GetSide(glm::vec3(0)));
    EXPECT_EQ(glm::vec3(3, 1.5f, 4), slot.ClosestPointOnPlane(glm::vec3(3, 9, 4)));
}

TEST(Bounds, RayIntersectionAndContainment) {
    // The arguments are centre and full size, so z runs from 5 - 1 = 4 to 5 + 1 = 6.
    const Bounds box(glm::vec3(0, 0, 5), glm::vec3(2, 2, 2));
    EXPECT_EQ(glm::vec3(-1, -1, 4), box.min());
    EXPECT_EQ(glm::vec3(1, 1, 6), box.max());
    struct Case { Ray ray; bool hit; float distance; };
    // In the last case x is inside the box from step 4 to 6, but z, at half speed, reaches 4 only
    // at step 8, so the ray misses.
    const Case cases[] = {
        {Ray({0, 0, 0}, {0, 0, 1}), true, 4.0f},
        {Ray({0, 0, 10}, {0, 0, -1}), true, 4.0f},
        {Ray({0, 0, 5}, {1, 0, 0}), true, 0.0f},      // origin inside
        {Ray({0, 0, 0}, {0, 0, -1}), false, 0.0f},    // box behind
        {Ray({2, 0, 0}, {0, 0, 1}), false, 0.0f},     // parallel to a slab, outside it
        {Ray({0, 3, 5}, {0, -1, 0}), true, 2.0f},
        {Ray({-5, 0, 0}, {1, 0, 1}), true, 4.0f * std::sqrt(2.0f)},  // enters through the corner edge
        {Ray({-5, 0, 0}, {1, 0, 0.5f}), false, 0.0f},
    };
    for (const auto& c : cases) {
        const auto d = box.IntersectRay(c.ray);
        ASSERT_EQ(c.hit, d.has_value()) << c.ray.origin.x << "," << c.ray.origin.y << "," << c.ray.origin.z;
        if (c.hit) {
            EXPECT_NEAR(c.distance, *d, 1e-4f);
        }
    }
    EXPECT_TRUE(box.Contains({1, 1, 6}));
    EXPECT_FALSE(box.Contains({1.01f, 1, 6}));

    Bounds grow(glm::vec3(0), glm::vec3(0));
    grow.Encapsulate(glm::vec3(2, -1, 0));
    // This box spans (-1, -1, 2) to (1, 1, 4). Joined with the earlier (0, -1, 0) to (2, 0, 0), it
    // gives the corners below.
    grow.Encapsulate(Bounds(glm::vec3(0, 0, 3), glm::vec3(2)));
    EXPECT_EQ(glm::vec3(-1, -1, 0), grow.min());
    EXPECT_EQ(glm::vec3(2, 1, 4), grow.max());
    EXPECT_TRUE(grow.Intersects(box));
    EXPECT_FALSE(grow.Intersects(Bounds(glm::vec3(10), glm::vec3(1))));
}

TEST(Sphere, RayIntersection) {
    const glm::vec3 c(0, 0, 10);
    EXPECT_NEAR(9.0f, *IntersectRaySphere(Ray({0, 0, 0}, {0, 0, 1}), c, 1.0f), 1e-5f);
    EXPECT_EQ(0.0f, *IntersectRaySphere(Ray({0, 0, 10.5f}, {0, 1, 0}), c, 1.0f));
    EXPECT_FALSE(IntersectRaySphere(Ray({0, 2, 0}, {0, 0, 1}), c, 1.0f));
    EXPECT_FALSE(IntersectRaySphere(Ray({0, 0, 0}, {0, 0, -1}), c, 1.0f));
    // A zero direction never hits anything outside.
    EXPECT_FALSE(IntersectRaySphere(Ray({0, 0, 0}, {0, 0, 0}), c, 1.0f));
}
