#include "UiFixture.h"

#include <functional>

#include "platform/camera/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"

using namespace Engine;

namespace {

GameObject* HitAt(EventSystem* events, glm::vec2 point) { return events->Raycast(point).gameObject; }

struct RaycastPlacement : UiFixture {};

}  // namespace

// Hit testing reuses each element's placement between casts; every way of moving an element (or
// what it hangs from) between two casts of the same frame must be seen by the second one.
TEST_F(RaycastPlacement, CachedPlacementFollowsEveryChangeBetweenCasts) {
    // Panel 200 x 200 at the screen centre (400..600 x 300..500), Item 50 x 50 at its centre.
    struct Case {
        const char* name;
        std::function<void(RectTransform* panel, RectTransform* item)> prepare;
        glm::vec2 before;  // hits Item once prepared
        std::function<GameObject*(RectTransform* panel, RectTransform* item, RectTransform* other)> change;
        glm::vec2 hit;   // hits what `change` returns afterwards (and missed it before)
        glm::vec2 miss;  // no longer hits Item
    };
    const Case cases[] = {
        {"parent moved through its Transform", nullptr, {500, 400},
         [](RectTransform* panel, RectTransform* item, RectTransform*) {
             panel->GetTransform()->SetLocalPosition(panel->GetTransform()->GetLocalPosition() + glm::vec3(200, 0, 0));
             return item->GetGameObject();
         },
         {700, 400}, {500, 400}},
        {"parent resized by a field write",
         [](RectTransform*, RectTransform* item) {
             item->SetAnchorMin({0, 0});
             item->SetAnchorMax({0, 0});
             item->SetAnchoredPosition({25, 25});  // 400..450 x 300..350
         },
         {425, 325},
         [](RectTransform* panel, RectTransform* item, RectTransform*) {
             panel->m_SizeDelta = {400, 400};  // lower-left corner now at 300, 200
             return item->GetGameObject();
         },
         {325, 225}, {425, 325}},
        {"parent scaled", nullptr, {500, 400},
         [](RectTransform* panel, RectTransform* item, RectTransform*) {
             panel->GetTransform()->SetLocalScale({2, 2, 1});  // Item 450..550 x 350..450
             return item->GetGameObject();
         },
         {540, 440}, {560, 400}},
        {"parent rotated", [](RectTransform*, RectTransform* item) { item->SetAnchoredPosition({60, 0}); }, {560, 400},
         [](RectTransform* panel, RectTransform* item, RectTransform*) {
             panel->GetTransform()->SetLocalEulerAngles({0, 0, 90});  // Item now 60 above the centre
             return item->GetGameObject();
         },
         {500, 460}, {560, 400}},
        {"moved under another parent", nullptr, {500, 400},
         [](RectTransform*, RectTransform* item, RectTransform* other) {
             item->GetTransform()->SetParent(other->GetTransform(), false);
             return item->GetGameObject();
         },
         {200, 400}, {500, 400}},
        {"anchored position written directly", nullptr, {500, 400},
         [](RectTransform*, RectTransform* item, RectTransform*) {
             item->m_AnchoredPosition = {100, 0};
             return item->GetGameObject();
         },
         {600, 400}, {500, 400}},
        {"a copy moved on its own", nullptr, {500, 400},
         [](RectTransform* panel, RectTransform* item, RectTransform*) {
             GameObject* copy = Object::Instantiate(item->GetGameObject(), panel->GetTransform());
             copy->GetComponent<RectTransform>()->SetAnchoredPosition({-70, 0});
             item->SetAnchoredPosition({70, 0});
             return copy;
         },
         {430, 400}, {500, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* panel = Rect("Panel", canvas, {200, 200});
        RectTransform* other = Rect("Other", canvas, {100, 100}, {-300, 0});
        RectTransform* item = ImageAt("Item", panel, {50, 50})->rectTransform();
        if (c.prepare) c.prepare(panel, item);
        EXPECT_EQ(item->GetGameObject(), HitAt(events, c.before));
        const GameObject* missedBefore = HitAt(events, c.hit);
        GameObject* expected = c.change(panel, item, other);
        EXPECT_NE(expected, missedBefore);
        EXPECT_EQ(expected, HitAt(events, c.hit));
        EXPECT_NE(item->GetGameObject(), HitAt(events, c.miss));
        Object::DestroyImmediate(panel->GetGameObject());
        Object::DestroyImmediate(other->GetGameObject());
    }
}

// The physics query is answered by the first enabled event system, and by nothing without one.
TEST_F(RaycastPlacement, PointerOverUIIsAnsweredByTheEventSystem) {
    ImageAt("Panel", canvas, {200, 200});
    EXPECT_TRUE(PointerOverUI::EventSystemExists());
    EXPECT_TRUE(PointerOverUI::IsOverUI({500, 400}));
    EXPECT_FALSE(PointerOverUI::IsOverUI({100, 100}));

    auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    events->SetEnabled(false);  // hands over to the one still enabled
    EXPECT_EQ(second, EventSystem::current());
    EXPECT_TRUE(PointerOverUI::IsOverUI({500, 400}));
    Object::DestroyImmediate(second->GetGameObject());
    EXPECT_FALSE(PointerOverUI::EventSystemExists());
    EXPECT_FALSE(PointerOverUI::IsOverUI({500, 400}));
    events->SetEnabled(true);
    EXPECT_TRUE(PointerOverUI::IsOverUI({500, 400}));
}

// A world-space canvas is hit where the event camera's ray crosses it; screen-space canvases above
// it still block, and without a camera that sees it nothing is hit.
TEST_F(RaycastPlacement, WorldSpaceCanvasIsHitThroughItsEventCamera) {
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});  // looking along +Z at the origin
    auto* camera = cameraObject->AddComponent<Camera>();

    auto* sign = GameObject::Create("Sign")->AddComponent<Canvas>();
    sign->SetRenderMode(RenderMode::WorldSpace);
    auto* signRect = RectTransform::Of(sign->GetGameObject());
    signRect->SetSizeDelta({4, 2});  // world units, centred on the origin
    sign->GetTransform()->SetPosition({0, 0, 0});
    auto* button = ImageAt("Button", sign, {1, 1})->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    player.Step();

    EXPECT_EQ(button->GetGameObject(), HitAt(events, {500, 400}));
    const glm::vec2 offButton = glm::vec2(camera->WorldToScreenPoint({1.5f, 0, 0}));
    EXPECT_EQ(nullptr, HitAt(events, offButton));
    EXPECT_TRUE(UITest::Click(button).ReachedTarget());
    EXPECT_EQ(1, clicks);

    // A screen-space blocker on top takes the press.
    Image* blocker = ImageAt("Blocker", MakeCanvas("Overlay", 1), {1000, 800});
    EXPECT_EQ(blocker->GetGameObject(), UITest::Click(button).hit);
    blocker->GetGameObject()->SetActive(false);

    // Another event camera sees the sign from elsewhere; the button is where that camera shows it.
    auto* side = GameObject::Create("Side Camera")->AddComponent<Camera>();
    side->GetTransform()->SetPosition({3, 0, -10});
    sign->SetWorldCamera(side);
    const glm::vec2 seenBySide = glm::vec2(side->WorldToScreenPoint({0, 0, 0}));
    EXPECT_NE(button->GetGameObject(), HitAt(events, {500, 400}));
    EXPECT_EQ(button->GetGameObject(), HitAt(events, seenBySide));
    side->SetEnabled(false);
    EXPECT_EQ(nullptr, HitAt(events, seenBySide));
    sign->SetWorldCamera(nullptr);

    // Behind the camera, and without any camera, nothing is hit.
    cameraObject->GetTransform()->SetPosition({0, 0, 10});
    EXPECT_EQ(nullptr, HitAt(events, {500, 400}));
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    EXPECT_EQ(button->GetGameObject(), HitAt(events, {500, 400}));
    camera->SetEnabled(false);
    EXPECT_EQ(nullptr, HitAt(events, {500, 400}));
    EXPECT_EQ(1, clicks);
}
