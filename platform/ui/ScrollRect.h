#pragma once
// Scrolling: the scroll view (a content rectangle moved inside a viewport by drags, the wheel and
// code), the page-snapping pager built on it, and the vertical snapping scroller with endless
// scrolling. Motion after a drag (inertia, the elastic return, snapping) runs on unscaled time in
// LateUpdate, so it continues while the game's time scale is 0.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;  // the object's own rectangle when not set
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;

    RectTransform* content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content = content; }
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport = viewport; }
    MovementType GetMovementType() const { return m_MovementType; }
    void SetMovementType(MovementType type) { m_MovementType = type; }
    bool IsDragging() const { return m_Dragging; }

    // 0 shows the start (left / bottom) of the content, 1 its end (right / top).
    glm::vec2 GetNormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetNormalizedPosition(float value, int axis);

    glm::vec2 GetVelocity() const { return m_Velocity; }
    void SetVelocity(glm::vec2 velocity) { m_Velocity = velocity; }
    void StopMovement() { m_Velocity = glm::vec2(0.0f); }

    // Raised with the normalised position whenever the content moves.
    Event<glm::vec2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    // Content and view bounds in the viewport's space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // Due while dragged, gliding or springing back inside its bounds.
    std::optional<double> UpdateDueIn() const override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

    // Where the content must move to be back inside the bounds after moving by `delta`.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);

private:
    glm::vec2 ViewportLocal(glm::vec2 screenPoint) const;
    void NotifyIfMoved();

    bool m_Dragging = false;
    glm::vec2 m_Velocity{0.0f};
    glm::vec2 m_PointerStartLocal{0.0f};
    glm::vec2 m_ContentStartPosition{0.0f};
    glm::vec2 m_PrevPosition{0.0f};
    glm::vec2 m_LastNotified{-1.0f};
};
DV_ENUM(ScrollRect::MovementType, Unrestricted, Elastic, Clamped)
DV_RECORD(ScrollRect, m_Content, m_Viewport, m_Horizontal, m_Vertical, m_MovementType, m_Elasticity, m_Inertia,
          m_DecelerationRate, m_ScrollSensitivity)

// Pages side by side (or stacked) in the content of a ScrollRect on the same object, each the size of
// the viewport; a drag ends on the nearest page, or on the next one when swiped fast enough. An
// optional pager holds one toggle per page, the current page's on.
class ScrollSnap : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    Direction m_Direction = Direction::Horizontal;
    int m_StartingScreen = 0;
    float m_TransitionSpeed = 7.5f;    // per second, exponential approach
    float m_SwipeVelocityThreshold = 200.0f;  // pixels per second that turn a short drag into a page change
    Ref<GameObject> m_Pagination;      // parent of the page toggles

    // Takes the content's active children as pages and moves to the starting screen.
    void Setup();
    void AddChild(GameObject* page);
    // Detaches the page at `index` (it stays alive, out of the content); returns it.
    GameObject* RemoveChild(int index);
    // Detaches every page; returns them in order.
    std::vector<GameObject*> RemoveAllChildren();
    // Sizes and places the pages and the content; keeps the current page in view.
    void UpdateLayout();
    // Activates the current page and its neighbours, deactivates the others.
    void UpdateVisible();

    void GoToScreen(int page, bool instant = false);
    void NextScreen() { GoToScreen(m_CurrentPage + 1); }
    void PreviousScreen() { GoToScreen(m_CurrentPage - 1); }
    int CurrentPage() const { return m_CurrentPage; }
    int PageCount() const { return static_cast<int>(m_Pages.size()); }
    const std::vector<Ref<GameObject>>& Pages() const { return m_Pages; }
    bool IsMoving() const { return m_Moving; }

    // The page under the view changed / a move to a page ended.
    Event<int> onPageChanged;
    Event<int> onSelectionChangeEnd;

    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // Due while moving to a page.
    std::optional<double> UpdateDueIn() const override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    ScrollRect* Scroll() const;
    int Axis() const { return m_Direction == Direction::Horizontal ? 0 : 1; }
    glm::vec2 PageSize() const;
    float PagePosition(int page) const;  // content anchored position that shows `page`
    int NearestPage() const;
    void SetCurrent(int page);
    void UpdatePagination();

    std::vector<Ref<GameObject>> m_Pages;
    int m_CurrentPage = 0;
    int m_TargetPage = 0;
    bool m_Moving = false;
    glm::vec2 m_DragStartPosition{0.0f};
};
DV_ENUM(ScrollSnap::Direction, Horizontal, Vertical)
DV_RECORD(ScrollSnap, m_Direction, m_StartingScreen, m_TransitionSpeed, m_SwipeVelocityThreshold, m_Pagination)

// A column of items (all of one height) that scrolls by drags and snaps so that one item sits in the
// centre of the viewport: the focused one. With endless scrolling the column wraps around. Items are
// handed over by SetItems; SnapToElement counts positions from 1 (position n focuses item n - 1).
class VerticalSnapScroller : public Component,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler,
                             public IScrollHandler {
public:
    Ref<RectTransform> m_Viewport;  // the object's own rectangle when not set
    float m_ItemHeight = 100.0f;
    bool m_Endless = true;
    int m_StartingIndex = 0;
    float m_SnapSpeed = 10.0f;  // per second, exponential approach

    void SetItems(std::vector<RectTransform*> items);
    const std::vector<Ref<RectTransform>>& Items() const { return m_Items; }
    // Places the items around the starting index (focus without notification).
    void Initialize(bool endless);
    void SnapToElement(int position, bool instant = false);
    int FocusedIndex() const { return m_Focused; }
    int StartingIndex() const { return m_StartingIndex; }
    bool IsSnapping() const { return m_Snapping; }
    // Position in items: 0 centres item 0; grows as the column moves up.
    float ScrollOffset() const { return m_Offset; }

    // Raised when another item becomes the focused one.
    Event<int> onFocusChanged;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    // Due while snapping.
    std::optional<double> UpdateDueIn() const override;

protected:
    void LateUpdate() override;

private:
    void SetOffset(float offset);
    void Place();
    int IndexAt(float offset) const;

    std::vector<Ref<RectTransform>> m_Items;
    float m_Offset = 0.0f;
    float m_Target = 0.0f;
    int m_Focused = -1;
    bool m_Snapping = false;
    bool m_Dragging = false;
};
DV_RECORD(VerticalSnapScroller, m_Viewport, m_ItemHeight, m_Endless, m_StartingIndex, m_SnapSpeed)

}  // namespace Engine
