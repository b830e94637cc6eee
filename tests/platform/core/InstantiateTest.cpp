// Instantiate: deep copies of object trees from templates.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Rigidbody.h"
#include "tests/platform/core/Probe.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Probe;

namespace {

// Builds small object trees, copies them with Object::Instantiate and checks what the copy takes
// over, what it repoints and what it leaves out. The components defined here serve as material:
// one carries a plain value, one holds handles into and out of its own tree, and one cannot be
// copied. Some sources are templates, which stay dormant, while their copies are live objects.
// Each test starts with its own Player, and the last one leaves copying aside and steps that
// player to move rigid bodies.
class Label : public Component {
public:
    std::string text;
};

// A pop-up that keeps handles to parts of itself and to something outside.
class Popup : public Component {
public:
    // Covers the handle cases a copy must tell apart: a component and an object inside the tree,
    // something outside it, and handles held in a vector.
    Ref<Label> title;
    Ref<GameObject> body;
    Ref<Transform> outside;
    std::vector<Ref<Label>> labels;
    // Stays 0 on a template, so the 1 found on a copy comes from the copy's own Awake.
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

// The deleted copy constructor is what makes Instantiate leave this component out.
class Unique : public Component {
public:
    // Has to be written out, since declaring the copy constructor removes the implicit default
    // one.
    Unique() = default;
    Unique(const Unique&) = delete;
};

TEST(Instantiate, CopiesTheTreeAndRepointsInternalHandles) {
    Player player;
    GameObject* target = GameObject::Create("Outside");
    GameObject* templ = GameObject::CreateTemplate("Popup");
    auto* popup = templ->AddComponent<Popup>();
    GameObject* titleObject = GameObject::Create("Title", templ->GetTransform());
    auto* title = titleObject->AddComponent<Label>();
    title->text = "hello";
    // Created inactive, to show below that the copy keeps an object's own active state.
    GameObject* body = GameObject::Create("Body", templ->GetTransform(), false);
    body->AddComponent<Label>()->text = "body";
    body->GetTransform()->SetLocalPosition({0, 2, 0});
    popup->title = title;
    popup->body = body;
    popup->outside = target->GetTransform();
    // Holds the title a second time: in the copy, `labels[0]` and `title` must lead to the same
    // new label.
    popup->labels = {title, body->GetComponent<Label>()};
    EXPECT_EQ(popup->awakeCount, 0) << "templates are never awoken";

    GameObject* parent = GameObject::Create("Canvas");
    // Given a component, Instantiate copies the whole object it sits on and returns the matching
    // component of the copy.
    Popup* copy = Object::Instantiate(popup, parent->GetTransform());
    ASSERT_NE(copy, nullptr);
    GameObject* root = copy->GetGameObject();
    EXPECT_EQ(root->GetName(), "Popup(Clone)");
    EXPECT_EQ(root->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_FALSE(root->IsTemplate());
    EXPECT_EQ(copy->awakeCount, 1);
    EXPECT_EQ(popup->awakeCount, 0);

    ASSERT_TRUE(copy->title);
    EXPECT_NE(copy->title.Get(), title);
    EXPECT_EQ(copy->title->GetTransform()->GetParent(), root->GetTransform());
    EXPECT_EQ(copy->title->text, "hello");
    EXPECT_NE(copy->body.Get(), body);
    EXPECT_FALSE(copy->body->ActiveSelf());
    EXPECT_EQ(copy->body->GetTransform()->GetLocalPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(copy->outside.Get(), target->GetTransform()) << "handles outside the copied tree stay";
    ASSERT_EQ(copy->labels.size(), 2u);
    EXPECT_EQ(copy->labels[0].Get(), copy->title.Get());
    // Repointed handles agree with each other: the second label sits on the very object that the
    // copied `body` names.
    EXPECT_EQ(copy->labels[1]->GetGameObject(), copy->body.Get());

    // The copies are independent.
    copy->title->text = "changed";
    EXPECT_EQ(title->text, "hello");
    Object::DestroyImmediate(root);
    // Asks through a handle whether the original title is still alive after the copy's tree was
    // destroyed.
    EXPECT_TRUE(Ref<Label>(title));
}

TEST(Instantiate, TopLevelCopyKeepsTheOriginalsWorldPoseAndAPlacedCopyTakesTheGivenOne) {
    Player player;
    GameObject* holder = GameObject::Create("holder");
    holder->GetTransform()->SetPosition({10, 0, 0});
    GameObject* original = GameObject::Create("thing", holder->GetTransform());
    original->GetTransform()->SetLocalPosition({1, 0, 0});
    // The original is at 10 + 1 = 11 in the world. Without a parent the copy must take 11 as its
    // position, not the local 1.
    GameObject* free = Object::Instantiate(original);
    EXPECT_EQ(free->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(free->GetTransform()->GetPosition(), glm::vec3(11, 0, 0));

    // The given pose is in world space even with a parent: below the holder at x = 10, world x = 0
    // becomes local -10. The quaternion takes w first, so this is no rotation.
    GameObject* placed = Object::Instantiate(original, glm::vec3(0, 5, 0), glm::quat(1, 0, 0, 0), holder->GetTransform());
    EXPECT_EQ(placed->GetTransform()->GetPosition(), glm::vec3(0, 5, 0));
    EXPECT_EQ(placed->GetTransform()->GetLocalPosition(), glm::vec3(-10, 5, 0));
}

// Copying a tree under one of its own objects copies the tree as it was before the copy began,
// with its internal handles pointing into the copy.
TEST(Instantiate, UnderAnObjectOfItsOwnTreeCopiesTheTreeAsItWas) {
    Player player;
    GameObject* root = GameObject::Create("Row");
    auto* popup = root->AddComponent<Popup>();
    GameObject* slot = GameObject::Create("Slot", root->GetTransform());
    popup->title = slot->AddComponent<Label>();
    GameObject::Create("Leaf", slot->GetTransform());

    // The new parent is itself part of the tree being copied (Row, Slot, Leaf). If children were
    // read while the copy was already attached, the copy would find itself below Slot.
    GameObject* copy = Object::Instantiate(root, slot->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->GetParent(), slot->GetTransform());
    ASSERT_EQ(copy->GetTransform()->ChildCount(), 1);
    Transform* copiedSlot = copy->GetTransform()->GetChild(0);
    EXPECT_EQ(copiedSlot->GetGameObject()->GetName(), "Slot");
    ASSERT_EQ(copiedSlot->ChildCount(), 1) << "the copy holds only what existed before it";
    EXPECT_EQ(copiedSlot->GetChild(0)->GetGameObject()->GetName(), "Leaf");
    EXPECT_EQ(copiedSlot->GetChild(0)->ChildCount(), 0);
    // The handle leads to the label on the copied Slot, not to the one on the original.
    EXPECT_EQ(copy->GetComponent<Popup>()->title.Get(), copiedSlot->GetGameObject()->GetComponent<Label>());
    EXPECT_EQ(slot->GetTransform()->ChildCount(), 2);  // Leaf and the copy

    // Under the root itself, the same.
    GameObject* second = Object::Instantiate(root, root->GetTransform());
    // Row had only Slot when this copy began, so the new copy is not among its own children. Slot
    // by then held the first copy as well, which is therefore copied along.
    EXPECT_EQ(second->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(second->GetTransform()->GetChild(0)->ChildCount(), 2);  // Leaf and the first copy
}

TEST(Instantiate, ComponentsThatCannotBeCopiedAreLeftOutWithAnError) {
    Player player;
    ScopedLogCapture logs;
    GameObject* templ = GameObject::CreateTemplate("T");
    templ->AddComponent<Unique>();
    // Added after the component that cannot be copied, to show that copying carries on past it.
    templ->AddComponent<Rigidbody>()->mass = 3.0f;
    GameObject* copy = Object::Instantiate(templ);
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    ASSERT_NE(copy->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass, 3.0f);
    EXPECT_TRUE(logs.Sink().Contains("Instantiate: a component of 'T' cannot be copied; the copy goes without it"));
}

TEST(Instantiate, NamedComponentTypesCanBeAddedByContentAndCopied) {
    Player player;
    // Ties the name to the type, so that a component can be added from a string. Add returns a
    // more general pointer, hence the cast.
    ComponentTypes::Register<Label>("Label");
    GameObject* object = GameObject::CreateTemplate("T");
    auto* label = dynamic_cast<Label*>(ComponentTypes::Add(object, "Label"));
    ASSERT_NE(label, nullptr);
    label->text = "x";
    EXPECT_EQ(Object::Instantiate(object)->GetComponent<Label>()->text, "x");

    ScopedLogCapture logs;
    // An unknown name gives null and a logged error.
    EXPECT_EQ(ComponentTypes::Add(object, "Nope"), nullptr);
    EXPECT_TRUE(logs.Sink().Contains("No component type is registered as 'Nope'"));
}

TEST(Rigidbody, FallsUnderGravityUnlessKinematic) {
    Player player;
    auto* falling = GameObject::Create("falling")->AddComponent<Rigidbody>();
    auto* fixed = GameObject::Create("fixed")->AddComponent<Rigidbody>();
    fixed->isKinematic = true;
    // A velocity change acts directly on the speed: 1 unit per second over 10 frames of 0.1 s
    // moves x by 1.
    falling->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    player.StepFrames(10, 0.1f);
    // One second of gravity in total, whatever the size of the steps.
    EXPECT_NEAR(falling->velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(falling->GetTransform()->GetPosition().x, 1.0f, 1e-4f);
    // The exact fall after one second is 4.905; the looser bound leaves room for the error of
    // stepwise integration.
    EXPECT_LT(falling->GetTransform()->GetPosition().y, -4.0f);
    EXPECT_EQ(fixed->GetTransform()->GetPosition(), glm::vec3(0));
    EXPECT_EQ(falling->GetComponent<Rigidbody>(), falling);
}

}  // namespace
