#pragma once
// Points the player at one thing on the screen. A UI element is lifted onto the focus canvas above a
// dimmer (an invisible placeholder of its size keeps its place in the layout), the pointer stands on
// the chosen side of it, turned towards its centre, and pulses or slides (a drag hint); in the pulsing
// mode with a click watch, a press of the element's button ends the highlight. A board object only
// gets the pointer at its screen position. The timed variant shows the pointer after a delay. A scene
// singleton of the gameplay scene's UI. Main thread only.

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/tutorial/steps/StepRecords.h"

namespace DV::Steps {

class HighlightController : public SingletonAsComponent<HighlightController> {
public:
    // --- Authored ---
    Engine::Ref<Engine::RectTransform> focusCanvas;
    Engine::Ref<Engine::RectTransform> indicator;
    Engine::Ref<Engine::Image> indicatorImage;
    Engine::Ref<Engine::Image> invisibleSubstitute;
    Engine::Ref<Engine::FeedbackPlayer> mmf_normal, mmf_curve, mmf_dimmer;
    Engine::Ref<Engine::GameObject> dimmer;  // shown while a highlight asks for it

    // --- Run-time ---
    Engine::Ref<Engine::FeedbackPlayer> currentMMF;
    Engine::Ref<Engine::Transform> currOriginalParent;
    Engine::Ref<Engine::RectTransform> currHighlightObject;
    Engine::Ref<Engine::Button> buttonOfHighlightedElement;
    int currOriginalSiblingIndex = -1;
    bool cancelTimer = false;
    bool elementClicked = false;
    bool focusedElementClicked = false;
    bool listenerRemoved = true;
    IndicatorMode indicatorMode = IndicatorMode::hidden;

    bool InProgress() const { return currentMMF && currentMMF->IsPlaying(); }
    bool Lifted() const { return currHighlightObject.IsAlive(); }

    void Focus(Engine::RectTransform* target, IndicatorMode indicatorMode, bool showDimmer, bool pingPongLoop, bool waitClick);
    void Focus(Engine::RectTransform* target, IndicatorMode indicatorMode, float timer, bool showDimmer, bool pingPongLoop);
    void Focus(Engine::Transform* target, IndicatorMode indicatorMode, bool showDimmer, bool pingPongLoop);
    void SetDestinationData(glm::vec3 initPosition, glm::vec3 finalPosition);
    // The end of the drag hint the pointer slides to, while the lifted element carries one.
    std::optional<glm::vec3> DragHintEnd() const {
        const bool sliding = m_HasDestination && Lifted() && currentMMF && currentMMF.Get() == mmf_curve.Get();
        return sliding ? std::optional<glm::vec3>(m_HintEnd) : std::nullopt;
    }
    void Defocus();

    // Where the pointer goes for an element centred at `p` with half sizes (hw, hh) (the origin when hidden).
    static glm::vec3 PointerPosition(IndicatorMode mode, glm::vec3 p, float hw, float hh);
    // The signed angle in degrees from up (0, 1) to the direction from `from` to `to`, counter-clockwise.
    static float PointerAngle(glm::vec3 from, glm::vec3 to);

protected:
    void Awake() override;
    void Start() override;

private:
    struct Placement {
        glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
        glm::vec3 localScale{1.0f};
    };
    void Lift(Engine::RectTransform* target);
    void PutBack();
    void PlacePointer(Engine::RectTransform* target);
    void WatchClick(Engine::RectTransform* target);
    void RemoveWatch();
    void OnClick();
    void ShowDimmer(bool show);
    void HoldSlideWithoutDestination();
    Engine::Routine TimedFocus(Engine::Ref<Engine::RectTransform> target, IndicatorMode mode, float timer, bool showDimmer, bool pingPongLoop);
    // What every rectangle focus does first: the last highlight put back, the element lifted, the
    // pointer placed (shown now unless `pointerAtOnce` is false). False for no target.
    bool BeginFocus(Engine::RectTransform* target, IndicatorMode mode, bool showDimmer, bool pingPongLoop, bool pointerAtOnce);
    Engine::Routine Destination(glm::vec3 initPosition, glm::vec3 finalPosition);
    Engine::Routine Stop(Engine::Ref<Engine::FeedbackPlayer> sequence);

    Placement m_Original;
    Engine::EventToken m_ClickToken = 0;
    bool m_HasDestination = false;  // a drag hint was set for the next slide
    glm::vec3 m_HintEnd{0.0f};
    Engine::RoutineHandle handle, m_Destination, m_Stop;
};
DV_RECORD(HighlightController, focusCanvas, indicator, indicatorImage, invisibleSubstitute, mmf_normal, mmf_curve, mmf_dimmer, dimmer)

}  // namespace DV::Steps
