#include "UiFixture.h"

#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"

using namespace Engine;

namespace {

struct LayoutTest : UiFixture {
    RectTransform* panel = nullptr;  // 300 x 400 at the screen centre: 350..650 x 200..600
    std::vector<RectTransform*> children;

    void SetUp() override {
        UiFixture::SetUp();
        panel = Rect("Panel", canvas, {300, 400});
    }
    void AddChildren(int n, glm::vec2 size) {
        for (int i = 0; i < n; ++i) children.push_back(Rect(("Child" + std::to_string(i)).c_str(), panel, size));
    }
    static Engine::Rect World(const RectTransform* r) { return r->GetWorldRect(); }
};

}  // namespace

// Padding, spacing and alignment place the column; the next frame's rebuild follows a child that
// goes inactive, and an immediate rebuild needs no frame.
TEST_F(LayoutTest, VerticalGroupPlacesChildrenAndRebuildsOnChange) {
    AddChildren(3, {100, 50});
    auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 10, 20, 20});
    group->SetSpacing(5);
    group->SetChildAlignment(TextAnchor::UpperCenter);
    group->m_ChildForceExpandWidth = false;
    group->m_ChildForceExpandHeight = false;
    player.Step();
    // Content column 100 wide centred in the 280 inside the padding: left edge 350 + 10 + 90 = 450.
    EXPECT_EQ(Engine::Rect(450, 530, 100, 50), World(children[0]));  // top 600 - 20
    EXPECT_EQ(Engine::Rect(450, 475, 100, 50), World(children[1]));
    EXPECT_EQ(Engine::Rect(450, 420, 100, 50), World(children[2]));

    children[1]->GetGameObject()->SetActive(false);
    player.Step();
    EXPECT_EQ(Engine::Rect(450, 475, 100, 50), World(children[2]));

    group->SetChildAlignment(TextAnchor::LowerRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // Lower right: the block of 105 ends 20 above the bottom (200) and 10 left of the right edge (650).
    EXPECT_EQ(Engine::Rect(540, 275, 100, 50), World(children[0]));
    EXPECT_EQ(Engine::Rect(540, 220, 100, 50), World(children[2]));
}

// Nine alignments of a single child in a horizontal group (no padding): where its lower-left corner lands.
TEST_F(LayoutTest, HorizontalGroupHonoursTheNineAlignments) {
    AddChildren(1, {100, 50});
    auto* group = panel->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    group->m_ChildForceExpandWidth = false;
    group->m_ChildForceExpandHeight = false;
    struct Case { TextAnchor anchor; float x, y; };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 350, 550},   {TextAnchor::UpperCenter, 450, 550},   {TextAnchor::UpperRight, 550, 550},
        {TextAnchor::MiddleLeft, 350, 375},  {TextAnchor::MiddleCenter, 450, 375},  {TextAnchor::MiddleRight, 550, 375},
        {TextAnchor::LowerLeft, 350, 200},   {TextAnchor::LowerCenter, 450, 200},   {TextAnchor::LowerRight, 550, 200},
    };
    for (const auto& c : cases) {
        group->SetChildAlignment(c.anchor);
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        EXPECT_EQ(Engine::Rect(c.x, c.y, 100, 50), World(children[0])) << static_cast<int>(c.anchor);
    }
}

// Controlled sizes: flexible space is shared out, preferred sizes come from layout elements.
TEST_F(LayoutTest, HorizontalGroupSharesFlexibleSpace) {
    AddChildren(2, {10, 10});
    auto* group = panel->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    group->m_ChildControlWidth = true;
    group->m_ChildControlHeight = true;
    group->m_ChildForceExpandWidth = false;
    group->SetSpacing(10);
    auto* fixed = children[0]->GetGameObject()->AddComponent<LayoutElement>();
    fixed->SetPreferredWidth(90);
    auto* flexible = children[1]->GetGameObject()->AddComponent<LayoutElement>();
    flexible->m_FlexibleWidth = 1;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_EQ(Engine::Rect(350, 200, 90, 400), World(children[0]));
    EXPECT_EQ(Engine::Rect(450, 200, 200, 400), World(children[1]));
}

TEST_F(LayoutTest, GridFillsFromItsStartCorner) {
    AddChildren(5, {1, 1});
    auto* grid = panel->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->m_CellSize = {100, 100};
    grid->m_Spacing = {10, 10};
    grid->m_Constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->m_ConstraintCount = 2;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_EQ(Engine::Rect(350, 500, 100, 100), World(children[0]));
    EXPECT_EQ(Engine::Rect(460, 500, 100, 100), World(children[1]));
    EXPECT_EQ(Engine::Rect(350, 280, 100, 100), World(children[4]));
    grid->m_StartCorner = GridLayoutGroup::Corner::LowerRight;
    player.Step();  // the authored value changed: rebuilt before the frame is drawn
    // The block stays upper-left aligned; the order runs from its lower-right cell.
    EXPECT_EQ(Engine::Rect(460, 280, 100, 100), World(children[0]));
    EXPECT_EQ(Engine::Rect(350, 280, 100, 100), World(children[1]));
    EXPECT_EQ(Engine::Rect(460, 500, 100, 100), World(children[4]));
}

TEST_F(LayoutTest, FlowWrapsRowsAtTheWidth) {
    AddChildren(4, {120, 40});
    auto* flow = panel->GetGameObject()->AddComponent<FlowLayoutGroup>();
    flow->m_SpacingX = 10;
    flow->m_SpacingY = 5;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_EQ(Engine::Rect(350, 560, 120, 40), World(children[0]));
    EXPECT_EQ(Engine::Rect(480, 560, 120, 40), World(children[1]));
    EXPECT_EQ(Engine::Rect(350, 515, 120, 40), World(children[2]));
    EXPECT_FLOAT_EQ(85.0f, flow->preferredHeight());
}

// Parent resizing keeps anchored positions: a child pinned to the top-right corner follows it.
TEST_F(LayoutTest, AnchorsFollowTheParentRectangle) {
    auto* pin = Rect("Pin", panel, {20, 20});
    pin->SetAnchorMin({1, 1});
    pin->SetAnchorMax({1, 1});
    pin->SetPivot({1, 1});
    pin->SetAnchoredPosition({0, 0});
    EXPECT_EQ(Engine::Rect(630, 580, 20, 20), World(pin));
    panel->SetSizeDelta({400, 400});
    EXPECT_EQ(Engine::Rect(680, 580, 20, 20), World(pin));
    // A stretched child grows with its parent.
    auto* fill = Rect("Fill", panel, {-20, -20});
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    EXPECT_EQ(Engine::Rect(310, 210, 380, 380), World(fill));
    // Moving the Transform directly updates the anchored position.
    pin->GetTransform()->SetPosition({100, 100, 0});
    EXPECT_EQ(glm::vec2(100 - 700, 100 - 600), pin->GetAnchoredPosition());
}

TEST(RectOverlap, AcceptsInvertedRectanglesWhenAsked) {
    const Engine::Rect a(0, 0, 10, 10);
    const Engine::Rect inverted(15, 15, -10, -10);  // covers 5..15
    EXPECT_FALSE(a.Overlaps(inverted));
    EXPECT_TRUE(a.Overlaps(inverted, true));
    EXPECT_FALSE(a.Overlaps(Engine::Rect(10, 0, 5, 5), true));  // touching edges
}

TEST_F(LayoutTest, ScrollViewNormalisedPositionAndValueChanged) {
    auto* view = panel->GetGameObject()->AddComponent<ScrollRect>();
    view->m_Horizontal = false;
    auto* content = Rect("Content", panel, {300, 1000});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1000});
    content->SetAnchoredPosition({0, 0});
    view->SetContent(content);
    EXPECT_FLOAT_EQ(1.0f, view->GetVerticalNormalizedPosition());  // top shown
    std::vector<float> seen;
    view->onValueChanged.Add([&](glm::vec2 p) { seen.push_back(p.y); });
    player.Step();
    view->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(600.0f, content->GetAnchoredPosition().y);
    player.Step();
    ASSERT_EQ(1u, seen.size());
    EXPECT_FLOAT_EQ(0.0f, seen[0]);
    // A drag up past the end springs back (elastic) over time.
    content->GetGameObject()->AddComponent<Image>();
    events->Drag({500, 300}, {500, 500}, 4);
    EXPECT_GT(content->GetAnchoredPosition().y, 600.0f);
    player.RunFor(2.0);
    EXPECT_NEAR(600.0f, content->GetAnchoredPosition().y, 0.5f);
}

// A root canvas covers the screen each frame, a nested one keeps its own rectangle; which it is
// follows the hierarchy: a move out from under the root canvas, a canvas added above it, and that
// canvas removed again.
TEST(CanvasFit, RootCanvasesFollowTheScreenAsTheHierarchyChanges) {
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::Screen::SetSize(1000, 800);
    auto* root = Engine::GameObject::Create("Root")->AddComponent<Engine::Canvas>();
    auto* nestedObject = Engine::GameObject::Create("Nested", root->GetTransform());
    auto* nestedRect = Engine::RectTransform::Of(nestedObject);
    nestedObject->AddComponent<Engine::Canvas>();
    nestedRect->SetSizeDelta({200, 100});
    player.Step();
    EXPECT_EQ(glm::vec2(1000, 800), Engine::RectTransform::Of(root->GetGameObject())->GetSizeDelta());
    EXPECT_EQ(glm::vec2(200, 100), nestedRect->GetSizeDelta()) << "a nested canvas is not fitted";

    nestedObject->GetTransform()->SetParent(nullptr);
    player.Step();
    EXPECT_EQ(glm::vec2(1000, 800), nestedRect->GetSizeDelta()) << "a root now";

    auto* holder = Engine::GameObject::Create("Holder");
    Engine::RectTransform::Of(holder)->SetSizeDelta({300, 300});
    nestedObject->GetTransform()->SetParent(holder->GetTransform());
    nestedRect->SetSizeDelta({200, 100});
    player.Step();
    EXPECT_EQ(glm::vec2(1000, 800), nestedRect->GetSizeDelta()) << "no canvas above it: still a root";
    auto* above = holder->AddComponent<Engine::Canvas>();
    nestedRect->SetSizeDelta({200, 100});
    Engine::Screen::SetSize(600, 900);
    player.Step();
    EXPECT_EQ(glm::vec2(200, 100), nestedRect->GetSizeDelta()) << "a canvas was added above it";
    EXPECT_EQ(glm::vec2(600, 900), Engine::RectTransform::Of(holder)->GetSizeDelta());
    Engine::Object::DestroyImmediate(above);
    player.Step();
    EXPECT_EQ(glm::vec2(600, 900), nestedRect->GetSizeDelta()) << "the canvas above it is gone";
    Engine::Screen::Reset();
}
