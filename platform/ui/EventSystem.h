#pragma once
// Pointer routing for the UI.
//
// Ray cast: a screen point is tested against every ray-cast target (an enabled graphic with
// raycastTarget on) that would be drawn, honouring masks and canvas groups that do not block ray
// casts. Hits are ordered as they are drawn, topmost first: by the canvas sorting order (higher
// first), then by hierarchy order (later in a depth-first walk draws on top; children over parents).
// Only the topmost hit receives the event, so any ray-cast target above a button (a blocker) takes
// the press.
//
// Events go to the nearest object at or above the hit that has an enabled component handling them
// (IPointerDownHandler, IPointerClickHandler, ...). A click is a press and a release on the same
// handler without a drag in between; moving a pressed pointer past the drag threshold starts a
// drag on the nearest drag handler, which cancels the click when the handlers differ.
//
// World-space canvases are hit where their event camera's ray through the screen point crosses each
// target's plane; screen-space canvases take the point as it is.
//
// While enabled, the first enabled event system answers the physics "pointer over UI" query.
//
// Input: each frame (Update) the event system reads Input: every touch is a pointer of its own
// (finger id), otherwise the mouse's left button is pointer -1. Tests can also route directly with
// Press / Move / Release / Click, through the same ray cast and handlers.

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace Engine {

class Canvas;
class Graphic;
class GameObject;
class RectTransform;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the canvas whose sorting order applies
    int sortingOrder = 0;
    glm::vec2 screenPosition{0.0f};
    bool isValid() const { return gameObject != nullptr; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData {
public:
    int pointerId = -1;
    InputButton button = InputButton::Left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the object that took the press (its down or click handler)
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool used = false;
    bool pressed = false;  // down and not yet released

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class IDropHandler { public: virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

// Finding and calling handlers, as the event system does.
class ExecuteEvents {
public:
    // The nearest object at or above `object` with an enabled component implementing Handler.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* object);
    // Calls `call` on every enabled Handler component of `object`; true when there was one.
    template <class Handler, class F>
    static bool Execute(GameObject* object, F&& call);
    // Execute on the nearest handler at or above `object`; returns the object that handled it.
    template <class Handler, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F&& call);
};

class EventSystem : public Component, public PointerOverUI::Source {
public:
    int m_DragThreshold = 10;  // pixels

    // The first enabled event system (null when there is none).
    static EventSystem* current();

    int GetPixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_DragThreshold = pixels; }

    // Every ray-cast target under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint) const;
    // The topmost target under the point (invalid when none).
    RaycastResult Raycast(glm::vec2 screenPoint) const;
    // True when a UI target lies under the point / under the given pointer's last position.
    bool IsPointerOverUI(glm::vec2 screenPoint) const override { return Raycast(screenPoint).isValid(); }
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Direct routing (tests, the automatic player). Pointer ids are free to choose; -1 is the mouse.
    void Press(glm::vec2 screenPoint, int pointerId = -1);
    void Move(glm::vec2 screenPoint, int pointerId = -1);
    void Release(glm::vec2 screenPoint, int pointerId = -1);
    // Press and release at one point; returns the object that took the click (null when none did).
    GameObject* Click(glm::vec2 screenPoint, int pointerId = -1);
    // Press at `from`, move in `steps` equal moves to `to`, release there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5, int pointerId = -1);
    void Scroll(glm::vec2 screenPoint, glm::vec2 delta);

    // State of a pointer (null when it never pressed or moved).
    const PointerEventData* GetPointer(int pointerId) const;
    // The object that took the last click routed (for tests and diagnostics).
    GameObject* LastClicked() const { return m_LastClicked.Get(); }
    // Nothing to route while no finger is down and the mouse stays where it was last seen.
    std::optional<double> UpdateDueIn() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData& PointerData(int pointerId);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void ReleaseAll();
    // Calls visit(result, drawPath) for each ray-cast target under the point, in no order.
    template <class F>
    void VisitHits(glm::vec2 screenPoint, F&& visit) const;

    std::vector<PointerEventData> m_Pointers;
    Ref<GameObject> m_LastClicked;
    // Working buffers of the hit test, kept so that a frame's pointer routing costs no allocation.
    mutable std::vector<const RectTransform*> m_MaskScratch;
    mutable std::vector<int> m_PathScratch, m_BestPath;
};

// ---- templates ----

template <class Handler>
GameObject* ExecuteEvents::GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o;) {
        for (const auto& component : o->Components()) {
            if (dynamic_cast<Handler*>(component.get()) && component->IsActiveAndEnabled()) return o;
        }
        auto* parent = o->GetTransform()->GetParent();
        o = parent ? parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

template <class Handler, class F>
bool ExecuteEvents::Execute(GameObject* object, F&& call) {
    if (!object) return false;
    // An object holds a handful of handlers: they are gathered on the stack (past eight in a list),
    // so routing an event each frame costs no allocation.
    struct Entry {
        Handler* handler = nullptr;
        RefBase alive;
    };
    constexpr size_t kInline = 8;
    std::array<Entry, kInline> gathered;
    std::vector<Entry> more;
    size_t count = 0;
    for (const auto& component : object->Components()) {
        auto* handler = dynamic_cast<Handler*>(component.get());
        if (handler && component->IsActiveAndEnabled()) {
            Entry entry{handler, RefBase(component.get())};
            if (count < kInline) gathered[count] = std::move(entry);
            else more.push_back(std::move(entry));
            ++count;
        }
    }
    // A handler may destroy components of the object: skip those that are gone.
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = i < kInline ? gathered[i] : more[i - kInline];
        if (entry.alive.IsAlive()) call(*entry.handler);
    }
    return count > 0;
}

template <class Handler, class F>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* object, F&& call) {
    GameObject* target = GetEventHandler<Handler>(object);
    if (target) Execute<Handler>(target, std::forward<F>(call));
    return target;
}

}  // namespace Engine
