#pragma once
// A grid layout whose rows and columns follow the number of active children (or authored counts),
// with cells stretched to fill the group, nine child alignments and an optional nudge of the last,
// shorter line by half a cell. All the work happens in the vertical input pass.

#include <glm/vec2.hpp>

#include "platform/json/JsonRules.h"
#include "platform/ui/Layout.h"

class FlexibleLayoutGroup : public Engine::LayoutGroup {
public:
    enum class Alignment { Horizontal = 0, Vertical = 1 };
    enum class FitType { Uniform = 0, Width = 1, Height = 2, FixedRows = 3, FixedColumns = 4, FixedBoth = 5 };

    Alignment alignment = Alignment::Horizontal;
    FitType fitType = FitType::Uniform;
    int columns = 1;
    int rows = 1;
    glm::vec2 spacing{0.0f};
    glm::vec2 cellSize{0.0f};
    bool fitX = false;
    bool fitY = false;
    bool NudgeLastItemsOver = false;

    void SetFitType(FitType type);
    void SetColumnsAmount(int amount);
    void SetRowsAmount(int amount);

    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

protected:
    size_t PropertyHash() const override;

private:
    // A fixed count below 1 would divide by zero: it is taken as 1, with one authoring error.
    int AtLeastOne(int& value, const char* what);
    bool m_ReportedZero = false;
};
DV_ENUM(FlexibleLayoutGroup::Alignment, Horizontal, Vertical)
DV_ENUM(FlexibleLayoutGroup::FitType, Uniform, Width, Height, FixedRows, FixedColumns, FixedBoth)
DV_RECORD(FlexibleLayoutGroup, m_Padding, m_ChildAlignment, alignment, fitType, columns, rows, spacing, cellSize, fitX,
          fitY, NudgeLastItemsOver)
