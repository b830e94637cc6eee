#pragma once
// One card of the carousel: its face, its place on a slot (reached at once or by an eased move of
// position, rotation and pivot, each step starting from where the card is, so it eases out; moves
// queue on the card's own handle), its use animation (intro and outro clips, each ending with an
// event), and its button, which tells every listener of the shared OnSelectCard its slot.

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/cards/carousel/CarousellConfig.h"
#include "src/cards/draw/CardData.h"

namespace DV::Cards {

class Carousell_CardComp : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    // --- Authored ---
    Engine::Ref<Engine::Animation> m_UseCardAnimation;
    std::string m_ClipIntro, m_ClipOutro;  // clip names of the use animation
    Engine::Ref<Engine::Button> m_CardButton;
    Engine::Ref<Engine::RectTransform> m_RectTransform;
    Engine::Ref<Engine::Image> m_CardBackground, m_CardIconCorner, m_CardIconCenter;
    Engine::Ref<Engine::Text> m_TextCardName, m_TextCardContext, m_TextCardFlavour, m_TextCardFormat;
    Engine::Ref<Engine::RectTransform> pointerInitReference, pointerFinalReference;

    CarousellConfig m_Config;
    std::function<void()> m_CallbackAnimDone;
    int CurrentSlotByOrder = -1;
    // Raised with the card's slot (order index) when any card is pressed.
    inline static Engine::Event<int> OnSelectCard;

    Engine::RectTransform* RectTransform() { return Engine::RectTransform::Of(GetGameObject()); }
    void FillVisual(const CardInfo& cardInfo);
    // Puts the card on `target`: at once, or eased over frames (queued behind a move still running).
    void MoveTo(Engine::RectTransform* target, bool withoutLerp);
    // Changes the pivot without moving the rectangle.
    static void SetPivot(Engine::RectTransform* rectTransform, glm::vec2 pivot);
    void UseCardIntro(std::function<void()> callback);
    void UseCardOutro();
    void SetSlot(int indexByOrder) { CurrentSlotByOrder = indexByOrder; }
    void GetCarousellConfig(const CarousellConfig& config) { m_Config = config; }
    bool AnimPlaying() const { return m_UseCardAnimation && m_UseCardAnimation->isPlaying(); }
    bool Moving() const { return m_RoutineHandle.IsRunning(); }
    void StopMoving() { m_RoutineHandle.Stop(); }
    void OnClickCard() { OnSelectCard.Invoke(CurrentSlotByOrder); }

    void AnimEvent_UseCardIntro();
    void AnimEvent_UseCardOutro();
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
    // The length of a clip of the use animation, 0 without it.
    float ClipSeconds(const std::string& clip) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine EaseTo(Engine::Ref<Engine::RectTransform> target);
    Engine::RoutineHandle m_RoutineHandle;
    Engine::EventToken m_Click = 0;
};
DV_RECORD(Carousell_CardComp, m_UseCardAnimation, m_ClipIntro, m_ClipOutro, m_CardButton, m_RectTransform, m_CardBackground,
          m_CardIconCorner, m_CardIconCenter, m_TextCardName, m_TextCardContext, m_TextCardFlavour, m_TextCardFormat,
          pointerInitReference, pointerFinalReference)

}  // namespace DV::Cards
