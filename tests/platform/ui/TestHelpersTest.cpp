// The test helpers screens' tests stand on: finding and clicking widgets, and finger drags that take
// frames the way a real swipe does.

#include "UiFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"

using namespace Engine;

namespace {

struct TestHelpers : UiFixture {
    int clicks = 0;

    Button* MakeButton(Canvas* on, const char* name) {
        auto* button = ImageAt(name, on, {200, 100})->GetGameObject()->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        return button;
    }
};

// Records the frames in which drags reach it.
class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<int64_t> dragFrames;
    glm::vec2 end{0.0f};
    bool ended = false;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override { dragFrames.push_back(Time::FrameCount()); }
    void OnEndDrag(PointerEventData& e) override {
        ended = true;
        end = e.position;
    }
};

}  // namespace

// Objects kept across scene loads (dialogs, the HUD) are found and clicked by path and by name.
TEST_F(TestHelpers, FindAndClickReachObjectsKeptAcrossLoads) {
    SceneManager::RegisterBuilder("Next", [](Scene&) {});
    Canvas* hud = MakeCanvas("HUD", 10);
    Object::DontDestroyOnLoad(hud->GetGameObject());
    Button* coins = MakeButton(hud, "Coins");
    Object::DontDestroyOnLoad(events->GetGameObject());
    SceneManager::LoadScene("Next");

    EXPECT_EQ(coins->GetGameObject(), UITest::Find("HUD/Coins"));
    EXPECT_EQ(coins->GetGameObject(), UITest::Find("Coins"));
    EXPECT_TRUE(UITest::Click("Coins").ReachedTarget());
    EXPECT_TRUE(UITest::Click("HUD/Coins").ReachedTarget());
    EXPECT_EQ(2, clicks);
}

// A click reached its widget only when an enabled, interactable handler there ran.
TEST_F(TestHelpers, ClickResultTellsWhetherAnInteractableHandlerRan) {
    Button* button = MakeButton(canvas, "Play");
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    Image* plain = ImageAt("Plain", canvas, {100, 100}, {-400, 0});
    struct Case {
        const char* what;
        bool buttonInteractable, groupInteractable;
        bool handled;
    };
    const Case cases[] = {
        {"interactable", true, true, true},
        {"button not interactable", false, true, false},
        {"group not interactable", true, false, false},
    };
    for (const auto& c : cases) {
        button->SetInteractable(c.buttonInteractable);
        group->SetInteractable(c.groupInteractable);
        const int before = clicks;
        const auto result = UITest::Click(button);
        EXPECT_EQ(button->GetGameObject(), result.hit) << c.what;
        EXPECT_EQ(c.handled, result.handled) << c.what;
        EXPECT_EQ(c.handled, result.ReachedTarget()) << c.what;
        EXPECT_EQ(c.handled ? before + 1 : before, clicks) << c.what;
    }
    group->SetInteractable(true);
    const auto onPlain = UITest::Click(plain);
    EXPECT_EQ(plain->GetGameObject(), onPlain.hit);
    EXPECT_FALSE(onPlain.handled);
    EXPECT_FALSE(onPlain.ReachedTarget());
}

// A swipe takes one frame per move, so handlers see it over time and a scroll view coasts on after
// the finger lifts; a drag routed in one call leaves it still.
TEST_F(TestHelpers, SwipeSpreadsItsMovesOverFramesAndLeavesInertia) {
    auto* view = Rect("View", canvas, {300, 400});
    view->GetGameObject()->AddComponent<Image>();
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    scroll->m_Horizontal = false;
    auto* content = Rect("Content", view, {300, 3000});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 3000});
    content->SetAnchoredPosition({0, 0});
    content->GetGameObject()->AddComponent<Image>();
    scroll->SetContent(content);
    player.Step();

    const int64_t start = Time::FrameCount();
    UITest::Swipe(player, {500, 300}, {500, 500}, 10);
    EXPECT_EQ(start + 12, Time::FrameCount()) << "press, ten moves, lift";
    EXPECT_FALSE(scroll->IsDragging());
    const float lifted = content->GetAnchoredPosition().y;
    EXPECT_GT(lifted, 150.0f);
    EXPECT_GT(scroll->GetVelocity().y, 0.0f);
    player.StepFrames(10);
    EXPECT_GT(content->GetAnchoredPosition().y, lifted + 20.0f) << "inertia carries it on";

    // The same drag in one call: no frame passes, so nothing is left to coast.
    scroll->StopMovement();
    content->SetAnchoredPosition({0, 0});
    player.Step();
    events->Drag({500, 300}, {500, 500}, 10);
    const float dragged = content->GetAnchoredPosition().y;
    player.StepFrames(10);
    EXPECT_NEAR(dragged, content->GetAnchoredPosition().y, 1.0f);

    // Drag handlers get one move per frame and the end where the finger lifted.
    auto* probe = ImageAt("Probe", canvas, {100, 100}, {-400, 0})->GetGameObject()->AddComponent<DragProbe>();
    UITest::Swipe(player, {100, 400}, {100, 200}, 4, 0.05);
    ASSERT_EQ(4u, probe->dragFrames.size());
    for (size_t i = 1; i < probe->dragFrames.size(); ++i) EXPECT_EQ(probe->dragFrames[i - 1] + 1, probe->dragFrames[i]);
    EXPECT_TRUE(probe->ended);
    EXPECT_EQ(glm::vec2(100, 200), probe->end);
}
