// World-anchored UI under a moving camera: elements follow their world points every late frame, the
// draw order changes only when the camera moves, a destroyed target leaves the element at its last
// point, and TravelUp rises 2 units in about 1.25 s.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "src/ui/canvas/BoardCameraHub.h"
#include "src/ui/canvas/SceneSwitches.h"
#include "src/ui/canvas/WorldUIComp.h"
#include "src/ui/canvas/WorldUIController.h"

using namespace Engine;

namespace {

// Each test places elements on world points, advances whole frames and compares the results with
// the camera's own projection. SetUp must install the hub and give the controller its canvas
// before elements are made, because an element registers with the controller as soon as it is
// active and has a target. Two orders are kept apart: worldUIs holds the registration order, while
// the children of the canvas hold the draw order. The frame length is a power of two, so sums of
// frames are exact and times such as 10 frames = 0.625 s carry no rounding.
constexpr double kFrame = 1.0 / 16.0;

// The board's camera hub as the screens see it.
struct FakeCameraHub : IBoardCameraHub {
    Camera* camera = nullptr;
    Camera* CameraMain() const override { return camera; }
};

// Owns the engine and the fake hub; the raw pointers refer to engine objects made in SetUp and are
// not deleted here.
struct WorldUITest : ::testing::Test {
    Player engine{ClockMode::Manual};
    FakeCameraHub hub;
    Camera* camera = nullptr;
    WorldUIController* controller = nullptr;
    Transform* below = nullptr;

    void SetUp() override {
        // The screen size is fixed because the edge limits in the keep-inside test are worked out
        // from 1000 x 800.
        Screen::SetSize(1000, 800);
        auto* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        cameraObject->GetTransform()->SetPosition({0, 10, -10});
        cameraObject->GetTransform()->LookAt(glm::vec3(0.0f));
        hub.camera = camera;
        BoardCameraHub::Install(&hub);

        auto* canvas = GameObject::Create("CanvasBelowEverything");
        canvas->AddComponent<Canvas>();
        below = canvas->GetTransform();
        // Created inactive so that canvasBelowEverything is set before the controller becomes
        // active.
        auto* object = GameObject::Create("WorldUIController", nullptr, false);
        controller = object->AddComponent<WorldUIController>();
        controller->canvasBelowEverything = below;
        object->SetActive(true);
        engine.Step(kFrame);
    }
    void TearDown() override {
        // The installed hub is a member of this fixture, so it is taken out before the fixture
        // goes away. The screen size is global too and is reset for the tests that follow.
        BoardCameraHub::Install(nullptr);
        Screen::Reset();
    }
    void Frames(int count) { engine.StepFrames(count, kFrame); }

    // Builds the object inactive, so the flag and the target are in place when activation
    // registers it. The scale of 3 makes the effect of scaleAlwaysOne visible. With a null target
    // the element stays unregistered until SetWorldTarget is called.
    WorldUIComp* Element(const char* name, Transform* target, bool scaleAlwaysOne = false) {
        auto* object = GameObject::Create(name, nullptr, false);
        object->GetTransform()->SetLocalScale(glm::vec3(3.0f));
        auto* element = object->AddComponent<WorldUIComp>();
        element->scaleAlwaysOne = scaleAlwaysOne;
        element->worldTarget = target;
        object->SetActive(true);
        return element;
    }
    Transform* Point(const char* name, glm::vec3 position) {
        auto* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(position);
        return object->GetTransform();
    }
    // Reads the sibling order under the canvas, where a later child draws over an earlier one.
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (Transform* child : below->Children()) names.push_back(child->GetGameObject()->GetName());
        return names;
    }
    void MoveCamera(glm::vec3 by) {
        camera->GetTransform()->SetPosition(camera->GetTransform()->GetPosition() + by);
    }
};

void ExpectNear(glm::vec3 expected, glm::vec3 actual, const char* what = "") {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

}  // namespace

TEST_F(WorldUITest, EnabledElementWithATargetRegistersUnderTheCanvas) {
    Transform* tile = Point("Tile", {1, 0, 2});
    WorldUIComp* label = Element("Label", tile, true);
    // No frame has run since Element returned, so registration happens on activation and not in an
    // update.
    EXPECT_TRUE(label->WasAdded());
    EXPECT_EQ(below, label->GetTransform()->GetParent());
    EXPECT_EQ(glm::vec3(1.0f), label->GetTransform()->GetLocalScale());
    ASSERT_EQ(1u, controller->worldUIs.size());

    // An element that keeps its authored parent and one without a target until it is given one.
    auto* authored = GameObject::Create("Authored");
    auto* kept = GameObject::Create("Kept", authored->GetTransform())->AddComponent<WorldUIComp>();
    // Set before the target is given, because that call registers the element; with the flag on,
    // it stays under its authored parent instead of moving below the canvas.
    kept->setCanvasDestination = true;
    EXPECT_FALSE(kept->WasAdded()) << "no target yet";
    kept->SetWorldTarget(glm::vec3(4, 0, 4));
    EXPECT_TRUE(kept->WasAdded());
    EXPECT_EQ(authored->GetTransform(), kept->GetTransform()->GetParent());
    EXPECT_EQ(2u, controller->worldUIs.size());

    // Deactivation takes the element off the list at once but keeps its target, which is why
    // activating it again is enough to register it.
    label->GetGameObject()->SetActive(false);
    EXPECT_FALSE(label->WasAdded());
    EXPECT_TRUE(label->wasRemoved);
    EXPECT_EQ(1u, controller->worldUIs.size());
    label->GetGameObject()->SetActive(true);
    EXPECT_EQ(2u, controller->worldUIs.size()) << "enabled again with its target: added again";
}

// Main path: the elements follow their targets each late frame; a still camera keeps the draw order,
// a moving one re-sorts it farthest first.
TEST_F(WorldUITest, ElementsFollowTheirPointsAndSortOnlyWhenTheCameraMoves) {
    // From the camera at (0, 10, -10) the near point is about 10.8 units away and the far one
    // about 20.6.
    Transform* nearPoint = Point("NearPoint", {0, 0, -6});
    Transform* farPoint = Point("FarPoint", {0, 0, 8});
    WorldUIComp* nearLabel = Element("Near", nearPoint);
    WorldUIComp* farLabel = Element("Far", farPoint);
    // Before any sort the children stand in the order in which they were registered.
    EXPECT_EQ((std::vector<std::string>{"Near", "Far"}), DrawOrder());

    Frames(1);
    ExpectNear(camera->WorldToScreenPoint(nearPoint->GetPosition()), nearLabel->GetTransform()->GetPosition());
    EXPECT_TRUE(nearLabel->wasMoved);
    EXPECT_EQ((std::vector<std::string>{"Near", "Far"}), DrawOrder()) << "the camera has not moved";

    // Targets move, the camera stands still: positions refresh, the order stays.
    nearPoint->SetPosition({2, 0, -6});
    farPoint->SetPosition({-2, 0, 8});
    Frames(1);
    ExpectNear(camera->WorldToScreenPoint(nearPoint->GetPosition()), nearLabel->GetTransform()->GetPosition());
    ExpectNear(camera->WorldToScreenPoint(farPoint->GetPosition()), farLabel->GetTransform()->GetPosition());
    EXPECT_EQ((std::vector<std::string>{"Near", "Far"}), DrawOrder());

    // Any camera movement triggers the sort: Far becomes the first child and Near, drawn last,
    // lies on top.
    MoveCamera({1, 0, 0});
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"Far", "Near"}), DrawOrder()) << "nearer ones draw over farther ones";
    // Only the siblings are rearranged; worldUIs still starts with the element registered first.
    EXPECT_EQ(nearLabel, controller->worldUIs.front().Get()) << "the list keeps its order";

    // The camera moves on and the near label's target goes far away: re-sorted again.
    nearPoint->SetPosition({0, 0, 40});
    // Near's target is now about 51 units from the camera and Far's about 21, so Near has become
    // the farther one and goes first.
    MoveCamera({1, 0, 0});
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"Near", "Far"}), DrawOrder());
}

TEST_F(WorldUITest, AnElementKeptInsideTheScreenStopsAtItsEdges) {
    // A 200 x 100 pop-up hanging from its bottom centre on the 1000 x 800 screen: its point may go from
    // x 100 to 900 and from y 0 to 700; one wider than the screen stands at the middle.
    struct Case {
        const char* what;
        glm::vec2 screen;
        float width;
        glm::vec2 expected;
    };
    // With the pivot at half the width, x is limited to 100 and 1000 - 100 = 900; with the pivot
    // at the bottom, y is limited to 0 and 800 - 100 = 700. At width 1200 the limits would cross,
    // 600 on the left and 400 on the right, so the middle, 500, is used.
    const Case cases[] = {{"inside", {400, 300}, 200, {400, 300}},   {"off the left", {-150, 300}, 200, {100, 300}},
                          {"off the right", {980, 300}, 200, {900, 300}}, {"off the top", {400, 790}, 200, {400, 700}},
                          {"below", {400, -60}, 200, {400, 0}},           {"a corner", {1200, 900}, 200, {900, 700}},
                          {"wider than the screen", {50, 300}, 1200, {500, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* object = GameObject::Create("PopUp", nullptr, false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta({c.width, 100});
        rect->SetPivot({0.5f, 0.0f});
        auto* element = object->AddComponent<WorldUIComp>();
        element->keepInsideScreen = true;
        object->SetActive(true);
        // Turning the wanted pixel into a world point lets the element project it back to that
        // same pixel before the limits apply. The depth of 12 only puts the point in front of the
        // camera.
        element->SetWorldTarget(camera->ScreenToWorldPoint({c.screen.x, c.screen.y, 12.0f}));
        Frames(1);
        const glm::vec3 at = object->GetTransform()->GetPosition();
        EXPECT_NEAR(c.expected.x, at.x, 0.5f);
        EXPECT_NEAR(c.expected.y, at.y, 0.5f);
        // Each case removes its pop-up, so the next one runs with a single registered element.
        Object::DestroyImmediate(object);
    }
}

TEST_F(WorldUITest, DestroyedTargetLeavesTheElementAtItsLastPoint) {
    Transform* building = Point("Building", {3, 0, 3});
    WorldUIComp* bar = Element("Bar", building);
    Frames(1);
    // Copied now, because the transform must not be read once its object is destroyed.
    const glm::vec3 last = building->GetPosition();
    Object::DestroyImmediate(building->GetGameObject());
    // Moving the camera changes where the stored point lies on screen, so an element frozen at its
    // old screen position would fail the last check.
    MoveCamera({0, 2, 0});
    Frames(2);
    EXPECT_EQ(last, bar->WorldTargetPosition());
    ExpectNear(camera->WorldToScreenPoint(last), bar->GetTransform()->GetPosition(), "still projected as the camera moves");
}

TEST_F(WorldUITest, DestroyedElementLeavesTheList) {
    WorldUIComp* gone = Element("Gone", Point("P", {0, 0, 0}));
    Element("Stays", Point("Q", {1, 0, 0}));
    Object::DestroyImmediate(gone->GetGameObject());
    // The element leaves the list during destruction, before any further frame.
    EXPECT_EQ(1u, controller->worldUIs.size());
    // The camera move forces a sort, which would run into a leftover entry of the destroyed
    // element.
    MoveCamera({1, 0, 0});
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"Stays"}), DrawOrder());
}

// TravelUp rises 2 units at 0.8 of the way per second: about 1.25 s.
TEST_F(WorldUITest, TravelUpRisesTwoUnitsInAboutOneAndAQuarterSeconds) {
    WorldUIComp* coin = Element("Coin", nullptr);
    coin->SetWorldTarget(glm::vec3(1, 1, 1));
    // The rise runs as a routine on the element and moves its stored world point, so no target
    // transform is needed.
    coin->TravelUp();
    EXPECT_EQ(1u, coin->RunningRoutineCount());
    Frames(10);  // 0.625 s: half of the way
    // 0.625 s x 0.8 = 0.5 of the way, so y is 1 + 2 x 0.5 = 2.
    EXPECT_NEAR(1.0f + 2.0f * 0.5f, coin->WorldTargetPosition().y, 1e-4f);
    EXPECT_EQ(nullptr, coin->worldTarget.Get());
    // 19 frames are 1.1875 s, or 0.95 of the way, so the routine is still running.
    Frames(9);
    EXPECT_EQ(1u, coin->RunningRoutineCount());
    // 21 frames are 1.3125 s, or 1.05 of the way, which is past the end.
    Frames(2);
    EXPECT_EQ(0u, coin->RunningRoutineCount());
    // One frame raises the point by 0.0625 x 0.8 x 2 = 0.1, so the tolerance allows the last step
    // to stop one frame short of 3.
    EXPECT_NEAR(3.0f, coin->WorldTargetPosition().y, 0.11f);
    EXPECT_EQ(glm::vec3(1, coin->WorldTargetPosition().y, 1), coin->WorldTargetPosition());
}

TEST_F(WorldUITest, ButtonsShowAsTheControllerSays) {
    WorldUIComp* label = Element("Label", Point("P", {0, 0, 0}));
    EXPECT_TRUE(label->buttonIsDisplayed());
    // The element asks the controller on each call, so the change reaches one that is already
    // registered.
    controller->ShowBtns = false;
    EXPECT_FALSE(label->buttonIsDisplayed());
}

TEST(SceneSwitches, MultiTouchOffAtStartAndEventsByIndex) {
    Player engine{ClockMode::Manual};
    // Switched on first, so that the later false can only come from the component.
    Input::SetMultiTouchEnabled(true);
    GameObject::Create("Touch")->AddComponent<MultiTouchDisabler>();
    EXPECT_TRUE(Input::multiTouchEnabled()) << "acts when it starts";
    engine.Step(kFrame);
    EXPECT_FALSE(Input::multiTouchEnabled());
    // This input setting is global, so it is put back for other tests.
    Input::SetMultiTouchEnabled(true);

    auto* triggers = GameObject::Create("Triggers")->AddComponent<EventsOnDemand>();
    triggers->events.resize(2);
    int fired = 0;
    triggers->events[1].Add([&] { ++fired; });
    // With two slots, -1, 2 and 7 are out of range and are ignored, and slot 0 has no listener.
    // Only index 1 raises the counter.
    for (int i : {-1, 0, 1, 2, 7}) triggers->TriggerEvent(i);
    EXPECT_EQ(1, fired);
}
