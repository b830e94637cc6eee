// Transforms: world and local poses, parenting, rotations and vector helpers.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Mathf.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"

using namespace Engine;

namespace {

// Compares each component on its own, with room for the rounding of sines and cosines. A failure
// is reported at the lines in here, not at the caller's.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, WorldPoseComposesParentScaleRotationAndPosition) {
    Player player;
    Transform* parent = GameObject::Create("parent")->GetTransform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("child", parent)->GetTransform();
    child->SetLocalPosition({0, 0, 1});

    // The local (0,0,1) is scaled to (0,0,2), turned by the 90 degree yaw to (2,0,0) and moved by
    // the parent's position to (12,0,0).
    ExpectNear(child->GetPosition(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(child->Right(), {0, 0, -1});
    ExpectNear(child->GetLossyScale(), {2, 2, 2});
    ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // TransformDirection applies the rotation only, while TransformVector also applies the scale,
    // hence lengths 1 and 2. Neither adds the position.
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});

    child->SetPosition({10, 4, 0});
    // The inverse path: (10,4,0) less the parent's position is (0,4,0), the yaw leaves Y alone,
    // and the scale of 2 halves it to (0,2,0).
    ExpectNear(child->GetLocalPosition(), {0, 2, 0});
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Player player;
    Transform* parent = GameObject::Create("parent")->GetTransform();
    parent->SetPosition({5, 0, 0});
    parent->SetEulerAngles({0, 180, 0});
    Transform* keep = GameObject::Create("keep")->GetTransform();
    keep->SetPosition({1, 2, 3});
    Transform* reset = GameObject::Create("reset")->GetTransform();
    reset->SetPosition({1, 2, 3});

    keep->SetParent(parent, true);
    reset->SetParent(parent, false);
    ExpectNear(keep->GetPosition(), {1, 2, 3});
    // (1,2,3) less (5,0,0) is (-4,2,3), and undoing the half turn negates X and Z, which gives
    // (4,2,-3).
    ExpectNear(keep->GetLocalPosition(), {4, 2, -3});
    ExpectNear(reset->GetLocalPosition(), {1, 2, 3});
    // Here the local values stay and the world pose changes: the half turn makes (-1,2,-3), and
    // adding (5,0,0) gives (4,2,-3). It equals the local position above only because of the
    // numbers chosen.
    ExpectNear(reset->GetPosition(), {4, 2, -3});

    // Without a second argument SetParent keeps the world pose.
    keep->SetParent(nullptr);
    ExpectNear(keep->GetPosition(), {1, 2, 3});
    EXPECT_EQ(keep->GetGameObject()->GetScene(), parent->GetGameObject()->GetScene());
}

TEST(Transform, ParentingRefusesCyclesAndUpdatesActiveInHierarchy) {
    Player player;
    ScopedLogCapture logs;
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b", a)->GetTransform();
    a->SetParent(b);
    // The refused call changes nothing, so a is still a root and b is still its child.
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_TRUE(logs.Sink().Contains("Can't make 'a' a child of itself or of its own descendant 'b'"));

    GameObject* off = GameObject::Create("off", nullptr, false);
    b->SetParent(off->GetTransform());
    // b itself was never switched off; it is inactive only through its parent and becomes active
    // again once detached.
    EXPECT_FALSE(b->GetGameObject()->ActiveInHierarchy());
    b->SetParent(nullptr);
    EXPECT_TRUE(b->GetGameObject()->ActiveInHierarchy());
}

TEST(Transform, SiblingOrderCanBeReadAndMoved) {
    Player player;
    Transform* root = GameObject::Create("root")->GetTransform();
    Transform* a = GameObject::Create("a", root)->GetTransform();
    Transform* b = GameObject::Create("b", root)->GetTransform();
    Transform* c = GameObject::Create("c", root)->GetTransform();
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    // An index past the end is clamped to the last place: c, a, b becomes c, b, a.
    a->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // Capturing starts here so that only the error of the bad index below is counted.
    ScopedLogCapture logs;
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 1u);
}

TEST(Rotation, EulerAnglesRoundTripNormalisedToFullTurn) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},  {{30, 45, 60}, {30, 45, 60}},
        {{-10, 370, 0}, {350, 10, 0}}, {{0, 0, -45}, {0, 0, 315}},  {{90, 0, 0}, {90, 0, 0}},
    };
    // Angles come back from 0 up to 360, so -90 becomes 270 and 370 becomes 10. At a pitch of 90
    // yaw and roll turn about the same axis, and both are expected as 0.
    for (const auto& c : cases) {
        const glm::vec3 out = Math::ToEuler(Math::Euler(c.in));
        ExpectNear(out, c.out, 2e-3f);
    }
    // Yaw, then pitch, then roll: roll is applied first, about the object's own forward axis.
    ExpectNear(Math::Euler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // A positive pitch looks down.
    ExpectNear(Math::Euler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // The roll takes +X to +Y, which the yaw then leaves alone. In the opposite order the yaw
    // would make it -Z and the roll would keep that.
    ExpectNear(Math::Euler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Rotation, LookRotationSlerpAndAngles) {
    ExpectNear(Math::LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::LookRotation({0, 0, -1}) * glm::vec3(0, 1, 0), {0, 1, 0});
    // Straight up has no up of its own: still a valid rotation looking up.
    ExpectNear(Math::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
    // A zero direction gives the identity rotation instead of dividing by a zero length.
    EXPECT_EQ(Math::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));

    const glm::quat half = Math::Slerp(glm::quat(1, 0, 0, 0), Math::Euler({0, 90, 0}), 0.5f);
    EXPECT_NEAR(Math::ToEuler(half).y, 45.0f, 1e-3f);
    EXPECT_NEAR(Math::Angle(glm::quat(1, 0, 0, 0), Math::Euler({0, 90, 0})), 90.0f, 1e-3f);
    // The factor is clamped, so 2 gives the end rotation and does not overshoot to 180 degrees.
    EXPECT_EQ(Math::Slerp(glm::quat(1, 0, 0, 0), Math::Euler({0, 90, 0}), 2.0f), Math::Slerp(glm::quat(1, 0, 0, 0), Math::Euler({0, 90, 0}), 1.0f));

    EXPECT_NEAR(Math::Angle(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)), 90.0f, 1e-4f);
    // A turn from +Z to +X about +Y is positive, the same sense as a positive yaw; swapping the
    // vectors flips the sign.
    EXPECT_NEAR(Math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Math::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
    EXPECT_EQ(Math::Angle(glm::vec3(0), glm::vec3(1, 0, 0)), 0.0f);

    Transform* t = nullptr;
    Player player;
    t = GameObject::Create("looker")->GetTransform();
    t->SetPosition({1, 0, 0});
    t->LookAt(glm::vec3(1, 0, 5));
    ExpectNear(t->Forward(), {0, 0, 1});
    t->Rotate({0, 90, 0});
    ExpectNear(t->Forward(), {1, 0, 0});
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // The object stood at (1,0,0); a quarter turn about the world's Y axis takes +X to -Z.
    ExpectNear(t->GetPosition(), {0, 0, -1});
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Math::Repeat(7.5f, 3.0f), 1.5f);
    // The result stays within the range for negative input: -0.5 + 3 is 2.5, where fmod would give
    // -0.5.
    EXPECT_FLOAT_EQ(Math::Repeat(-0.5f, 3.0f), 2.5f);
    // Rises to 3 and comes back by the remaining 1.
    EXPECT_FLOAT_EQ(Math::PingPong(4.0f, 3.0f), 2.0f);
    // The shorter way across zero, not -340.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10.0f, 350.0f), -20.0f);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(Math::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    // Halves go to the even neighbour, so 2.5 and 3.5 round to 2 and 4; RoundAwayFromZero takes
    // them outwards on both sides of zero.
    EXPECT_EQ(Math::RoundToInt(2.5f), 2);
    EXPECT_EQ(Math::RoundToInt(3.5f), 4);
    EXPECT_EQ(Math::RoundAwayFromZero(2.5), 3);
    EXPECT_EQ(Math::RoundAwayFromZero(-2.5), -3);
}

}  // namespace
