/*
 * Computes and applies sizes and positions for trees of UI rectangles. A change marks the topmost
 * layout group it can affect, and a rebuild of that root runs four passes: measure widths, set
 * widths, measure heights, set heights. Measuring goes from the children up and setting from the
 * parent down. Groups collect their children in the first pass and keep per-axis totals that the
 * setting passes read, so the passes depend on this order. A signature over a group's inputs
 * reveals changes made without a mark.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasUpdate.h"

namespace Engine {
namespace {

// Set while a rebuild runs, so that sizes written by the passes do not mark the same layouts
// again.
bool s_Rebuilding = false;

// Folds one value into the seed. The old seed takes part in each step, so the order of the calls
// matters and must be the same each time a hash is compared.
template <class T>
void HashCombine(size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Layout elements of an object, with the enabled check of behaviours.
template <class F>
void ForEachLayoutElement(const RectTransform* rect, F&& f) {
    if (!rect || !rect->GetGameObject()) return;
    for (const auto& component : rect->GetGameObject()->Components()) {
        auto* element = dynamic_cast<ILayoutElement*>(component.get());
        // An element that is disabled or inactive has no say in the size of its object.
        if (!element || !component->IsActiveAndEnabled()) continue;
        f(*element);
    }
}

// Asks the object's layout elements for one value. The highest priority wins, and among equals the
// larger value. With 100 at priority 0 and 50 at priority 1 the result is 50. `fallback` is
// returned when no element gives a value.
float GetLayoutProperty(const RectTransform* rect, float (ILayoutElement::*property)() const, float fallback) {
    float result = fallback;
    int maxPriority = std::numeric_limits<int>::min();
    ForEachLayoutElement(rect, [&](const ILayoutElement& element) {
        const float value = (element.*property)();
        // A negative value means "not specified": the element is passed over, so a lower priority
        // can still supply the number.
        if (value < 0) return;
        const int priority = element.layoutPriority();
        if (priority > maxPriority) {
            result = value;
            maxPriority = priority;
        } else if (priority == maxPriority && value > result) {
            result = value;
        }
    });
    return result;
}

// A single active ignorer that says yes takes the object out of its parent's layout.
bool IgnoresLayout(const GameObject* object) {
    for (const auto& component : object->Components()) {
        auto* ignorer = dynamic_cast<ILayoutIgnorer*>(component.get());
        if (ignorer && component->IsActiveAndEnabled() && ignorer->ignoreLayout()) return true;
    }
    return false;
}

bool HasActiveLayoutGroup(const RectTransform* rect) {
    if (!rect) return false;
    auto* group = rect->GetGameObject()->GetComponent<LayoutGroup>();
    return group && group->IsActiveAndEnabled();
}

bool HasActiveController(const RectTransform* rect) {
    if (!rect) return false;
    for (const auto& component : rect->GetGameObject()->Components()) {
        if (dynamic_cast<ILayoutController*>(component.get()) && component->IsActiveAndEnabled()) return true;
    }
    return false;
}

// Children first, then the object's own layout elements; only descends through layout groups.
void PerformLayoutCalculation(RectTransform* rect, void (ILayoutElement::*pass)()) {
    // An inactive object ends the descent here, so its whole subtree is left unmeasured.
    if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) return;
    if (HasActiveLayoutGroup(rect)) {
        for (Transform* child : rect->GetTransform()->Children()) {
            PerformLayoutCalculation(child->GetGameObject()->GetComponent<RectTransform>(), pass);
        }
    }
    // Runs after the children because a group's totals are sums and maxima of theirs. An object
    // without a group still measures its own elements.
    for (const auto& component : rect->GetGameObject()->Components()) {
        auto* element = dynamic_cast<ILayoutElement*>(component.get());
        if (element && component->IsActiveAndEnabled()) (element->*pass)();
    }
}

// The object's own controllers (self-fitters first), then every child.
void PerformLayoutControl(RectTransform* rect, void (ILayoutController::*pass)()) {
    if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) return;
    // The descent stops at an object without an active controller, so layouts further down are
    // separate roots with marks of their own.
    if (HasActiveController(rect)) {
        const auto& components = rect->GetGameObject()->Components();
        // Two rounds: what resizes this object's own rectangle goes first, because a group on the
        // same object then divides that rectangle among its children. In the other order the
        // children would be placed in the old size.
        for (int round = 0; round < 2; ++round) {
            for (const auto& component : components) {
                auto* controller = dynamic_cast<ILayoutController*>(component.get());
                if (!controller || !component->IsActiveAndEnabled()) continue;
                if (controller->ControlsOwnRect() == (round == 0)) (controller->*pass)();
            }
        }
        // Children come last, when their parent has given them the size that their own controllers
        // work from.
        for (Transform* child : rect->GetTransform()->Children()) {
            PerformLayoutControl(child->GetGameObject()->GetComponent<RectTransform>(), pass);
        }
    }
}

}  // namespace

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    // Axis 0 is the width and axis 1 the height, here and in the rest of the layout code.
    return GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const float preferred = GetLayoutProperty(
        rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0.0f);
    // The preferred size is not allowed below the minimum: a minimum of 120 with a preferred 80
    // gives 120. The groups rely on this when they interpolate between the two.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight,
                             0.0f);
}

// ---- LayoutRebuilder ----

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    // A rebuild can be started from inside another. Only the outermost call clears the flag and
    // refreshes the signatures, so a nested one does not reopen marking too early.
    const bool outer = !s_Rebuilding;
    s_Rebuilding = true;
    // Widths are fully settled before heights are measured, because a height may depend on the
    // width, as it does for wrapped text or for rows that flow. All four passes start from the
    // same root.
    PerformLayoutCalculation(rect, &ILayoutElement::CalculateLayoutInputHorizontal);
    PerformLayoutControl(rect, &ILayoutController::SetLayoutHorizontal);
    PerformLayoutCalculation(rect, &ILayoutElement::CalculateLayoutInputVertical);
    PerformLayoutControl(rect, &ILayoutController::SetLayoutVertical);
    if (outer) s_Rebuilding = false;
    CanvasUpdate::ForgetMark(rect);
    // Done after the passes, when the sizes they wrote are final.
    if (outer) CanvasUpdate::RefreshSignatures();
}

// Climbs while the parent has an active layout group and marks the last rectangle reached. If A
// and B are groups and C sits in B inside A, a change in C marks A, since C's size can alter B's
// and B's can alter A's.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (s_Rebuilding || !rect || !rect->GetGameObject()) return;
    RectTransform* root = rect;
    while (true) {
        RectTransform* parent = root->GetParentRect();
        if (!HasActiveLayoutGroup(parent)) break;
        root = parent;
    }
    // With no group above and no controller on the object itself, nothing would react to the
    // change, so no rebuild is queued.
    if (root == rect && !HasActiveController(root)) return;
    CanvasUpdate::MarkLayoutRoot(root);
}

void LayoutRebuilder::RebuildMarked() { CanvasUpdate::RebuildMarkedLayouts(); }

bool LayoutRebuilder::IsRebuilding() { return s_Rebuilding; }

// ---- LayoutElement ----

void LayoutElement::SetIgnoreLayout(bool value) {
    // The three setters store the value and mark the layout even when it is unchanged. An element
    // not yet on an object just keeps the value, and OnEnable marks the layout later.
    m_IgnoreLayout = value;
    if (GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>());
}
void LayoutElement::SetPreferredWidth(float value) {
    m_PreferredWidth = value;
    if (GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>());
}
void LayoutElement::SetPreferredHeight(float value) {
    m_PreferredHeight = value;
    if (GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>());
}
void LayoutElement::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }
// Leaving matters as much as arriving: the parent's group has to close the gap or fall back to
// other elements' sizes.
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }

// ---- LayoutGroup ----

RectTransform* LayoutGroup::rectTransform() const { return RectTransform::Of(GetGameObject()); }

void LayoutGroup::OnEnable() {
    CanvasUpdate::Register(this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    CanvasUpdate::Unregister(this);
    // Calls the rebuilder directly because SetDirty ignores a group that is not active and
    // enabled.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::SetDirty() {
    if (!GetGameObject() || !IsActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Collects the children that take part, in sibling order: active, with a RectTransform, and not
// ignoring layout. The other three passes reuse this list, so derived groups must call this before
// they measure anything. The pointers are not owned.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    m_RectChildren.clear();
    for (Transform* child : GetTransform()->Children()) {
        GameObject* object = child->GetGameObject();
        if (!object->ActiveInHierarchy()) continue;
        auto* rect = object->GetComponent<RectTransform>();
        if (!rect || IgnoresLayout(object)) continue;
        m_RectChildren.push_back(rect);
    }
}

// Hashes what the group's result depends on: its own size, padding, alignment, the derived group's
// settings, and the identity and size delta of the children taking part. Child positions are left
// out, so moving a child by hand does not count as a change. The child filter must match the one
// in CalculateLayoutInputHorizontal.
size_t LayoutGroup::Signature() const {
    size_t seed = 0;
    const RectTransform* own = GetGameObject()->GetComponent<RectTransform>();
    if (own) {
        const Rect r = own->GetRect();
        HashCombine(seed, r.width);
        HashCombine(seed, r.height);
    }
    HashCombine(seed, m_Padding.left);
    HashCombine(seed, m_Padding.right);
    HashCombine(seed, m_Padding.top);
    HashCombine(seed, m_Padding.bottom);
    HashCombine(seed, static_cast<int>(m_ChildAlignment));
    HashCombine(seed, PropertyHash());
    for (Transform* child : GetTransform()->Children()) {
        GameObject* object = child->GetGameObject();
        if (!object->ActiveInHierarchy()) continue;
        auto* rect = object->GetComponent<RectTransform>();
        if (!rect || IgnoresLayout(object)) continue;
        // The identity is hashed along with the sizes, so swapping two children of equal size
        // still shows.
        HashCombine(seed, object->GetInstanceID());
        HashCombine(seed, rect->m_SizeDelta.x);
        HashCombine(seed, rect->m_SizeDelta.y);
    }
    return seed;
}

// Stores the new signature as it reports the difference, so one change is reported once.
bool LayoutGroup::TakeSignatureChange() {
    const size_t signature = Signature();
    if (signature == m_LastSignature) return false;
    m_LastSignature = signature;
    return true;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_TotalMin[axis] = totalMin;
    m_TotalPreferred[axis] = totalPreferred;
    m_TotalFlexible[axis] = totalFlexible;
}

// The alignment counts through three columns and three rows, so the remainder gives the column and
// the quotient the row, as 0, 0.5 or 1. Value 5 is the last column of the middle row: 1.0 across
// and 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(m_ChildAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Distance from the left or top edge to the start of the content. With 200 available, content of
// 100 and padding of 10 on both sides, the surplus is 80; centred content starts at 10 + 40 = 50.
// Content that is too large makes the surplus negative and moves the start back towards or past
// the edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float padding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const float requiredSpace = requiredSpaceWithoutPadding + padding;
    const float availableSpace = rectTransform()->GetRect().size()[axis];
    const float surplusSpace = availableSpace - requiredSpace;
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplusSpace * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    if (!rect) return;
    // Moves the child but hands its own size delta back as the size, for children whose size the
    // group does not control.
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        rect->m_SizeDelta[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    if (!rect) return;
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        size);
}

// ---- HorizontalOrVerticalLayoutGroup ----

size_t HorizontalOrVerticalLayoutGroup::PropertyHash() const {
    // Covers the settings that CalcAlongAxis and SetChildrenAlongAxis read. A new setting has to
    // be added here too, or a direct change of it will not alter the signature.
    size_t seed = 0;
    HashCombine(seed, m_Spacing);
    HashCombine(seed, m_ChildForceExpandWidth);
    HashCombine(seed, m_ChildForceExpandHeight);
    HashCombine(seed, m_ChildControlWidth);
    HashCombine(seed, m_ChildControlHeight);
    HashCombine(seed, m_ReverseArrangement);
    return seed;
}

// Gives the three sizes the group reckons with for one child. A child whose size is not controlled
// counts with its present size as both minimum and preferred, so it cannot shrink or grow.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        min = child->m_SizeDelta[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives the child at least one share of the spare space. For an uncontrolled
    // child this widens only the cell it stands in, not the child.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Adds up the group's own needs on one axis. Along the direction of the row or column the children
// are summed; across it the largest one decides.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis runs across the arrangement: heights in a horizontal group (axis 1) and
    // widths in a vertical one (axis 0).
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (const RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after every child, one more than there are gaps. Children of 50 and
    // 70 with spacing 10 and padding 5 + 5 give 10 + 60 + 80 = 150, less 10 = 140.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children on one axis. It reads the totals CalcAlongAxis stored for that axis and the
// group's current size, so it must follow the measuring pass and any resizing of the group itself.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->GetRect().size()[axis];
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    const size_t count = children.size();
    // Reversal only changes which child takes the next place; the list itself and the totals stay
    // as they are.
    auto childAt = [&](size_t i) { return children[m_ReverseArrangement ? count - 1 - i : i]; };

    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
        for (size_t i = 0; i < count; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // Across the arrangement each child has the full inner size to itself. With 100
            // inside, a child of minimum 20 and preferred 60 takes 60, or all 100 if it is
            // flexible. A minimum above the inner size is kept and overflows.
            const float requiredSpace = std::clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, requiredSpace);
            } else {
                // An uncontrolled child keeps its size and is aligned inside the space reckoned
                // for it.
                const float offsetInCell = (requiredSpace - child->m_SizeDelta[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplusSpace = size - GetTotalPreferredSize(axis);
    if (surplusSpace > 0) {
        if (GetTotalFlexibleSize(axis) == 0) {
            // No child wants the spare space, so the whole block is aligned in it. GetStartOffset
            // adds the padding itself, so it is taken off the total first.
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical()));
        } else if (GetTotalFlexibleSize(axis) > 0) {
            // Spare space per flexible unit: 60 pixels over children with 1 and 2 units is 20 a
            // unit, so they gain 20 and 40.
            itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
        }
    }
    // How far children get from minimum to preferred size when space is short: totals of 100 and
    // 200 in a group of 150 give 0.5. Equal totals skip the division by zero, and then each
    // child's minimum is its preferred size anyway.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                                0.0f, 1.0f);
    }
    for (size_t i = 0; i < count; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        // The two steps do not compete: the multiplier is above zero only when the group exceeds
        // its preferred total, where children are already at their preferred size.
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->m_SizeDelta[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell and not by the child's own size, so an uncontrolled child in a
        // widened cell does not pull the next one closer.
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call fills the child list that CalcAlongAxis goes through; without it the group
    // would measure the children of the previous rebuild.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
// No new collection here: the list from the horizontal pass still holds within the same rebuild.
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- GridLayoutGroup ----

size_t GridLayoutGroup::PropertyHash() const {
    size_t seed = 0;
    HashCombine(seed, static_cast<int>(m_StartCorner));
    HashCombine(seed, static_cast<int>(m_StartAxis));
    HashCombine(seed, m_CellSize.x);
    HashCombine(seed, m_CellSize.y);
    HashCombine(seed, m_Spacing.x);
    HashCombine(seed, m_Spacing.y);
    HashCombine(seed, static_cast<int>(m_Constraint));
    HashCombine(seed, m_ConstraintCount);
    return seed;
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    // At least 1, because the count is used as a divisor below.
    const int constraintCount = std::max(1, m_ConstraintCount);
    int minColumns = 0, preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        minColumns = preferredColumns = (count + constraintCount - 1) / constraintCount;
    } else {
        minColumns = 1;
        // Without a constraint the grid can shrink to one column but prefers to be about square:
        // 10 children give the root 3.16 and so 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float padding = static_cast<float>(m_Padding.horizontal());
    // One spacing is taken off because n columns have n - 1 gaps: 3 cells of 100 with spacing 10
    // need 330 - 10 = 320. The -1 is a flexible size left unspecified, since GetLayoutProperty
    // skips negative values.
    SetLayoutInputForAxis(padding + (m_CellSize.x + m_Spacing.x) * minColumns - m_Spacing.x,
                          padding + (m_CellSize.x + m_Spacing.x) * preferredColumns - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    const int constraintCount = std::max(1, m_ConstraintCount);
    int minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minRows = (count + constraintCount - 1) / constraintCount;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // The width is already the one set by the horizontal pass, so the number of rows follows
        // from the columns that really fit.
        const float width = rectTransform()->GetRect().width;
        // One spacing is added to the width because the last cell needs none after it: 320 wide
        // with cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps a rounding
        // error from losing a column that fits exactly.
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor((width - m_Padding.horizontal() + m_Spacing.x + 0.001f) /
                                           (m_CellSize.x + m_Spacing.x))));
        minRows = (count + cellCountX - 1) / cellCountX;
    }
    const float minSpace = static_cast<float>(m_Padding.vertical()) + (m_CellSize.y + m_Spacing.y) * minRows - m_Spacing.y;
    // Minimum and preferred height are equal, as the rows cannot be squeezed once the width is
    // fixed.
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    const int count = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes first; positions come with the vertical pass, when both sizes are known.
        for (RectTransform* child : children) {
            // With both anchors on the parent's top left corner the size delta is the cell size
            // itself, whatever the size of the group.
            child->SetAnchorMin(glm::vec2(0.0f, 1.0f));
            child->SetAnchorMax(glm::vec2(0.0f, 1.0f));
            child->SetSizeDelta(m_CellSize);
        }
        return;
    }
    const Rect rect = rectTransform()->GetRect();
    const float width = rect.width, height = rect.height;
    const int constraintCount = std::max(1, m_ConstraintCount);
    int cellCountX = 1, cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        cellCountX = constraintCount;
        // Rounds up to whole rows: 7 children in 3 columns make 2 full rows and a third. Up to one
        // full row the count stays at 1.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        cellCountY = constraintCount;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        cellCountX = m_CellSize.x + m_Spacing.x <= 0
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor((width - m_Padding.horizontal() + m_Spacing.x + 0.001f) /
                                                                   (m_CellSize.x + m_Spacing.x))));
        cellCountY = m_CellSize.y + m_Spacing.y <= 0
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor((height - m_Padding.vertical() + m_Spacing.y + 0.001f) /
                                                                   (m_CellSize.y + m_Spacing.y))));
    }
    // The corner splits into two flags, 1 for right and 1 for bottom: value 2 is bottom left and
    // value 3 bottom right.
    const int cornerX = static_cast<int>(m_StartCorner) % 2;
    const int cornerY = static_cast<int>(m_StartCorner) / 2;
    int cellsPerMainAxis, actualCellCountX, actualCellCountY;
    const int safeCount = std::max(1, count);
    if (m_StartAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts the columns really used, so the block is aligned by its content: 2 children in a
        // grid with room for 5 columns are centred as 2.
        actualCellCountX = std::clamp(cellCountX, 1, safeCount);
        actualCellCountY = std::clamp(cellCountY, 1, (count + cellsPerMainAxis - 1) / std::max(1, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = std::clamp(cellCountY, 1, safeCount);
        actualCellCountX = std::clamp(cellCountX, 1, (count + cellsPerMainAxis - 1) / std::max(1, cellsPerMainAxis));
    }
    actualCellCountX = std::max(1, actualCellCountX);
    actualCellCountY = std::max(1, actualCellCountY);
    const glm::vec2 requiredSpace(actualCellCountX * m_CellSize.x + (actualCellCountX - 1) * m_Spacing.x,
                                  actualCellCountY * m_CellSize.y + (actualCellCountY - 1) * m_Spacing.y);
    const glm::vec2 startOffset(GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y));
    for (int i = 0; i < count; ++i) {
        int positionX, positionY;
        if (m_StartAxis == Axis::Horizontal) {
            // The main axis fills first. With 3 cells to a line, child 7 stands in column 1 of row
            // 2 when filling by rows, and in column 2 of row 1 when filling by columns.
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        } else {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Starting from the right or the bottom mirrors the index: with 3 columns, column 0
        // becomes 2.
        if (cornerX == 1) positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1) positionY = actualCellCountY - 1 - positionY;
        // Both axes are written in this pass, because the columns and rows depend on the final
        // width and height together.
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * positionX,
                          m_CellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * positionY,
                          m_CellSize.y);
    }
}

// ---- FlowLayoutGroup ----

size_t FlowLayoutGroup::PropertyHash() const {
    size_t seed = 0;
    HashCombine(seed, m_SpacingX);
    HashCombine(seed, m_SpacingY);
    HashCombine(seed, m_ChildForceExpandWidth);
    return seed;
}

// Breaks the children into rows and returns the height they need, padding included. With `place`
// false nothing is moved, which lets the measuring pass share the same row breaking. Children
// count with the current size of their rectangles, not with their preferred sizes.
float FlowLayoutGroup::Flow(bool place) {
    const auto& children = rectChildren();
    const Rect rect = rectTransform()->GetRect();
    const float innerWidth = rect.width - static_cast<float>(m_Padding.horizontal());
    struct Row { size_t first, last; float width, height; };
    std::vector<Row> rows;
    for (size_t i = 0; i < children.size(); ++i) {
        const glm::vec2 size = children[i]->GetRect().size();
        // Starts a row when the next child would pass the inner width. With 100 inside and spacing
        // 10, widths 40, 40 and 30 make a row of 90; the third would bring it to 130 and moves
        // down. A child wider than the group gets a row of its own.
        if (rows.empty() || (rows.back().width + m_SpacingX + size.x > innerWidth && rows.back().last > rows.back().first)) {
            rows.push_back(Row{i, i + 1, size.x, size.y});
            continue;
        }
        Row& row = rows.back();
        row.width += m_SpacingX + size.x;
        row.height = std::max(row.height, size.y);
        row.last = i + 1;
    }
    float blockHeight = 0.0f;
    // Spacing lies only between rows, so the first row adds none.
    for (size_t r = 0; r < rows.size(); ++r) blockHeight += rows[r].height + (r > 0 ? m_SpacingY : 0.0f);
    if (place) {
        float y = GetStartOffset(1, blockHeight);
        const float alignX = GetAlignmentOnAxis(0), alignY = GetAlignmentOnAxis(1);
        for (const Row& row : rows) {
            const size_t n = row.last - row.first;
            float extra = 0.0f;
            float x = static_cast<float>(m_Padding.left) + (innerWidth - row.width) * alignX;
            if (m_ChildForceExpandWidth && row.width < innerWidth) {
                // The space left in the row is shared equally: 30 pixels over 3 children widen
                // each by 10. The row is then full, so it starts at the padding whatever the
                // alignment.
                extra = (innerWidth - row.width) / static_cast<float>(n);
                x = static_cast<float>(m_Padding.left);
            }
            for (size_t i = row.first; i < row.last; ++i) {
                RectTransform* child = children[i];
                const glm::vec2 size = child->GetRect().size();
                SetChildAlongAxis(child, 0, x, size.x + extra);
                // A child lower than its row is aligned within the row's height and keeps its own
                // height.
                SetChildAlongAxis(child, 1, y + (row.height - size.y) * alignY, size.y);
                x += size.x + extra + m_SpacingX;
            }
            y += row.height + m_SpacingY;
        }
    }
    return blockHeight + static_cast<float>(m_Padding.vertical());
}

void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    float minWidth = 0.0f, preferred = 0.0f;
    for (size_t i = 0; i < rectChildren().size(); ++i) {
        const float w = rectChildren()[i]->GetRect().width;
        // The narrowest the group can be is its widest child, one to a row; preferred is
        // everything side by side in one row.
        minWidth = std::max(minWidth, w);
        preferred += w + (i > 0 ? m_SpacingX : 0.0f);
    }
    const float padding = static_cast<float>(m_Padding.horizontal());
    SetLayoutInputForAxis(minWidth + padding, preferred + padding, -1, 0);
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
    // Measures with the width left by the horizontal pass, so the rows counted here are broken at
    // the new width.
    const float height = Flow(false);
    SetLayoutInputForAxis(height, height, -1, 1);
}

void FlowLayoutGroup::SetLayoutHorizontal() { Flow(true); }
// Places everything a second time, because the group's height may have changed since the
// horizontal pass and the first row's offset depends on it.
void FlowLayoutGroup::SetLayoutVertical() { Flow(true); }

// ---- ContentSizeFitter ----

void ContentSizeFitter::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(GetGameObject())); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(GetGameObject())); }

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // An unconstrained axis is left untouched, so the size set by anchors or by a parent group
    // stays.
    if (fitting == FitMode::Unconstrained) return;
    RectTransform* rect = RectTransform::Of(GetGameObject());
    // The size comes from the layout elements on this same object, such as a group's totals or a
    // text's measure, so the measuring pass for the axis must have run.
    const float size = fitting == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                   : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(0); }
// The height is fitted in its own pass, after the width is final; a wrapped text would otherwise
// be measured at its old width.
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

}  // namespace Engine
