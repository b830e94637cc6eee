/*
 * Turns pointer input and interactability into visual states, clicks, toggle values and slider
 * values. The pointer handlers only set flags; one evaluation step folds these into a state and
 * announces it when it differs from the stored one. Toggles route value changes through a single
 * setter, which calls on their group to switch the others off, and the group calls that same
 * setter on them. Sliders turn a pointer position into a fraction, then a value, and show it by
 * moving anchors. Handlers run synchronously inside these calls, so fields are updated before
 * events are raised.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    return m_Interactable && GetGameObject() && CanvasGroup::IsInteractable(GetGameObject());
}

void Selectable::SetInteractable(bool interactable) {
    if (interactable == m_Interactable) return;
    m_Interactable = interactable;
    EvaluateAndTransition(false);
}

// The order is a priority: disabled hides a press, and a press hides hovering.
SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (m_PointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    // An inactive object keeps its old state here; OnEnable evaluates it afresh.
    if (!IsActiveAndEnabled()) return;
    const SelectionState state = Evaluate();
    if (state == m_State) return;
    // Stored before the transition and event, so a listener that triggers another evaluation meets
    // the equality check instead of looping.
    m_State = state;
    DoStateTransition(state, instant);
    onStateChanged.Invoke(state);
}

void Selectable::OnCanvasGroupChanged() { EvaluateAndTransition(false); }

// Skips the equality check: OnDisable resets the state without a transition, so the visuals must
// be applied again even when the state is Normal. Listeners are told each time too.
void Selectable::OnEnable() {
    m_State = Evaluate();
    DoStateTransition(m_State, true);
    onStateChanged.Invoke(m_State);
}

void Selectable::OnDisable() {
    // Clears both flags so a press or hover held at this moment does not reappear on the next
    // enable.
    m_PointerDown = false;
    m_PointerInside = false;
    m_State = SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    m_PointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    m_PointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_PointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_PointerInside = false;
    EvaluateAndTransition(false);
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    // Checked here rather than in the click handler, so a direct call obeys the same conditions.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // OnEnable and SetGroup can both register the same toggle; a second entry would break the
    // count of active toggles in Toggle::Set.
    for (const auto& t : m_Toggles) {
        if (t.Get() == toggle) return;
    }
    m_Toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also drops entries whose toggle no longer exists.
    std::erase_if(m_Toggles, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Iterates over a copy, because callbacks raised by Set may register or unregister toggles and
    // invalidate the iteration.
    const auto toggles = m_Toggles;
    for (const auto& t : toggles) {
        if (t && t.Get() != toggle) t->Set(false, sendCallback);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const Ref<Toggle>& t) { return t && t->m_IsOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& t : m_Toggles) {
        if (t && t->m_IsOn) on.push_back(t.Get());
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = m_AllowSwitchOff;
    // Lifted for the loop, since otherwise the last toggle on would refuse to go off; the previous
    // setting is restored afterwards.
    m_AllowSwitchOff = true;
    const auto toggles = m_Toggles;
    for (const auto& t : toggles) {
        if (t) t->Set(false, sendCallback);
    }
    m_AllowSwitchOff = allow;
}

// ---- Toggle ----

void Toggle::Awake() { UpdateGraphic(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (m_Group) m_Group->RegisterToggle(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (m_Group) m_Group->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (m_Group) m_Group->UnregisterToggle(this);
    m_Group = group;
    // An inactive toggle only remembers the group and joins it in OnEnable.
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (m_IsOn) group->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool sendCallback) {
    if (on == m_IsOn) return;
    ToggleGroup* group = m_Group.Get();
    // In a group that does not allow switching off, the last toggle on stays on.
    if (!on && group && !group->m_AllowSwitchOff && IsActiveAndEnabled()) {
        const auto active = group->ActiveToggles();
        if (active.size() == 1 && active.front() == this) return;
    }
    // Must precede the group call. If A is on and B is switched on, the group then counts two
    // active toggles, so A may go off even where switching off is not allowed. The others'
    // callbacks run before this toggle's own.
    m_IsOn = on;
    if (on && group && IsActiveAndEnabled()) group->NotifyToggleOn(this, sendCallback);
    UpdateGraphic();
    if (sendCallback) onValueChanged.Invoke(m_IsOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_IsOn);
}

// ---- Slider ----

float Slider::ClampValue(float value) const {
    // The limits are sorted because they may be given in reverse, and std::clamp requires low not
    // above high.
    float v = std::clamp(value, std::min(m_MinValue, m_MaxValue), std::max(m_MinValue, m_MaxValue));
    if (m_WholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float value, bool sendCallback) {
    const float clamped = ClampValue(value);
    if (clamped == m_Value) return;
    m_Value = clamped;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(m_Value);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::GetNormalizedValue() const {
    // An empty range would divide by zero. A reversed range works: from 10 to 0, the value 7.5
    // gives -2.5 / -10 = 0.25.
    if (m_MaxValue == m_MinValue) return 0.0f;
    return std::clamp((m_Value - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(m_MinValue + (m_MaxValue - m_MinValue) * value); }

void Slider::SetMinValue(float value) {
    m_MinValue = value;
    Set(m_Value, true);
    // Needed even when Set returns early: the value 5 in 0 to 10 sits at 0.5, but with the minimum
    // at -10 it sits at 0.75.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    m_MaxValue = value;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into range without raising onValueChanged.
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = GetNormalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        glm::vec2 min = fill->GetAnchorMin(), max = fill->GetAnchorMax();
        // A reversed fill grows from the far end: 0.25 spans the anchors 0.75 to 1. The other axis
        // keeps its anchors.
        if (Reversed()) { min[axis] = 1.0f - n; max[axis] = 1.0f; }
        else { min[axis] = 0.0f; max[axis] = n; }
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        glm::vec2 min = handle->GetAnchorMin(), max = handle->GetAnchorMax();
        min[axis] = max[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The handle's anchors are fractions of its parent, so measuring there keeps the handle under
    // the pointer.
    if (RectTransform* handle = m_HandleRect.Get()) area = handle->GetParentRect();
    if (!area) area = RectTransform::Of(GetGameObject());
    const Rect world = area->GetWorldRect().Normalized();
    const int axis = Axis();
    const float length = world.size()[axis];
    if (length <= 0.0f) return;
    // With an area from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed; positions
    // outside stop at the ends.
    float n = std::clamp((e.position[axis] - world.min()[axis]) / length, 0.0f, 1.0f);
    if (Reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked on each drag event, as the slider may be disabled after the press.
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace Engine
