/*
 * Lifts one UI element onto the focus canvas, stands a pointer beside it and later puts everything
 * back. The rectangle overloads of Focus go through BeginFocus, which restores an earlier
 * highlight, saves the new element's layout in m_Original, places the pointer and starts the
 * animation in currentMMF. Defocus ends a highlight, whether called from outside or by a press of
 * the watched button. Lifted() is the shared test for an element being away from its place. A drag
 * hint must be set with SetDestinationData before Focus, because BeginFocus checks for it.
 */
#include "src/tutorial/highlight/HighlightController.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/tutorial/highlight/HighlightButtonAux.h"

namespace DV::Steps {

namespace {

std::string NameOf(const Engine::Component* component) {
    return component && component->GetGameObject() ? component->GetGameObject()->GetName() : std::string("null");
}

}  // namespace

void HighlightController::Awake() {
    SingletonAsComponent::Awake();
    if (indicatorImage) indicatorImage->SetEnabled(false);
    if (invisibleSubstitute) invisibleSubstitute->GetGameObject()->SetActive(false);
    if (dimmer) dimmer->SetActive(false);
}

void HighlightController::Start() {
    if (mmf_normal) {
        mmf_normal->Initialization();
        // The pulse goes back and forth for as long as its highlight lasts.
        mmf_normal->OnComplete.Add(this, [this] {
            // The callback stays subscribed between highlights, so it checks that the pulse is
            // still the current animation and that an element is lifted; without the second test a
            // finished highlight could start pulsing again.
            if (currentMMF.Get() == mmf_normal.Get() && Lifted()) mmf_normal->RevertFeedbacks();
        });
    }
    if (mmf_curve) mmf_curve->Initialization();
}

// Works from half sizes: centre (100, 50) with half sizes 40 and 20 gives (140, 50) for right and
// (60, 70) for up_left.
glm::vec3 HighlightController::PointerPosition(IndicatorMode mode, glm::vec3 p, float hw, float hh) {
    switch (mode) {
    case IndicatorMode::up_left: return {p.x - hw, p.y + hh, p.z};
    case IndicatorMode::up: return {p.x, p.y + hh, p.z};
    case IndicatorMode::up_right: return {p.x + hw, p.y + hh, p.z};
    case IndicatorMode::right: return {p.x + hw, p.y, p.z};
    case IndicatorMode::down_right: return {p.x + hw, p.y - hh, p.z};
    case IndicatorMode::down: return {p.x, p.y - hh, p.z};
    case IndicatorMode::down_left: return {p.x - hw, p.y - hh, p.z};
    case IndicatorMode::left: return {p.x - hw, p.y, p.z};
    default: return glm::vec3(0.0f);
    }
}

float HighlightController::PointerAngle(glm::vec3 from, glm::vec3 to) {
    glm::vec2 d{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length > 0.00001f ? d / length : glm::vec2(0.0f);
    const float lengths = std::sqrt(d.x * d.x + d.y * d.y);  // up has length 1
    if (lengths < 1e-15f) return 0.0f;
    // Negating x makes the angle grow counter-clockwise from up: a pointer at (10, 0) aimed at (0,
    // 0) has d = (-1, 0), and atan2(1, 0) gives 90 degrees.
    return std::atan2(-d.x, d.y) * 180.0f / glm::pi<float>();
}

void HighlightController::ShowDimmer(bool show) {
    if (dimmer) dimmer->SetActive(show);
    if (show && mmf_dimmer) mmf_dimmer->PlayFeedbacks();
}

// There is room for one saved placement, so an element that is already lifted must go through
// PutBack first, as BeginFocus ensures.
void HighlightController::Lift(Engine::RectTransform* target) {
    Engine::Transform* transform = target->GetTransform();
    m_Original = {target->GetAnchorMin(), target->GetAnchorMax(), target->GetPivot(), target->GetAnchoredPosition(), target->GetSizeDelta(),
                  transform->GetLocalScale()};
    currOriginalParent = transform->GetParent();
    currOriginalSiblingIndex = transform->GetSiblingIndex();
    currHighlightObject = target;
    // Lifted with its place and size on screen, on anchors of its own.
    const Engine::Rect world = target->GetWorldRect();
    // The world rectangle and position are read before the reparenting, because parent, scale and
    // anchors all change below.
    const glm::vec3 position = transform->GetPosition();
    const glm::vec3 focusScale = focusCanvas ? focusCanvas->GetTransform()->GetLossyScale() : glm::vec3(1.0f);
    transform->SetParent(focusCanvas ? focusCanvas->GetTransform() : nullptr, true);
    transform->SetSiblingIndex(1);
    transform->SetLocalScale(glm::vec3(1.0f));
    target->SetAnchorMin({0.5f, 0.5f});
    target->SetAnchorMax({0.5f, 0.5f});
    // The local scale is now 1, so the canvas scale is divided out: a world width of 300 under a
    // canvas scale of 1.5 needs a size of 200.
    target->SetSizeDelta({world.size().x / focusScale.x, world.size().y / focusScale.y});
    transform->SetPosition(position);
    if (invisibleSubstitute) {
        auto* placeholder = Engine::RectTransform::Of(invisibleSubstitute->GetGameObject());
        invisibleSubstitute->GetGameObject()->SetActive(true);
        placeholder->GetTransform()->SetParent(currOriginalParent.Get(), false);
        placeholder->GetTransform()->SetSiblingIndex(currOriginalSiblingIndex);
        placeholder->SetAnchorMin(m_Original.anchorMin);
        placeholder->SetAnchorMax(m_Original.anchorMax);
        placeholder->SetPivot(m_Original.pivot);
        placeholder->SetSizeDelta(m_Original.sizeDelta);
        placeholder->SetAnchoredPosition(m_Original.anchoredPosition);
        placeholder->GetTransform()->SetLocalScale(m_Original.localScale);
    }
}

// Undoes Lift, and may be called with nothing lifted: a null or destroyed element skips the
// restore, while the saved references are still cleared and the placeholder still returns to this
// controller, hidden.
void HighlightController::PutBack() {
    if (Engine::RectTransform* lifted = currHighlightObject.Get()) {
        Engine::Transform* transform = lifted->GetTransform();
        // The values saved in Lift are relative to this parent, so it is set before the anchors,
        // size and position are written.
        transform->SetParent(currOriginalParent.Get(), false);
        transform->SetSiblingIndex(currOriginalSiblingIndex);
        lifted->SetAnchorMin(m_Original.anchorMin);
        lifted->SetAnchorMax(m_Original.anchorMax);
        lifted->SetPivot(m_Original.pivot);
        lifted->SetSizeDelta(m_Original.sizeDelta);
        lifted->SetAnchoredPosition(m_Original.anchoredPosition);
        transform->SetLocalScale(m_Original.localScale);
    }
    if (indicator && focusCanvas) indicator->GetTransform()->SetParent(focusCanvas->GetTransform(), true);
    currHighlightObject = nullptr;
    currOriginalParent = nullptr;
    currOriginalSiblingIndex = -1;
    if (invisibleSubstitute) {
        invisibleSubstitute->GetTransform()->SetParent(GetTransform(), false);
        invisibleSubstitute->GetGameObject()->SetActive(false);
    }
}

// Expects a target that is already lifted: its local scale is then 1, so its own rectangle times
// the canvas scale gives its world size.
void HighlightController::PlacePointer(Engine::RectTransform* target) {
    if (!indicator) return;
    const glm::vec3 focusScale = focusCanvas ? focusCanvas->GetTransform()->GetLossyScale() : glm::vec3(1.0f);
    indicator->SetAnchorMin(target->GetAnchorMin());
    indicator->SetAnchorMax(target->GetAnchorMax());
    const glm::vec3 p = target->GetTransform()->GetPosition();
    const glm::vec2 size = target->GetRect().size();
    const float hw = size.x * focusScale.x * 0.5f;
    const float hh = size.y * focusScale.y * 0.5f;
    const IndicatorMode mode = indicatorMode;
    const glm::vec3 at = PointerPosition(mode, p, hw, hh);
    const float angle = PointerAngle(at, p);
    const bool centred = target->GetPivot().y == 0.5f;
    indicator->SetPivot(centred ? glm::vec2(0.5f, 0.5f) : glm::vec2(target->GetPivot().x, 1.0f));
    indicator->GetTransform()->SetPosition(at);
    indicator->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, angle});
    if (centred) {
        const float radians = angle * glm::pi<float>() / 180.0f;
        const glm::vec3 up{-std::sin(radians), std::cos(radians), 0.0f};
        // Held by its centre, the pointer reaches half its height into the element; backing off a
        // quarter along its own axis halves that. With height 80, scale 1 and mode right (angle
        // 90) it moves 20 units further right.
        indicator->GetTransform()->SetPosition(at - up * (0.25f * indicator->GetRect().size().y * focusScale.y));
    }
}

// A button named by HighlightButtonAux wins over the one found by searching the element. With no
// button at all nothing is subscribed, and the highlight lasts until Defocus or another focus ends
// it.
void HighlightController::WatchClick(Engine::RectTransform* target) {
    elementClicked = false;
    Engine::Debug::Log("TRACK: elementClicked = false " + NameOf(target));
    Engine::Button* button = nullptr;
    if (auto* aux = target->GetComponent<HighlightButtonAux>(); aux && aux->m_Target) button = aux->m_Target.Get();
    else button = target->GetComponentInChildren<Engine::Button>(true);
    buttonOfHighlightedElement = button;
    if (!button) return;
    m_ClickToken = button->onClick.Add(this, [this] { OnClick(); });
    Engine::Debug::Log("TRACK: elementClicked = added " + NameOf(button));
    listenerRemoved = false;
}

// Repeated calls are harmless: listenerRemoved lets only the first one after WatchClick
// unsubscribe. OnClick relies on this, since it calls here and then again through Defocus.
void HighlightController::RemoveWatch() {
    if (listenerRemoved) return;
    listenerRemoved = true;
    if (Engine::Button* button = buttonOfHighlightedElement.Get()) {
        button->onClick.Remove(m_ClickToken);
        Engine::Debug::Log("TRACK: elementClicked = removed " + NameOf(button));
    }
    m_ClickToken = 0;
}

void HighlightController::OnClick() {
    elementClicked = true;
    Engine::Debug::Log("TRACK: elementClicked = true " + NameOf(buttonOfHighlightedElement.Get()));
    RemoveWatch();
    Defocus();
}

void HighlightController::Focus(Engine::RectTransform* target, IndicatorMode mode, bool showDimmer, bool pingPongLoop, bool waitClick) {
    if (!BeginFocus(target, mode, showDimmer, pingPongLoop, true)) return;
    // Only the pulsing mode is watched here; a slide ignores waitClick.
    if (waitClick && pingPongLoop) WatchClick(target);
}

bool HighlightController::BeginFocus(Engine::RectTransform* target, IndicatorMode mode, bool showDimmer, bool pingPongLoop,
                                     bool pointerAtOnce) {
    // A highlight still lifted goes back first, so no element stays on the focus canvas for good.
    if (Lifted()) {
        RemoveWatch();
        PutBack();
    }
    currentMMF = pingPongLoop ? mmf_normal : mmf_curve;
    focusedElementClicked = false;
    if (!target) {
        Engine::Debug::Log("Null Ref");
        return false;
    }
    indicatorMode = mode;
    ShowDimmer(showDimmer);
    Lift(target);
    if (pointerAtOnce && indicatorImage) indicatorImage->SetEnabled(mode != IndicatorMode::hidden);
    // The order matters: placing the pointer reads the anchors and scale that Lift has set,
    // holding the slide reads the position the pointer has just been given, and the animation
    // starts last so that it plays with those end points.
    PlacePointer(target);
    HoldSlideWithoutDestination();
    if (currentMMF) currentMMF->PlayFeedbacks();
    return true;
}

void HighlightController::Focus(Engine::RectTransform* target, IndicatorMode mode, float timer, bool showDimmer, bool pingPongLoop) {
    // Despite its name, true lets the delayed pointer appear; Defocus sets it back to false.
    cancelTimer = true;
    handle.Run(this, TimedFocus(target, mode, timer, showDimmer, pingPongLoop), Engine::RoutineMode::Replace);
}

Engine::Routine HighlightController::TimedFocus(Engine::Ref<Engine::RectTransform> target, IndicatorMode mode, float timer, bool showDimmer,
                                                bool pingPongLoop) {
    Engine::Debug::Log(">>>>>> Focus Timer");
    Engine::Debug::Log(">>>>>> Focus Timer START");
    // The element is lifted and its button watched at once; only the pointer image waits for the
    // timer. Unlike the untimed overload, this one watches the click in both animation modes.
    if (!BeginFocus(target.Get(), mode, showDimmer, pingPongLoop, false)) co_return;
    WatchClick(target.Get());
    Engine::Debug::Log(">>>>>> Focus Timer lifted " + NameOf(target.Get()));
    Engine::Debug::Log(">>>>>> Focus Timer WAIT " + std::to_string(timer));
    co_await Engine::Wait::Seconds(timer);
    if (cancelTimer && indicatorImage) indicatorImage->SetEnabled(mode != IndicatorMode::hidden);
}

void HighlightController::Focus(Engine::Transform* target, IndicatorMode mode, bool showDimmer, bool) {
    focusedElementClicked = false;
    if (!target || !indicator) return;
    ShowDimmer(showDimmer);
    if (indicatorImage) indicatorImage->SetEnabled(mode != IndicatorMode::hidden);
    Engine::Camera* camera = Engine::Camera::main();
    glm::vec3 s = camera ? camera->WorldToScreenPoint(target->GetPosition()) : target->GetPosition();
    s.z = 0.0f;
    const glm::vec2 size = indicator->GetRect().size();
    // A board object has no rectangle to measure, so the pointer's own half size is the offset: a
    // 100 by 100 pointer for screen point (400, 300) in mode down stands at (400, 250).
    const glm::vec3 at = PointerPosition(mode, s, size.x * 0.5f, size.y * 0.5f);
    indicator->GetTransform()->SetPosition(at);
    indicator->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, PointerAngle(at, s)});
}

void HighlightController::SetDestinationData(glm::vec3 initPosition, glm::vec3 finalPosition) {
    m_Destination.Run(this, Destination(initPosition, finalPosition), Engine::RoutineMode::Replace);
}

Engine::Routine HighlightController::Destination(glm::vec3 initPosition, glm::vec3 finalPosition) {
    // BeginFocus chooses the animation again from pingPongLoop, so the focus that follows must
    // pass false for the slide to play.
    currentMMF = mmf_curve;
    if (mmf_curve) {
        if (auto* slide = mmf_curve->GetFeedback<Engine::PositionFeedback>()) {
            // The pointer slides from the start to the end point, each axis over the whole play.
            slide->SetStartPoint(initPosition);
            slide->destinationPosition = finalPosition;
            slide->curveX = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
            slide->curveY = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        }
        m_HasDestination = true;
        m_HintEnd = finalPosition;
        mmf_curve->Initialization();
    }
    co_await Engine::Wait::Seconds(0.5);
}

void HighlightController::HoldSlideWithoutDestination() {
    if (currentMMF.Get() != mmf_curve.Get() || m_HasDestination || !mmf_curve || !indicator) return;
    // A slide with no drag hint keeps the pointer where it was placed.
    if (auto* slide = mmf_curve->GetFeedback<Engine::PositionFeedback>()) {
        // Equal start and end points make the slide stand still; without this, the end points of
        // an earlier hint would still be in the feedback.
        slide->SetStartPoint(indicator->GetTransform()->GetPosition());
        slide->destinationPosition = indicator->GetTransform()->GetPosition();
    }
}

void HighlightController::Defocus() {
    m_HasDestination = false;
    RemoveWatch();
    cancelTimer = false;
    handle.Stop();
    if (indicatorImage) indicatorImage->SetEnabled(false);
    if (mmf_dimmer) mmf_dimmer->StopFeedbacks();
    // Kept as a copy because a new focus may change currentMMF while the Stop routine is still
    // waiting for this animation.
    Engine::Ref<Engine::FeedbackPlayer> sequence = currentMMF;
    if (sequence) sequence->StopFeedbacks();
    if (dimmer) dimmer->SetActive(false);
    PutBack();
    m_Stop.Run(this, Stop(sequence), Engine::RoutineMode::Replace);
}

Engine::Routine HighlightController::Stop(Engine::Ref<Engine::FeedbackPlayer> sequence) {
    co_await Engine::Wait::Until([sequence] { return !sequence || !sequence->IsPlaying(); });
    // Another highlight may have begun during the wait, and its pointer must stay visible, so the
    // image is hidden only when nothing is lifted.
    if (indicatorImage && !Lifted()) indicatorImage->SetEnabled(false);
}

}  // namespace DV::Steps
