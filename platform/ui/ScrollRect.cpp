/*
 * Scrolls and snaps UI content by moving RectTransforms. ScrollRect turns drags and wheel steps
 * into the content's anchored position, compares content and view in the viewport's space to find
 * how far it is out of bounds, and lets LateUpdate coast or spring back. ScrollSnap works on a
 * ScrollRect found through GetComponent: it lays the pages out in a row or column and, during a
 * transition, stops the ScrollRect's own motion and eases the content itself. VerticalSnapScroller
 * uses no ScrollRect; it keeps one offset counted in items, from which Place derives the item
 * positions. Each UpdateDueIn gives 0 while there is motion to advance and nothing otherwise.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Selectable.h"

namespace Engine {
namespace {

// Moves like a critically damped spring and carries its speed between calls in `velocity`. The
// polynomial stands in for e^-x: at x = 1 it gives 1 / 2.715, about 0.368.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = (current - change) + (change + temp) * exp;
    // True when the step passed or reached the target from either side. The output then lands on
    // it and the speed becomes zero, so there is no swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0.0f ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

// Turns an overrun into a smaller one that approaches the view size without reaching it. An
// overrun of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

// ---- ScrollRect ----

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return RectTransform::Of(GetGameObject());
}

glm::vec2 ScrollRect::ViewportLocal(glm::vec2 screenPoint) const {
    const RectTransform* view = viewport();
    // Writes pending anchored positions into the Transforms first, because the matrix below is
    // read from the Transform.
    view->ForceUpdateRectTransforms();
    return glm::vec2(view->GetTransform()->WorldToLocalMatrix() * glm::vec4(screenPoint, 0.0f, 1.0f));
}

Rect ScrollRect::ViewBounds() const { return viewport()->GetRect(); }

// Measures the content in the viewport's space. Taking the extremes of all four corners gives an
// enclosing box even when the content is rotated or mirrored against the view.
Rect ScrollRect::ContentBounds() const {
    const RectTransform* c = content();
    if (!c) return Rect();
    const auto corners = c->GetWorldCorners();
    const RectTransform* view = viewport();
    view->ForceUpdateRectTransforms();
    const glm::mat4 toView = view->GetTransform()->WorldToLocalMatrix();
    glm::vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
    for (const auto& corner : corners) {
        const glm::vec2 p(toView * glm::vec4(corner, 1.0f));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // Content smaller than the view counts as view-sized, around its pivot.
    const Rect viewRect = ViewBounds();
    const glm::vec2 pivot = c->GetPivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = viewRect.size()[a] - (max[a] - min[a]);
        // With a view of 200, content of 120 and a pivot of 1, the lower bound drops by the full
        // 80 and the upper one stays. Without this, CalculateOffset would pull a short list
        // resting at the top down to the bottom.
        if (excess > 0.0f) {
            min[a] -= excess * pivot[a];
            max[a] += excess * (1.0f - pivot[a]);
        }
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

// Returns the correction that brings the content back to the view's edge if it were moved by
// `delta`. For a view from 0 to 200 and content from 0 to 500, a delta of 30 leaves a gap at the
// low edge and gives -30; a delta of -320 puts the high edge at 180 and gives 20. Axes that do not
// scroll give 0.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (m_MovementType == MovementType::Unrestricted || !content()) return offset;
    const Rect cb = ContentBounds();
    const Rect vb = ViewBounds();
    glm::vec2 min = cb.min(), max = cb.max();
    const bool enabled[2] = {m_Horizontal, m_Vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        min[a] += delta[a];
        max[a] += delta[a];
        if (min[a] > vb.min()[a]) offset[a] = vb.min()[a] - min[a];
        else if (max[a] < vb.max()[a]) offset[a] = vb.max()[a] - max[a];
    }
    return offset;
}

// 0 means the lower edges of content and view meet, 1 the upper ones. For a view from 0 to 200 and
// content from -150 to 350, 300 is hidden and the result is 150 / 300 = 0.5.
glm::vec2 ScrollRect::GetNormalizedPosition() const {
    glm::vec2 result(0.0f);
    if (!content()) return result;
    const Rect cb = ContentBounds();
    const Rect vb = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        const float hidden = cb.size()[a] - vb.size()[a];
        // With nothing hidden there is no range to divide by, so the result is just one end or the
        // other. The small margin absorbs rounding.
        if (hidden <= 0.0f) {
            result[a] = vb.min()[a] > cb.min()[a] + 0.001f ? 1.0f : 0.0f;
        } else {
            result[a] = (vb.min()[a] - cb.min()[a]) / hidden;
        }
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    if (!c) return;
    const Rect cb = ContentBounds();
    const Rect vb = ViewBounds();
    const float hidden = cb.size()[axis] - vb.size()[axis];
    const float contentMin = vb.min()[axis] - value * hidden;
    glm::vec2 local = c->GetAnchoredPosition();
    const float newLocal = local[axis] + contentMin - cb.min()[axis];
    if (std::fabs(local[axis] - newLocal) > 0.01f) {
        local[axis] = newLocal;
        c->SetAnchoredPosition(local);
        m_Velocity[axis] = 0.0f;
    }
}

// Drag, wheel and inertia moves pass through here, which is what holds an axis that does not
// scroll in place.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    const glm::vec2 current = c->GetAnchoredPosition();
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    if (position != current) c->SetAnchoredPosition(position);
}

// Pressing stops coasting content, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    m_Velocity = glm::vec2(0.0f);
}

// Both start values are kept so that OnDrag works from the total movement since the start; limits
// applied in one step then do not add up over later ones.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !content()) return;
    m_PointerStartLocal = ViewportLocal(e.position);
    m_ContentStartPosition = content()->GetAnchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || e.button != InputButton::Left || !IsActiveAndEnabled() || !content()) return;
    const glm::vec2 delta = ViewportLocal(e.position) - m_PointerStartLocal;
    glm::vec2 position = m_ContentStartPosition + delta;
    // The bounds are measured at the present position, so the correction is asked for the
    // difference to it, not for the whole drag.
    const glm::vec2 offset = CalculateOffset(position - content()->GetAnchoredPosition());
    // This puts the content exactly on the limit. In elastic mode part of the overrun is then
    // given back: pulled 100 past the edge of a view of 200, the offset is -100 and the content
    // ends about 43 beyond the edge.
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        const glm::vec2 viewSize = ViewBounds().size();
        for (int a = 0; a < 2; ++a) {
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], viewSize[a]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content()) return;
    glm::vec2 delta = e.scrollDelta;
    // A positive wheel y lowers the content, as y points up here.
    delta.y *= -1.0f;
    // A view that scrolls along one axis also accepts wheel movement along the other when that is
    // the larger one.
    if (m_Vertical && !m_Horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (m_Horizontal && !m_Vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    glm::vec2 position = content()->GetAnchoredPosition() + delta * m_ScrollSensitivity;
    // Only clamped content is held at the edge here; an elastic one may run over and is pulled
    // back in LateUpdate.
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - content()->GetAnchoredPosition());
    SetContentAnchoredPosition(position);
}

// Without this the component would still count as dragging or coasting when enabled again.
void ScrollRect::OnDisable() {
    m_Dragging = false;
    m_Velocity = glm::vec2(0.0f);
}

std::optional<double> ScrollRect::UpdateDueIn() const {
    if (!content()) return std::nullopt;
    if (m_Dragging || m_Velocity != glm::vec2(0.0f) || CalculateOffset(glm::vec2(0.0f)) != glm::vec2(0.0f)) return 0.0;
    return std::nullopt;
}

// Advances the motion between drags and measures the speed during them. Both need a time step
// above zero, the second because it divides by it.
void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!m_Dragging && dt > 0.0f && (offset != glm::vec2(0.0f) || m_Velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->GetAnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // An axis out of bounds springs back, with the elasticity as smoothing time; inertia
            // does not act on it in the same step.
            if (m_MovementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = m_Velocity[a];
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, m_Elasticity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                m_Velocity[a] = speed;
            } else if (m_Inertia) {
                // The rate is the share of speed left after one second, whatever the frame length:
                // a rate of 0.1 leaves about 32% after half a second. Speeds under 1 are cut to
                // zero, as the decay alone would keep UpdateDueIn asking for updates.
                m_Velocity[a] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[a]) < 1.0f) m_Velocity[a] = 0.0f;
                position[a] += m_Velocity[a] * dt;
            } else {
                m_Velocity[a] = 0.0f;
            }
        }
        if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - c->GetAnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia && dt > 0.0f) {
        const glm::vec2 newVelocity = (c->GetAnchoredPosition() - m_PrevPosition) / dt;
        // Blends the measured speed in gradually: a frame of 0.02 seconds counts for 20%. One
        // uneven last frame thus does not decide how the content coasts after release.
        m_Velocity = m_Velocity + (newVelocity - m_Velocity) * std::min(1.0f, dt * 10.0f);
    }
    // Stored outside a drag as well, so that the first frame of the next one measures from the
    // right place.
    m_PrevPosition = c->GetAnchoredPosition();
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    const glm::vec2 position = GetNormalizedPosition();
    if (position == m_LastNotified) return;
    // A stored (-1, -1) counts as nothing reported yet; the first position is recorded without an
    // event.
    const bool first = m_LastNotified == glm::vec2(-1.0f);
    m_LastNotified = position;
    if (!first) onValueChanged.Invoke(position);
}

// ---- ScrollSnap ----

ScrollRect* ScrollSnap::Scroll() const { return GetComponent<ScrollRect>(); }

glm::vec2 ScrollSnap::PageSize() const {
    ScrollRect* scroll = Scroll();
    return scroll ? scroll->viewport()->GetRect().size() : RectTransform::Of(GetGameObject())->GetRect().size();
}

void ScrollSnap::Start() {
    // Pages added before Start keep Setup from running, and with it the jump to the starting
    // screen.
    if (m_Pages.empty()) Setup();
}

void ScrollSnap::Setup() {
    m_Pages.clear();
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content()) return;
    for (Transform* child : scroll->content()->GetTransform()->Children()) {
        // Only children active at this moment become pages.
        if (child->GetGameObject()->ActiveSelf()) m_Pages.emplace_back(child->GetGameObject());
    }
    UpdateLayout();
    GoToScreen(m_StartingScreen, true);
}

void ScrollSnap::AddChild(GameObject* page) {
    ScrollRect* scroll = Scroll();
    if (!page || !scroll || !scroll->content()) return;
    page->GetTransform()->SetParent(scroll->content()->GetTransform(), false);
    m_Pages.emplace_back(page);
    UpdateLayout();
}

GameObject* ScrollSnap::RemoveChild(int index) {
    // Dropping dead references first means that the index counts living pages, and that the page
    // fetched below is not null.
    std::erase_if(m_Pages, [](const Ref<GameObject>& p) { return !p; });
    if (index < 0 || index >= PageCount()) return nullptr;
    GameObject* page = m_Pages[static_cast<size_t>(index)].Get();
    m_Pages.erase(m_Pages.begin() + index);
    // The page is detached and handed back, not destroyed.
    page->GetTransform()->SetParent(nullptr, false);
    if (m_CurrentPage >= PageCount()) m_CurrentPage = std::max(0, PageCount() - 1);
    UpdateLayout();
    return page;
}

std::vector<GameObject*> ScrollSnap::RemoveAllChildren() {
    std::vector<GameObject*> removed;
    for (const auto& page : m_Pages) {
        if (GameObject* p = page.Get()) {
            p->GetTransform()->SetParent(nullptr, false);
            removed.push_back(p);
        }
    }
    m_Pages.clear();
    m_CurrentPage = m_TargetPage = 0;
    m_Moving = false;
    UpdateLayout();
    return removed;
}

// Sizes the content to hold all pages and pins its pivot to the edge where the first page starts.
// With pages 300 wide, page 2 has its centre at 750 and shows when the content stands at -600. Any
// transition is dropped and the content jumps to the current page, clamped to the page count,
// without raising onPageChanged.
void ScrollSnap::UpdateLayout() {
    std::erase_if(m_Pages, [](const Ref<GameObject>& p) { return !p; });
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content()) return;
    RectTransform* content = scroll->content();
    const glm::vec2 size = PageSize();
    const float n = static_cast<float>(m_Pages.size());
    if (m_Direction == Direction::Horizontal) {
        content->SetAnchorMin({0.0f, 0.0f});
        content->SetAnchorMax({0.0f, 1.0f});
        content->SetPivot({0.0f, 0.5f});
        content->SetSizeDelta({size.x * n, 0.0f});
    } else {
        content->SetAnchorMin({0.0f, 1.0f});
        content->SetAnchorMax({1.0f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0.0f, size.y * n});
    }
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        RectTransform* page = RectTransform::Of(m_Pages[i].Get());
        const float fi = static_cast<float>(i);
        page->SetPivot({0.5f, 0.5f});
        page->SetSizeDelta(size);
        if (m_Direction == Direction::Horizontal) {
            page->SetAnchorMin({0.0f, 0.5f});
            page->SetAnchorMax({0.0f, 0.5f});
            page->SetAnchoredPosition({size.x * fi + size.x * 0.5f, 0.0f});
        } else {
            page->SetAnchorMin({0.5f, 1.0f});
            page->SetAnchorMax({0.5f, 1.0f});
            // Negative because the column hangs down from the content's top edge while y points
            // up.
            page->SetAnchoredPosition({0.0f, -size.y * fi - size.y * 0.5f});
        }
    }
    m_CurrentPage = std::clamp(m_CurrentPage, 0, std::max(0, PageCount() - 1));
    m_TargetPage = m_CurrentPage;
    m_Moving = false;
    glm::vec2 position = content->GetAnchoredPosition();
    position[Axis()] = PagePosition(m_CurrentPage);
    content->SetAnchoredPosition(position);
    UpdatePagination();
}

void ScrollSnap::UpdateVisible() {
    for (int i = 0; i < PageCount(); ++i) {
        if (GameObject* page = m_Pages[static_cast<size_t>(i)].Get()) page->SetActive(std::abs(i - m_CurrentPage) <= 1);
    }
}

float ScrollSnap::PagePosition(int page) const {
    const glm::vec2 size = PageSize();
    return m_Direction == Direction::Horizontal ? -size.x * static_cast<float>(page) : size.y * static_cast<float>(page);
}

// With pages 300 wide and the content at -430, 430 / 300 is about 1.43 and gives page 1. The clamp
// covers content pulled past either end.
int ScrollSnap::NearestPage() const {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content() || m_Pages.empty()) return 0;
    const glm::vec2 size = PageSize();
    const float position = scroll->content()->GetAnchoredPosition()[Axis()];
    const float pageLength = size[Axis()];
    if (pageLength <= 0.0f) return 0;
    const float page = m_Direction == Direction::Horizontal ? -position / pageLength : position / pageLength;
    return std::clamp(static_cast<int>(std::lround(page)), 0, PageCount() - 1);
}

// The index is stored before the event, so listeners already see the new page. Repeated calls with
// the same page raise nothing.
void ScrollSnap::SetCurrent(int page) {
    if (page == m_CurrentPage) return;
    m_CurrentPage = page;
    UpdatePagination();
    onPageChanged.Invoke(page);
}

void ScrollSnap::UpdatePagination() {
    GameObject* pagination = m_Pagination.Get();
    if (!pagination) return;
    // The new page's toggle goes on before the others go off, so changing pages does not pass
    // through a state with all of them off.
    const auto toggles = pagination->GetComponentsInChildren<Toggle>(true);
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (static_cast<int>(i) == m_CurrentPage) toggles[i]->SetIsOnWithoutNotify(true);
    }
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (static_cast<int>(i) != m_CurrentPage) toggles[i]->SetIsOnWithoutNotify(false);
    }
}

// Clamps any page number into range. An instant move finishes here and does not raise
// onSelectionChangeEnd; otherwise LateUpdate carries the content over.
void ScrollSnap::GoToScreen(int page, bool instant) {
    if (m_Pages.empty()) return;
    page = std::clamp(page, 0, PageCount() - 1);
    m_TargetPage = page;
    ScrollRect* scroll = Scroll();
    if (scroll) scroll->StopMovement();
    if (instant && scroll && scroll->content()) {
        glm::vec2 position = scroll->content()->GetAnchoredPosition();
        position[Axis()] = PagePosition(page);
        scroll->content()->SetAnchoredPosition(position);
        m_Moving = false;
        SetCurrent(page);
        return;
    }
    m_Moving = true;
}

void ScrollSnap::OnBeginDrag(PointerEventData&) {
    // The drag takes over from a running transition. The position is kept so that OnEndDrag can
    // tell which way the content went.
    m_Moving = false;
    if (ScrollRect* scroll = Scroll(); scroll && scroll->content()) m_DragStartPosition = scroll->content()->GetAnchoredPosition();
}

void ScrollSnap::OnEndDrag(PointerEventData& e) {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content() || m_Pages.empty()) return;
    const int axis = Axis();
    const float moved = scroll->content()->GetAnchoredPosition()[axis] - m_DragStartPosition[axis];
    // Read before GoToScreen, which stops the ScrollRect.
    const float velocity = scroll->GetVelocity()[axis];
    int target = NearestPage();
    // A fast swipe turns the page even when it ends short of halfway: with pages 300 wide, a quick
    // move of -60 still has page 0 nearest but goes to page 1. At the ends the target may fall out
    // of range, and GoToScreen clamps it.
    if (target == m_CurrentPage && std::fabs(velocity) > m_SwipeVelocityThreshold && moved != 0.0f) {
        // Horizontal: content moving left shows the next page; vertical: moving up does.
        const bool forward = m_Direction == Direction::Horizontal ? moved < 0.0f : moved > 0.0f;
        target += forward ? 1 : -1;
    }
    GoToScreen(target);
}

std::optional<double> ScrollSnap::UpdateDueIn() const {
    if (m_Moving) return 0.0;
    return std::nullopt;
}

void ScrollSnap::LateUpdate() {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content()) return;
    if (scroll->IsDragging()) {
        SetCurrent(NearestPage());
        return;
    }
    if (!m_Moving) return;
    // The ScrollRect must not push the content while it is eased here.
    scroll->StopMovement();
    const int axis = Axis();
    glm::vec2 position = scroll->content()->GetAnchoredPosition();
    const float target = PagePosition(m_TargetPage);
    const float dt = Time::UnscaledDeltaTime();
    // Covers a share of the remaining way: at speed 10 a frame of 0.02 seconds takes 20% of it.
    // The cap at 1 prevents overshooting on long frames.
    position[axis] += (target - position[axis]) * std::min(1.0f, dt * m_TransitionSpeed);
    // Lands exactly on the target, which the equality test below relies on to end the transition.
    if (std::fabs(target - position[axis]) < 0.5f) position[axis] = target;
    scroll->content()->SetAnchoredPosition(position);
    SetCurrent(NearestPage());
    if (position[axis] == target) {
        m_Moving = false;
        SetCurrent(m_TargetPage);
        onSelectionChangeEnd.Invoke(m_TargetPage);
    }
}

// ---- VerticalSnapScroller ----

void VerticalSnapScroller::SetItems(std::vector<RectTransform*> items) {
    // Offset and focus stay as they were; Initialize resets them.
    m_Items.clear();
    for (RectTransform* item : items) m_Items.emplace_back(item);
    Place();
}

// The starting index counts from 0, unlike the position given to SnapToElement. The focus is set
// without raising onFocusChanged.
void VerticalSnapScroller::Initialize(bool endless) {
    m_Endless = endless;
    m_Offset = m_Target = static_cast<float>(m_StartingIndex);
    m_Focused = IndexAt(m_Offset);
    m_Snapping = false;
    Place();
}

int VerticalSnapScroller::IndexAt(float offset) const {
    const int n = static_cast<int>(m_Items.size());
    if (n == 0) return -1;
    const int i = static_cast<int>(std::lround(offset));
    // The remainder of a negative number is negative in C++, hence the extra n: with 5 items, -1
    // becomes 4.
    return m_Endless ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
}

void VerticalSnapScroller::Place() {
    const float n = static_cast<float>(m_Items.size());
    for (size_t i = 0; i < m_Items.size(); ++i) {
        RectTransform* item = m_Items[i].Get();
        if (!item) continue;
        float rel = static_cast<float>(i) - m_Offset;
        // Brings the distance into the range from -n/2 up to n/2. With 5 items and offset 0, item
        // 4 gets 4 - 5 = -1 and is placed just above item 0, which closes the loop.
        if (m_Endless && n > 0) rel -= n * std::floor((rel + n * 0.5f) / n);
        item->SetAnchorMin({0.5f, 0.5f});
        item->SetAnchorMax({0.5f, 0.5f});
        item->SetAnchoredPosition({0.0f, -rel * m_ItemHeight});
    }
}

// An endless offset is not wrapped and may grow past the item count; IndexAt and Place do the
// wrapping. The event is raised only when the rounded index changes, after the items have been
// placed.
void VerticalSnapScroller::SetOffset(float offset) {
    const int n = static_cast<int>(m_Items.size());
    if (!m_Endless && n > 0) offset = std::clamp(offset, 0.0f, static_cast<float>(n - 1));
    m_Offset = offset;
    Place();
    const int focused = IndexAt(m_Offset);
    if (focused != m_Focused) {
        m_Focused = focused;
        if (focused >= 0) onFocusChanged.Invoke(focused);
    }
}

void VerticalSnapScroller::SnapToElement(int position, bool instant) {
    const int n = static_cast<int>(m_Items.size());
    if (n == 0) return;
    // Positions count from 1, the items from 0.
    int index = position - 1;
    index = m_Endless ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
    float target = static_cast<float>(index);
    if (m_Endless) {
        // The nearest offset that shows this item, so the column turns the short way.
        const float nf = static_cast<float>(n);
        // With 5 items, offset 4 and index 0, the remainder of -4 by 5 is 1, so the target is 5:
        // one step onward instead of four back. IndexAt turns 5 into 0 again.
        target = m_Offset + std::remainder(static_cast<float>(index) - m_Offset, nf);
    }
    if (instant) {
        m_Snapping = false;
        SetOffset(target);
        return;
    }
    m_Target = target;
    m_Snapping = true;
}

void VerticalSnapScroller::OnBeginDrag(PointerEventData&) {
    m_Dragging = true;
    m_Snapping = false;
}

void VerticalSnapScroller::OnDrag(PointerEventData& e) {
    if (!m_Dragging || m_ItemHeight <= 0.0f) return;
    // Dividing by the item height converts the movement to items; an upward drag raises the offset
    // and so moves the column up.
    SetOffset(m_Offset + e.delta.y / m_ItemHeight);
}

void VerticalSnapScroller::OnEndDrag(PointerEventData&) {
    m_Dragging = false;
    m_Target = std::round(m_Offset);
    m_Snapping = true;
}

void VerticalSnapScroller::OnScroll(PointerEventData& e) {
    // The wheel step is applied at once, one item per unit, and LateUpdate then settles on the
    // nearest whole item.
    SetOffset(m_Offset - e.scrollDelta.y);
    m_Target = std::round(m_Offset);
    m_Snapping = true;
}

std::optional<double> VerticalSnapScroller::UpdateDueIn() const {
    if (m_Snapping && !m_Dragging) return 0.0;
    return std::nullopt;
}

void VerticalSnapScroller::LateUpdate() {
    if (!m_Snapping || m_Dragging) return;
    const float dt = Time::UnscaledDeltaTime();
    float offset = m_Offset + (m_Target - m_Offset) * std::min(1.0f, dt * m_SnapSpeed);
    // The easing alone only creeps toward the target, so the last thousandth of an item is skipped
    // and the snap ends there.
    if (std::fabs(m_Target - offset) < 0.001f) {
        offset = m_Target;
        m_Snapping = false;
    }
    SetOffset(offset);
}

}  // namespace Engine
