#pragma once
// Automatic layout: layout elements report minimum, preferred and flexible sizes; layout controllers
// (layout groups, size fitters) size and place rectangles from them.
//
// A rebuild of a layout root runs four passes: horizontal sizes are calculated bottom-up (children
// before their group), horizontal placement is set top-down, then the same for the vertical axis,
// so a group's vertical pass sees its children's final widths.
//
// When layouts rebuild: layout groups and fitters notice changes of their children (added, removed,
// activated, reordered, resized), of their own rectangle and of their authored values, and rebuild
// once per frame before rendering; LayoutRebuilder::ForceRebuildLayoutImmediate rebuilds at once.
// While a rebuild runs, the sizes it sets do not mark anything again.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// Where content sits in its box: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
DV_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};
DV_RECORD(RectOffset, left, right, top, bottom)

// Reports sizes to layout groups. Negative values mean "not set".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

// Sizes or places rectangles during a rebuild.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // A controller of its own rectangle (a size fitter) runs before controllers of children.
    virtual bool ControlsOwnRect() const { return false; }
};

// An element that layout groups skip.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

class LayoutUtility {
public:
    // The winning value among the object's active layout elements (highest priority, then largest);
    // 0 when none is set. Preferred sizes are at least the minimum.
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
};

class LayoutRebuilder {
public:
    // Rebuilds the layout of `rect` and everything it controls now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Marks the outermost layout group above `rect` (or `rect` itself when it controls a layout) for
    // the rebuild before rendering.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds everything marked (the frame loop calls this before rendering).
    static void RebuildMarked();
    static bool IsRebuilding();
};

// Overrides the sizes the other elements of its object report.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1, m_MinHeight = -1;
    float m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    int m_LayoutPriority = 1;

    bool ignoreLayout() const override { return m_IgnoreLayout; }
    float minWidth() const override { return m_MinWidth; }
    float preferredWidth() const override { return m_PreferredWidth; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    float minHeight() const override { return m_MinHeight; }
    float preferredHeight() const override { return m_PreferredHeight; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    int layoutPriority() const override { return m_LayoutPriority; }
    void SetIgnoreLayout(bool value);
    void SetPreferredWidth(float value);
    void SetPreferredHeight(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
DV_RECORD(LayoutElement, m_IgnoreLayout, m_MinWidth, m_MinHeight, m_PreferredWidth, m_PreferredHeight,
          m_FlexibleWidth, m_FlexibleHeight, m_LayoutPriority)

// Base of every layout group; custom groups derive from it and place children with SetChildAlongAxis.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

    const RectOffset& GetPadding() const { return m_Padding; }
    void SetPadding(RectOffset padding) { m_Padding = padding; SetDirty(); }
    TextAnchor GetChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_ChildAlignment = alignment; SetDirty(); }

    // The children laid out: active in hierarchy, with a RectTransform, not ignoring layout; sibling order.
    const std::vector<RectTransform*>& rectChildren() const { return m_RectChildren; }
    RectTransform* rectTransform() const;

    // ILayoutElement: the base gathers the laid-out children; groups add their totals.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return GetTotalMinSize(0); }
    float preferredWidth() const override { return GetTotalPreferredSize(0); }
    float flexibleWidth() const override { return GetTotalFlexibleSize(0); }
    float minHeight() const override { return GetTotalMinSize(1); }
    float preferredHeight() const override { return GetTotalPreferredSize(1); }
    float flexibleHeight() const override { return GetTotalFlexibleSize(1); }

    // Marks the layout for the rebuild before rendering.
    void SetDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;

    float GetTotalMinSize(int axis) const { return m_TotalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_TotalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_TotalFlexible[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // 0, 0.5 or 1 along the axis for the child alignment (vertical: upper 0, lower 1).
    float GetAlignmentOnAxis(int axis) const;
    // Start of content that needs `requiredSpaceWithoutPadding` along the axis, by alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child `pos` from the group's left (axis 0) or top (axis 1) edge, keeping or setting its size.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;

    // Extra values that decide the layout, hashed with the children to notice changes.
    virtual size_t PropertyHash() const { return 0; }

public:
    // Change detection by the per-frame UI pass: true (and remembered) when the children, the
    // rectangle or the authored values differ from the last call.
    bool TakeSignatureChange();

private:
    size_t Signature() const;

    std::vector<RectTransform*> m_RectChildren;
    glm::vec2 m_TotalMin{0.0f}, m_TotalPreferred{0.0f}, m_TotalFlexible{0.0f};
    size_t m_LastSignature = 0;
};

// Children in a row (horizontal) or a column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float m_Spacing = 0.0f;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ChildControlWidth = false;
    bool m_ChildControlHeight = false;
    bool m_ReverseArrangement = false;

    float GetSpacing() const { return m_Spacing; }
    void SetSpacing(float spacing) { m_Spacing = spacing; SetDirty(); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    size_t PropertyHash() const override;

private:
    void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};
DV_RECORD(HorizontalLayoutGroup, m_Padding, m_ChildAlignment, m_Spacing, m_ChildForceExpandWidth,
          m_ChildForceExpandHeight, m_ChildControlWidth, m_ChildControlHeight, m_ReverseArrangement)

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};
DV_RECORD(VerticalLayoutGroup, m_Padding, m_ChildAlignment, m_Spacing, m_ChildForceExpandWidth,
          m_ChildForceExpandHeight, m_ChildControlWidth, m_ChildControlHeight, m_ReverseArrangement)

// Children in cells of a fixed size, filling rows or columns from a start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    glm::vec2 m_CellSize{100.0f, 100.0f};
    glm::vec2 m_Spacing{0.0f, 0.0f};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    size_t PropertyHash() const override;

private:
    void SetCellsAlongAxis(int axis);
};
DV_ENUM(GridLayoutGroup::Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)
DV_ENUM(GridLayoutGroup::Axis, Horizontal, Vertical)
DV_ENUM(GridLayoutGroup::Constraint, Flexible, FixedColumnCount, FixedRowCount)
DV_RECORD(GridLayoutGroup, m_Padding, m_ChildAlignment, m_StartCorner, m_StartAxis, m_CellSize, m_Spacing,
          m_Constraint, m_ConstraintCount)

// Children of their own sizes in rows that wrap at the group's width; each row is aligned by the
// child alignment, and the block of rows too. Its preferred height is the height of all rows.
class FlowLayoutGroup : public LayoutGroup {
public:
    float m_SpacingX = 0.0f;
    float m_SpacingY = 0.0f;
    bool m_ChildForceExpandWidth = false;  // stretch each row's children to fill the row

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    size_t PropertyHash() const override;

private:
    // Lays the rows out (placing children when `place`); returns the total height with padding.
    float Flow(bool place);
};
DV_RECORD(FlowLayoutGroup, m_Padding, m_ChildAlignment, m_SpacingX, m_SpacingY, m_ChildForceExpandWidth)

// Sizes its own rectangle to the preferred (or minimum) size of its content.
class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool ControlsOwnRect() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleSelfFittingAlongAxis(int axis);
};
DV_ENUM(ContentSizeFitter::FitMode, Unconstrained, MinSize, PreferredSize)
DV_RECORD(ContentSizeFitter, m_HorizontalFit, m_VerticalFit)

}  // namespace Engine
