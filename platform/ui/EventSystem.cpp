/*
 * Turns touches, mouse input and direct calls into handler calls on UI objects. Each pointer has
 * one lasting PointerEventData in m_Pointers, which carries its position, hover, press and drag
 * state from one call to the next. Update, Press, Move and Release write the position first and
 * then run the Process methods, which cast a ray at it and choose the receivers. VisitHits is the
 * single hit test behind all casts. Handlers may destroy objects at any call, so targets are kept
 * as Ref and read again after handlers have run.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

// Kept in the order of enabling, which decides the system that current() returns.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Nearest first, beginning with the object itself; null gives an empty chain.
std::vector<GameObject*> Ancestors(GameObject* object) {
    std::vector<GameObject*> chain;
    for (GameObject* o = object; o;) {
        chain.push_back(o);
        auto* parent = o->GetTransform()->GetParent();
        o = parent ? parent->GetGameObject() : nullptr;
    }
    return chain;
}

bool IsTouchPointer(int pointerId) { return pointerId >= 0; }

}  // namespace

EventSystem* EventSystem::current() {
    for (EventSystem* system : Systems()) {
        if (system->IsActiveAndEnabled()) return system;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& systems = Systems();
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.push_back(this);
    Input::EnsureInstalled();
    // The first enabled system answers; enabling a further one changes nothing.
    if (EventSystem* first = current()) PointerOverUI::SetSource(first);
}

void EventSystem::OnDisable() {
    // Held pointers are released before the system leaves the list, so their handlers still
    // receive the up and end-drag calls.
    ReleaseAll();
    std::erase(Systems(), this);
    PointerOverUI::ClearSource(this);
    // This system has already left the list, so current() can only find another one.
    if (EventSystem* next = current()) PointerOverUI::SetSource(next);
}

// Filters cheaply first and walks the hierarchy only for the graphics that remain. The path handed
// to visit is a shared buffer overwritten by the next hit, so a visitor that keeps it must copy
// it.
template <class F>
void EventSystem::VisitHits(glm::vec2 point, F&& visit) const {
    // Nothing moves during the cast: each placement is checked once, however many targets share it.
    RectTransform::PlacementPass pass;
    // One active world-space canvas is enough to turn off the early screen test, because a
    // graphic's root canvas is not known until its ancestors have been walked.
    bool anyWorldSpace = false;
    for (const Canvas* c : CanvasUpdate::Canvases()) {
        if (c->GetRenderMode() == RenderMode::WorldSpace && c->IsActiveAndEnabled()) anyWorldSpace = true;
    }
    auto& masks = m_MaskScratch;
    for (Graphic* graphic : CanvasUpdate::Graphics()) {
        if (!graphic->m_RaycastTarget || !graphic->IsActiveAndEnabled()) continue;
        GameObject* object = graphic->GetGameObject();
        const RectTransform* rect = graphic->ExistingRectTransform();
        if (!rect) continue;
        // Without world-space canvases every target is tested on screen first, the cheap rejection.
        if (!anyWorldSpace && !rect->ContainsScreenPoint(point)) continue;
        Canvas* nearest = nullptr;
        Canvas* root = nullptr;
        bool visible = true;
        masks.clear();
        // Walking upwards, the first canvas met is the nearest and the last one is the root. A
        // disabled canvas anywhere on the way hides the graphic and ends the walk.
        for (Transform* t = object->GetTransform(); t && visible; t = t->GetParent()) {
            GameObject* o = t->GetGameObject();
            if (auto* c = o->GetComponent<Canvas>()) {
                if (!c->IsEnabled()) visible = false;
                if (!nearest) nearest = c;
                root = c;
            }
            // A mask clips what lies below it, so one on the graphic's own object is not counted.
            if (o != object) {
                auto* mask = o->GetComponent<RectMask2D>();
                auto* shapeMask = o->GetComponent<Mask>();
                if ((mask && mask->IsEnabled()) || (shapeMask && shapeMask->IsEnabled())) {
                    if (const auto* maskRect = o->GetComponent<RectTransform>()) masks.push_back(maskRect);
                }
            }
        }
        if (!visible || !nearest) continue;
        const bool worldSpace = root->GetRenderMode() == RenderMode::WorldSpace;
        Ray ray;
        if (worldSpace) {
            const Camera* camera = root->EventCamera();
            // Without an event camera there is no ray to test with, so graphics on this canvas
            // cannot be hit.
            if (!camera) continue;
            ray = camera->ScreenPointToRay(point);
        }
        auto inside = [&](const RectTransform* r) { return worldSpace ? r->RaycastRect(ray) : r->ContainsScreenPoint(point); };
        // In the purely screen-space case this test was already passed above, so it is not
        // repeated.
        if (anyWorldSpace && !inside(rect)) continue;
        // The point must lie inside every enabled mask above the graphic; with no masks all_of is
        // true.
        if (!std::all_of(masks.begin(), masks.end(), inside)) continue;
        if (!CanvasGroup::BlocksRaycasts(object)) continue;
        // The sorting order comes from the canvas that SortingCanvas names, which need not be the
        // nearest one.
        const Canvas* sorting = nearest->SortingCanvas();
        DrawPath(object, m_PathScratch);
        visit(RaycastResult{object, graphic, const_cast<Canvas*>(sorting), sorting->GetSortingOrder(), point}, m_PathScratch);
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 point) const {
    struct Hit {
        RaycastResult result;
        std::vector<int> path;
    };
    std::vector<Hit> hits;
    VisitHits(point, [&hits](const RaycastResult& result, const std::vector<int>& path) { hits.push_back(Hit{result, path}); });
    // Order 5 comes before order 0 whatever the paths; at equal orders {0, 2, 1} comes before its
    // parent {0, 2}.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return DrawsAbove(a.result.sortingOrder, a.path, b.result.sortingOrder, b.path);
    });
    std::vector<RaycastResult> results;
    results.reserve(hits.size());
    for (auto& hit : hits) results.push_back(hit.result);
    return results;
}

RaycastResult EventSystem::Raycast(glm::vec2 point) const {
    // The first of the topmost, as RaycastAll's stable order would give, without collecting the rest.
    RaycastResult best;
    bool found = false;
    VisitHits(point, [&](const RaycastResult& result, const std::vector<int>& path) {
        // A later hit replaces the best one only when it draws strictly above it, so the first of
        // equal hits stays.
        if (found && !DrawsAbove(result.sortingOrder, path, best.sortingOrder, m_BestPath)) return;
        best = result;
        // The path is copied because the buffer behind it is reused; assign keeps the capacity of
        // m_BestPath between casts.
        m_BestPath.assign(path.begin(), path.end());
        found = true;
    });
    return best;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A pointer that has no entry yet counts as over nothing. Otherwise a new cast is made at its
    // last position, so UI that has since moved is taken into account.
    const PointerEventData* data = GetPointer(pointerId);
    if (!data) return false;
    return Raycast(data->position).isValid();
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    for (const auto& data : m_Pointers) {
        if (data.pointerId == pointerId) return &data;
    }
    return nullptr;
}

// Creates the entry on first use. The returned reference holds only until another pointer is
// added, since the vector may then reallocate.
PointerEventData& EventSystem::PointerData(int pointerId) {
    for (auto& data : m_Pointers) {
        if (data.pointerId == pointerId) return data;
    }
    PointerEventData data;
    data.pointerId = pointerId;
    m_Pointers.push_back(data);
    return m_Pointers.back();
}

// Only the parts of the two ancestor chains that differ are notified. Moving from A to B under a
// common Panel gives A an exit and B an enter, while Panel hears nothing. A null newEnter makes
// the whole old chain exit.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter.Get();
    if (old == newEnter) return;
    const auto oldChain = Ancestors(old);
    const auto newChain = Ancestors(newEnter);
    for (GameObject* o : oldChain) {
        if (std::find(newChain.begin(), newChain.end(), o) != newChain.end()) break;
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // Set between the two loops, so exit handlers still see the old object and enter handlers
    // already see the new one.
    data.pointerEnter = newEnter;
    for (GameObject* o : newChain) {
        if (std::find(oldChain.begin(), oldChain.end(), o) != oldChain.end()) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::ProcessPress(PointerEventData& data) {
    data.pressed = true;
    data.eligibleForClick = true;
    data.delta = glm::vec2(0.0f);
    data.dragging = false;
    data.useDragThreshold = true;
    data.used = false;
    // The drag threshold is later measured from this point, not from the previous move.
    data.pressPosition = data.position;
    const RaycastResult hit = Raycast(data.position);
    data.pointerCurrentRaycast = hit;
    data.pointerPressRaycast = hit;
    GameObject* target = hit.gameObject;
    // Hover is brought up to date before the down event, so a touch that lands directly on an
    // object enters it first.
    HandleEnterExit(data, target);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles only clicks must still be remembered as pressed, or the release could
    // not match it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);

    const float now = static_cast<float>(Time::UnscaledTime());
    if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3f) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = target;
    // Looked up independently of the press target, so a button inside a scrolling area can take
    // the press while the area takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    if (GameObject* drag = data.pointerDrag.Get()) {
        // useDragThreshold was reset to true above, so a handler that clears it here makes the
        // drag begin with the next move, however short.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        const glm::vec2 moved = data.position - data.pressPosition;
        const float threshold = static_cast<float>(m_DragThreshold);
        // Squared lengths are compared, which needs no square root: with a threshold of 10, a move
        // of (6, 8) gives 100 and starts the drag, while (6, 7) gives 85 and does not.
        if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // When another object takes the drag, the pressed one gets its up event now and is forgotten,
    // so the release neither repeats that event nor clicks. When both are the same object, the
    // press stays and can still end in a click.
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    } else if (!press) {
        data.eligibleForClick = false;
    }
    // Read again because the begin-drag or up handler may have destroyed the object.
    if (GameObject* still = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    const RaycastResult hit = Raycast(data.position);
    data.pointerCurrentRaycast = hit;
    HandleEnterExit(data, hit.gameObject);
    // A held pointer still raises enter and exit events; the drag is handled after them, with the
    // new hover already in place.
    if (data.pressed) ProcessDrag(data);
}

// The order is up, then click or drop, then end-drag, and only then is the state cleared, so every
// handler still sees the press and drag data. A pointer that is not pressed is ignored, which
// makes a second release harmless.
void EventSystem::ProcessRelease(PointerEventData& data) {
    if (!data.pressed) return;
    const RaycastResult hit = Raycast(data.position);
    data.pointerCurrentRaycast = hit;
    GameObject* current = hit.gameObject;
    GameObject* press = data.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The click handler is searched from what lies under the pointer now, so sliding off a button
    // before letting go gives no click.
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    press = data.pointerPress.Get();  // the up handler may have destroyed it
    if (press && press == upHandler && data.eligibleForClick) {
        m_LastClicked = press;
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        // A drop is offered only when no click was delivered, and it goes to the object under the
        // pointer, not to the one being dragged.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    // Comes after the drop, so the receiver has already reacted when the dragged object learns
    // that the drag is over.
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.pressed = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    // A lifted finger is no longer over anything; the mouse stays where it is.
    HandleEnterExit(data, IsTouchPointer(data.pointerId) ? nullptr : current);
}

// Ends every held press without a cast, so neither a click nor a drop can result. Passing null to
// HandleEnterExit also takes the hover away from these pointers.
void EventSystem::ReleaseAll() {
    for (auto& data : m_Pointers) {
        if (!data.pressed) continue;
        if (GameObject* press = data.pointerPress.Get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        }
        if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        data.pressed = false;
        data.dragging = false;
        data.pointerPress = nullptr;
        data.pointerDrag = nullptr;
        HandleEnterExit(data, nullptr);
    }
}

void EventSystem::Press(glm::vec2 point, int pointerId) {
    if (!IsActiveAndEnabled()) return;
    // With multi-touch off, a further finger is ignored while another is held; the mouse is not
    // subject to this.
    if (IsTouchPointer(pointerId) && !Input::multiTouchEnabled()) {
        for (const auto& other : m_Pointers) {
            if (other.pointerId != pointerId && IsTouchPointer(other.pointerId) && other.pressed) return;
        }
    }
    PointerEventData& data = PointerData(pointerId);
    // A press on a pointer that is still down first completes the old press at its old position,
    // so down and up events stay paired.
    if (data.pressed) ProcessRelease(data);
    if (data.position != point) {
        data.delta = point - data.position;
        data.position = point;
        // Enter and exit events for the new position are raised before the press itself.
        ProcessMove(data);
    }
    ProcessPress(data);
}

void EventSystem::Move(glm::vec2 point, int pointerId) {
    if (!IsActiveAndEnabled()) return;
    PointerEventData& data = PointerData(pointerId);
    data.delta = point - data.position;
    data.position = point;
    ProcessMove(data);
}

void EventSystem::Release(glm::vec2 point, int pointerId) {
    if (!IsActiveAndEnabled()) return;
    PointerEventData& data = PointerData(pointerId);
    if (!data.pressed) return;
    // The last stretch is handled as a move, so a drag that crosses the threshold only here still
    // begins before the release.
    if (data.position != point) Move(point, pointerId);
    ProcessRelease(data);
}

GameObject* EventSystem::Click(glm::vec2 point, int pointerId) {
    // Cleared first, so a click that reaches nothing returns null and not the object of an earlier
    // one.
    m_LastClicked = nullptr;
    Press(point, pointerId);
    Release(point, pointerId);
    return m_LastClicked.Get();
}

void EventSystem::Drag(glm::vec2 from, glm::vec2 to, int steps, int pointerId) {
    // A count of zero or less still makes one move.
    steps = std::max(1, steps);
    Press(from, pointerId);
    // From x = 0 to x = 100 in 5 steps the pointer visits 20, 40, 60, 80 and 100.
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    Release(to, pointerId);
}

void EventSystem::Scroll(glm::vec2 point, glm::vec2 delta) {
    if (!IsActiveAndEnabled()) return;
    PointerEventData& data = PointerData(-1);
    // Written directly, without ProcessMove, so scrolling alone raises no enter, exit or drag
    // events.
    data.position = point;
    data.scrollDelta = delta;
    const RaycastResult hit = Raycast(point);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit.gameObject, [&](IScrollHandler& h) { h.OnScroll(data); });
    // The data outlives this call, so the scroll amount is removed before later events reuse it.
    data.scrollDelta = glm::vec2(0.0f);
}

// Zero asks for an update at once, and an empty result means that the pointers give no reason for
// one. The mouse is compared with the position stored in its own entry, which Update creates on
// its first run.
std::optional<double> EventSystem::UpdateDueIn() const {
    if (Input::touchCount() > 0) return 0.0;
    const glm::vec2 mouse = Input::mousePosition();
    for (const PointerEventData& data : m_Pointers) {
        if (data.pointerId == -1) return mouse != data.position ? std::optional<double>(0.0) : std::nullopt;
    }
    return 0.0;  // the mouse was never seen
}

void EventSystem::Update() {
    if (Input::touchCount() > 0) {
        for (const Touch& touch : Input::touches()) {
            PointerEventData& data = PointerData(touch.fingerId);
            switch (touch.phase) {
            case TouchPhase::Began:
                // A finger id may be used again far from its last position. Writing the position
                // directly keeps that jump from counting as a move.
                data.delta = glm::vec2(0.0f);
                data.position = touch.position;
                ProcessPress(data);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // An unchanged position is skipped, so a resting finger costs no cast and repeats
                // no drag event.
                if (touch.position != data.position) Move(touch.position, touch.fingerId);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                Release(touch.position, touch.fingerId);
                break;
            }
        }
    }
    const glm::vec2 mouse = Input::mousePosition();
    PointerEventData& data = PointerData(-1);
    if (mouse != data.position) Move(mouse, -1);
    // The entry is looked up again because handlers run by Move may have added a pointer and moved
    // the vector's storage. Down is handled before up, so both in one frame still make a complete
    // press and release.
    if (Input::GetMouseButtonDown(0)) ProcessPress(PointerData(-1));
    if (Input::GetMouseButtonUp(0)) ProcessRelease(PointerData(-1));
    const glm::vec2 wheel = Input::mouseScrollDelta();
    if (wheel != glm::vec2(0.0f)) Scroll(mouse, wheel);
}

}  // namespace Engine
