#pragma once
// Interactive widgets: the Selectable base (interactable flag, visual state), buttons, toggles and
// toggle groups, sliders, and the event trigger that exposes raw pointer events as events.
//
// A selectable is interactable when its own flag is on and every canvas group above it allows
// interaction. Its visual state (normal, highlighted, pressed, disabled) changes with the pointer and
// with interactability; after each change DoStateTransition runs (subclasses override it) and then
// onStateChanged is raised.

#include <map>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class Graphic;
class RectTransform;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
DV_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;

    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Own flag and canvas groups.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return m_State; }
    Graphic* targetGraphic() const { return m_TargetGraphic.Get(); }

    // Raised after every visual state change (after DoStateTransition).
    Event<SelectionState> onStateChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    // A canvas group above changed: re-evaluates the state.
    void OnCanvasGroupChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The visual reaction to a state change; the base does nothing visible headless.
    virtual void DoStateTransition(SelectionState state, bool instant) {}
    bool IsPressed() const { return m_PointerDown && m_PointerInside; }

private:
    void EvaluateAndTransition(bool instant);
    SelectionState Evaluate() const;

    bool m_PointerDown = false;
    bool m_PointerInside = false;
    SelectionState m_State = SelectionState::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    // Listeners run in the order they were added.
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks the button from code: listeners run when it is active and interactable.
    void Press();
};
DV_RECORD(Button, m_Interactable, m_TargetGraphic)

class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
public:
    bool m_AllowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // `toggle` was switched on: the others go off (with notification).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Ref<Toggle>>& Toggles() const { return m_Toggles; }

private:
    std::vector<Ref<Toggle>> m_Toggles;
};
DV_RECORD(ToggleGroup, m_AllowSwitchOff)

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool m_IsOn = true;
    Ref<Graphic> graphic;  // shown while on
    Ref<ToggleGroup> m_Group;

    bool GetIsOn() const { return m_IsOn; }
    // Raises onValueChanged only when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* GetGroup() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);

    Event<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void UpdateGraphic();
};
DV_RECORD(Toggle, m_Interactable, m_TargetGraphic, m_IsOn, graphic, m_Group)

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;

    float GetValue() const { return m_Value; }
    // Clamped to the range (and rounded with whole numbers); onValueChanged only on change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float GetNormalizedValue() const;
    void SetNormalizedValue(float value);
    float GetMinValue() const { return m_MinValue; }
    void SetMinValue(float value);
    float GetMaxValue() const { return m_MaxValue; }
    void SetMaxValue(float value);

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

protected:
    void OnEnable() override;

private:
    void Set(float value, bool sendCallback);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int Axis() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
};
DV_ENUM(Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
DV_RECORD(Slider, m_Interactable, m_TargetGraphic, m_FillRect, m_HandleRect, m_Direction, m_MinValue, m_MaxValue,
          m_WholeNumbers, m_Value)

enum class EventTriggerType {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, BeginDrag = 13, EndDrag = 14,
};
DV_ENUM(EventTriggerType, PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll,
        BeginDrag, EndDrag)

// Raises an event for each pointer event that reaches its object. Note that being a drag handler it
// takes drags from handlers above it, as any drag handler does.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
public:
    Event<PointerEventData&>& On(EventTriggerType type) { return m_Events[type]; }
    EventToken AddListener(EventTriggerType type, std::function<void(PointerEventData&)> listener) {
        return m_Events[type].Add(std::move(listener));
    }

    void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, e); }

private:
    void Raise(EventTriggerType type, PointerEventData& e) {
        auto it = m_Events.find(type);
        if (it != m_Events.end()) it->second.Invoke(e);
    }
    std::map<EventTriggerType, Event<PointerEventData&>> m_Events;
};
DV_RECORD(EventTrigger)

// Only the pointer-down event, without taking drags or clicks from the handlers above it.
class PointerDownTrigger : public Component, public IPointerDownHandler {
public:
    Event<PointerEventData&> onPointerDown;
    void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
};
DV_RECORD(PointerDownTrigger)

}  // namespace Engine
