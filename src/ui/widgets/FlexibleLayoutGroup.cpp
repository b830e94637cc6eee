/*
 * Arranges child rectangles in a grid and sizes the cells to suit the group. The setters only
 * store a value and mark the layout dirty; the work is done in CalculateLayoutInputVertical, which
 * settles columns and rows from the fit type, derives one cell size from them and then places each
 * child. That pass writes its results back into columns, rows, cellSize and the fit flags, so the
 * public fields are both its input and its output.
 */
#include "src/ui/widgets/FlexibleLayoutGroup.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace Engine;

void FlexibleLayoutGroup::SetFitType(FitType type) {
    fitType = type;
    SetDirty();
}

void FlexibleLayoutGroup::SetColumnsAmount(int amount) {
    columns = amount;
    SetDirty();
}

void FlexibleLayoutGroup::SetRowsAmount(int amount) {
    rows = amount;
    SetDirty();
}

// Alignment and fit type share one integer: fitType stays below 8, so each pair gives a different
// number. The mix depends on order, so columns and rows are not interchangeable. A layout pass
// that changes columns, rows or cellSize also changes this hash, since they are part of it.
size_t FlexibleLayoutGroup::PropertyHash() const {
    size_t hash = std::hash<int>()(static_cast<int>(alignment) * 8 + static_cast<int>(fitType));
    auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    mix(std::hash<int>()(columns));
    mix(std::hash<int>()(rows));
    mix(std::hash<float>()(spacing.x));
    mix(std::hash<float>()(spacing.y));
    mix(std::hash<float>()(cellSize.x));
    mix(std::hash<float>()(cellSize.y));
    mix((fitX ? 1u : 0u) | (fitY ? 2u : 0u) | (NudgeLastItemsOver ? 4u : 0u));
    return hash;
}

// The count is passed by reference, so the corrected 1 stays in the field after the call. One flag
// serves both counts: with FixedBoth and two zeros, only the columns are logged and the rows are
// corrected silently.
int FlexibleLayoutGroup::AtLeastOne(int& value, const char* what) {
    if (value >= 1) return value;
    if (!m_ReportedZero) {
        m_ReportedZero = true;
        Debug::LogError("FlexibleLayoutGroup on \"" + GetName() + "\": " + what + " is " + std::to_string(value) +
                        "; using 1");
    }
    value = 1;
    return value;
}

void FlexibleLayoutGroup::CalculateLayoutInputVertical() {
    int count = 0;
    for (const Transform* child : GetTransform()->Children()) {
        if (child->GetGameObject()->ActiveInHierarchy()) ++count;
    }
    // With no active child the pass ends here, which keeps the previous counts and cell size and
    // spares the divisions below a zero side.
    if (count == 0) return;

    // The side of the smallest square that holds all active children. For 5 children it is 3, so
    // Width gives 3 columns and 2 rows, and Height gives 3 rows and 2 columns.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    // The division is done in float because integer division would drop the partly filled line: 5
    // over 3 must give 2, not 1.
    auto ceilDiv = [](int a, int b) { return static_cast<int>(std::ceil(static_cast<float>(a) / static_cast<float>(b))); };
    switch (fitType) {
        case FitType::Width:
            fitX = fitY = true;
            columns = side;
            rows = ceilDiv(count, side);
            break;
        case FitType::Height:
            fitX = fitY = true;
            rows = side;
            columns = ceilDiv(count, side);
            break;
        case FitType::FixedRows:
            columns = ceilDiv(count, AtLeastOne(rows, "rows"));
            break;
        case FitType::FixedColumns:
            rows = ceilDiv(count, AtLeastOne(columns, "columns"));
            break;
        // Both counts stand whatever the number of children. Children beyond columns times rows
        // are still placed, on further lines that the cell height did not allow for.
        case FitType::FixedBoth:
            AtLeastOne(columns, "columns");
            AtLeastOne(rows, "rows");
            break;
        case FitType::Uniform:
        default:
            fitX = fitY = true;
            rows = ceilDiv(count, side);
            columns = ceilDiv(count, rows);
            break;
    }

    const glm::vec2 size = rectTransform()->GetSize();
    const float left = static_cast<float>(m_Padding.left);
    const float right = static_cast<float>(m_Padding.right);
    const float top = static_cast<float>(m_Padding.top);
    const float bottom = static_cast<float>(m_Padding.bottom);
    const float c = static_cast<float>(columns);
    const float r = static_cast<float>(rows);
    // The gaps between cells and the padding on both sides are taken off before the width is
    // shared out. A width of 340 with 3 columns, spacing 10 and padding 10 on each side leaves
    // 300, so each cell gets 100.
    float widthCandidate = size.x / c - spacing.x / c * (c - 1.0f) - left / c - right / c;
    float heightCandidate = size.y / r - spacing.y / r * (r - 1.0f) - top / r - bottom / r;
    if (alignment == Alignment::Vertical) std::swap(widthCandidate, heightCandidate);
    // A candidate of zero or less, as when padding and gaps use up the whole group, falls back to
    // the cellSize already held, as does an axis whose fit flag is off.
    const float cellWidth = fitX && widthCandidate > 0.0f ? widthCandidate : cellSize.x;
    const float cellHeight = fitY && heightCandidate > 0.0f ? heightCandidate : cellSize.y;
    cellSize = {cellWidth, cellHeight};

    const glm::vec2 sizeDelta = rectTransform()->GetSizeDelta();
    const auto& children = rectChildren();
    const int n = static_cast<int>(children.size());
    const int perLine = alignment == Alignment::Vertical ? rows : columns;
    const int column = static_cast<int>(m_ChildAlignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(m_ChildAlignment) / 3;     // 0 upper, 1 middle, 2 lower
    for (int i = 0; i < n; ++i) {
        const int line = perLine != 0 ? i / perLine : 0;
        const int place = perLine != 0 ? i % perLine : i;
        // Only a partly filled last line matches: 5 children at 3 per line give 5 / 3 = 1, the
        // index of the second line, while 6 give 2, a line that does not exist.
        const float nudge =
            NudgeLastItemsOver && perLine != 0 && line == n / perLine ? (cellWidth + left) * 0.5f : 0.0f;
        float x = nudge + (spacing.x + cellWidth) * static_cast<float>(place) + left;
        float y = (spacing.y + cellHeight) * static_cast<float>(line) + top;
        // Centring adds half the free width. Without left padding, a width of 340 and three cells
        // of 100 with gaps of 10 give (350 - 330) / 2 = 10.
        if (column == 1) x += (sizeDelta.x + spacing.x + 2.0f * left - (spacing.x + cellWidth + left) * c) * 0.5f;
        // Right alignment mirrors the position, so the first child of a line stands rightmost; the
        // lower rows below are mirrored in the same way, with the first line at the bottom.
        if (column == 2) x = sizeDelta.x - x - cellWidth;
        if (row == 1) y += (sizeDelta.y + spacing.y + 2.0f * top - (spacing.y + cellHeight + top) * r) * 0.5f;
        if (row == 2) y = sizeDelta.y - y - cellHeight;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, x, cellWidth);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, y, cellHeight);
    }
}
