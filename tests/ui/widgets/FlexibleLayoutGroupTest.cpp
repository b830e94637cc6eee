// The flexible grid's maths: rows and columns per fit type, cell sizes, the nudge of the last line
// and the nine child alignments, on a 300 x 200 group with padding 10/10/5/5 and spacing (4, 6).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "src/ui/widgets/FlexibleLayoutGroup.h"

using namespace Engine;
using Fit = FlexibleLayoutGroup::FitType;

namespace {

// Position and size in the group's units, with y growing downwards from the top edge.
struct Cell {
    float x, y, w, h;
};

// `children` keeps the order of creation, which is also the order in which the grid places them,
// so children[4] is the fifth item.
struct GridTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    GameObject* group = nullptr;
    FlexibleLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> children;

    void SetUp() override {
        Screen::SetSize(1000, 800);
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // The group is created inactive, so a test can set fields and add children before the
        // first layout.
        group = GameObject::Create("Grid", canvas->GetTransform(), false);
        group->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
        grid = group->AddComponent<FlexibleLayoutGroup>();
        // The padding takes 20 from the width and 10 from the height before the cells share what
        // is left.
        grid->m_Padding = RectOffset{10, 10, 5, 5};
        grid->spacing = {4, 6};
    }
    // The screen size is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { Screen::Reset(); }

    void Children(int count) {
        for (int i = 0; i < count; ++i) {
            auto* child = GameObject::Create("Item" + std::to_string(i), group->GetTransform());
            children.push_back(child->AddComponent<RectTransform>());
        }
    }
    // Activates the group first, as the tests configure it while inactive, then forces the rebuild
    // so the cells can be read at once without stepping the engine.
    void Layout() {
        group->SetActive(true);
        LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());
    }
    // The child's cell, measured from the group's left and top edges.
    static Cell CellOf(const RectTransform* rect) {
        const glm::vec2 size = rect->GetSize();
        // The offsets count upwards from the anchor, so the top one is negated: a cell starting
        // 103 below the group's top has an upper offset of -103. This reading holds for children
        // anchored to the top left corner.
        return {rect->GetOffsetMin().x, -rect->GetOffsetMax().y, size.x, size.y};
    }
};

// The tolerance absorbs float error and constants rounded by hand, such as 59.3333 for 59 1/3.
void ExpectCell(const Cell& expected, const Cell& actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what << " x";
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what << " y";
    EXPECT_NEAR(expected.w, actual.w, 1e-3f) << what << " width";
    EXPECT_NEAR(expected.h, actual.h, 1e-3f) << what << " height";
}

}  // namespace

// Five children under each fit type; the last child's cell tells rows, columns and cell size.
TEST_F(GridTest, FitTypesGiveRowsColumnsAndCells) {
    // `columns` and `rows` are what is authored; the expected pair is what the layout writes back
    // into the same fields.
    struct Case {
        const char* name;
        Fit fit;
        FlexibleLayoutGroup::Alignment alignment;
        int columns, rows;
        bool fitX, fitY, nudge;
        int expectedColumns, expectedRows;
        Cell last;  // child 4
    };
    // Check: three cells make 272, two gaps 8 and the padding 20, together 300.
    const float third = 300.0f / 3 - 4.0f / 3 * 2 - 20.0f / 3;  // 90.667: three columns
    // For five children the uniform grid takes the root 2.24 up to 3 columns, then 5 / 3 up to 2
    // rows. Two rows give a height of 200/2 - 6/2 - 10/2 = 92. Child 4 is then in the second
    // column of the second row, at x = 94.667 + 10 = 104.667 and y = 98 + 5 = 103. Nudging adds
    // (90.667 + 10) / 2 = 50.333. With two columns a fitted width is 300/2 - 4/2 - 20/2 = 138, and
    // with four it is 75 - 3 - 5 = 67.
    const Case cases[] = {
        {"uniform", Fit::Uniform, FlexibleLayoutGroup::Alignment::Horizontal, 1, 1, false, false, false, 3, 2,
         {(4 + third) + 10, 98 + 5, third, 92}},
        {"uniform nudged", Fit::Uniform, FlexibleLayoutGroup::Alignment::Horizontal, 1, 1, false, false, true, 3, 2,
         {(third + 10) * 0.5f + (4 + third) + 10, 103, third, 92}},
        {"width", Fit::Width, FlexibleLayoutGroup::Alignment::Horizontal, 1, 1, false, false, false, 3, 2,
         {(4 + third) + 10, 103, third, 92}},
        {"height", Fit::Height, FlexibleLayoutGroup::Alignment::Horizontal, 1, 1, false, false, false, 2, 3,
         {10, (6 + 59.3333f) * 2 + 5, 138, 59.3333f}},
        {"fixed rows", Fit::FixedRows, FlexibleLayoutGroup::Alignment::Horizontal, 1, 1, false, false, false, 5, 1,
         {(4 + 40) * 4 + 10, 5, 40, 30}},
        {"fixed columns", Fit::FixedColumns, FlexibleLayoutGroup::Alignment::Horizontal, 2, 1, true, false, false, 2, 3,
         {10, (6 + 30) * 2 + 5, 138, 30}},
        {"fixed both", Fit::FixedBoth, FlexibleLayoutGroup::Alignment::Horizontal, 4, 2, true, true, false, 4, 2,
         {10, 103, 67, 92}},
        {"uniform vertical", Fit::Uniform, FlexibleLayoutGroup::Alignment::Vertical, 1, 1, false, false, false, 3, 2,
         {10, (6 + third) * 2 + 5, 92, third}},
    };
    Children(5);
    for (const auto& c : cases) {
        // The group is off while its fields change, so no layout can see a mix of two cases;
        // Layout() turns it on again.
        group->SetActive(false);
        grid->fitType = c.fit;
        grid->alignment = c.alignment;
        // Both counts are set again for each case because the layout overwrites them with its own
        // results.
        grid->columns = c.columns;
        grid->rows = c.rows;
        grid->fitX = c.fitX;
        grid->fitY = c.fitY;
        grid->NudgeLastItemsOver = c.nudge;
        // Fitted cases overwrite the cell size, so it is reset too. Otherwise "fixed rows", which
        // keeps the authored 40 x 30, would start with the 138 x 59.33 left by "height".
        grid->cellSize = {40, 30};
        Layout();
        EXPECT_EQ(c.expectedColumns, grid->columns) << c.name;
        EXPECT_EQ(c.expectedRows, grid->rows) << c.name;
        ExpectCell(c.last, CellOf(children[4]), c.name);
        // The first cell stays in the padding corner (10, 5) even in the nudged case, as it is not
        // on the last line.
        ExpectCell({10, 5, c.last.w, c.last.h}, CellOf(children[0]), std::string(c.name) + " first");
    }
    EXPECT_EQ(0u, logs.Sink().Count(LogLevel::Error));
}

// With NudgeLastItemsOver the shorter last line moves right by half a cell plus half the left padding.
TEST_F(GridTest, NudgeMovesOnlyTheLastLine) {
    Children(5);
    grid->NudgeLastItemsOver = true;
    Layout();
    const float third = 300.0f / 3 - 4.0f / 3 * 2 - 20.0f / 3;
    // Child 2 ends the full first line, at 94.667 x 2 + 10 = 199.333.
    EXPECT_NEAR((4 + third) * 2 + 10, CellOf(children[2]).x, 1e-3f) << "first line not nudged";
    // Child 3 starts the second line, which holds two of three cells: 10 + 50.333 = 60.333.
    EXPECT_NEAR(10 + (third + 10) * 0.5f, CellOf(children[3]).x, 1e-3f);
}

// Nine alignments of the first cell of the uniform 3 x 2 grid.
TEST_F(GridTest, ChildAlignments) {
    struct Case {
        TextAnchor anchor;
        float x, y;
    };
    const float third = 300.0f / 3 - 4.0f / 3 * 2 - 20.0f / 3;
    // The cell's right edge meets the right padding: 300 - 10 - 90.667 = 199.333.
    const float right = 300 - 10 - third;
    // The lower anchors work the same way on the other axis: 200 - 5 - 92 = 103, which is also
    // where the second line starts.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 10, 5},     {TextAnchor::UpperCenter, 15, 5},    {TextAnchor::UpperRight, right, 5},
        {TextAnchor::MiddleLeft, 10, 10},   {TextAnchor::MiddleCenter, 15, 10},  {TextAnchor::MiddleRight, right, 10},
        {TextAnchor::LowerLeft, 10, 103},   {TextAnchor::LowerCenter, 15, 103},  {TextAnchor::LowerRight, right, 103},
    };
    Children(5);
    for (const auto& c : cases) {
        group->SetActive(false);
        grid->m_ChildAlignment = c.anchor;
        Layout();
        ExpectCell({c.x, c.y, third, 92}, CellOf(children[0]), "alignment " + std::to_string(static_cast<int>(c.anchor)));
    }
}

// Inactive children are neither counted nor placed; with none active nothing is laid out.
TEST_F(GridTest, OnlyActiveChildrenCount) {
    Children(5);
    // Counting this child would give 3 x 2, as in the tests above, so the 2 x 2 below proves that
    // it was left out.
    children[4]->GetGameObject()->SetActive(false);
    Layout();
    EXPECT_EQ(2, grid->columns) << "4 children: 2 x 2";
    EXPECT_EQ(2, grid->rows);
    for (auto* child : children) child->GetGameObject()->SetActive(false);
    // 7 is a marker: a layout that went ahead would replace it with its own column count.
    grid->columns = 7;
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());
    EXPECT_EQ(7, grid->columns);
}

// An authored 0 would divide by zero: it is taken as 1, with one authoring error.
TEST_F(GridTest, ZeroColumnsOrRowsAreClampedWithAnAuthoringError) {
    struct Case {
        Fit fit;
        int columns, rows;
        int expectedColumns, expectedRows;
    };
    // A zero becomes 1 and the other count follows from the three children: one column needs three
    // rows, one row three columns. With both fixed nothing is derived, so the grid stays 1 x 1
    // even with three children.
    const Case cases[] = {
        {Fit::FixedColumns, 0, 1, 1, 3},
        {Fit::FixedRows, 1, 0, 3, 1},
        {Fit::FixedBoth, 0, 0, 1, 1},
    };
    Children(3);
    for (const auto& c : cases) {
        logs.Sink().Clear();
        // Each case needs a new grid, since an earlier one has already reported its error and had
        // its counts corrected.
        auto* fresh = GameObject::Create("Grid2", group->GetTransform()->GetParent(), false);
        fresh->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
        auto* zero = fresh->AddComponent<FlexibleLayoutGroup>();
        for (int i = 0; i < 3; ++i) GameObject::Create("c", fresh->GetTransform())->AddComponent<RectTransform>();
        zero->fitType = c.fit;
        zero->columns = c.columns;
        zero->rows = c.rows;
        // Fitting both axes makes the cell size depend on a division by the counts, which is where
        // a zero would do harm.
        zero->fitX = zero->fitY = true;
        fresh->SetActive(true);
        LayoutRebuilder::ForceRebuildLayoutImmediate(fresh->GetComponent<RectTransform>());
        // The second rebuild is deliberate: it shows that the error is not logged again on every
        // layout.
        LayoutRebuilder::ForceRebuildLayoutImmediate(fresh->GetComponent<RectTransform>());
        EXPECT_EQ(c.expectedColumns, zero->columns);
        EXPECT_EQ(c.expectedRows, zero->rows);
        EXPECT_EQ(1u, logs.Sink().Count(LogLevel::Error)) << "reported once";
        // A NaN width would fail this check as well, since comparisons with NaN are false.
        EXPECT_GT(zero->cellSize.x, 0.0f);
        Object::DestroyImmediate(fresh);
    }
}
