/*
 * Fills a card's face, moves the card onto a target rectangle and plays its use clips. MoveTo
 * matches the target's pivot to the card's, then either places the card at once or hands over to
 * EaseTo, which closes the gap frame by frame. The intro and outro share one stored callback,
 * which the clips' events reach by name through ReceiveAnimationEvent.
 */
#include "src/cards/carousel/Carousell_CardComp.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/cards/draw/CardsWorldParts.h"

namespace DV::Cards {

// The token is kept so that OnDestroy can take the handler off again; the lambda holds a raw
// pointer to this card.
void Carousell_CardComp::Awake() {
    if (m_CardButton) m_Click = m_CardButton->onClick.Add(this, [this] { OnClickCard(); });
}

void Carousell_CardComp::OnDestroy() {
    if (m_CardButton) m_CardButton->onClick.Remove(m_Click);
}

void Carousell_CardComp::FillVisual(const CardInfo& cardInfo) {
    FillCardFace({.background = m_CardBackground.Get(),
                  .iconCorner = m_CardIconCorner.Get(),
                  .iconCenter = m_CardIconCenter.Get(),
                  .name = m_TextCardName.Get(),
                  .context = m_TextCardContext.Get(),
                  .flavour = m_TextCardFlavour.Get(),
                  .format = m_TextCardFormat.Get()},
                 cardInfo);
}

// The pivot change is scaled, rotated into the parent's space and taken off the local position.
// Going from pivot x 0 to 0.5 on an unrotated card 200 wide at scale 1 gives an offset of -100, so
// local x rises by 100. Size, pivot and position must be read before the new pivot is set.
void Carousell_CardComp::SetPivot(Engine::RectTransform* rectTransform, glm::vec2 pivot) {
    if (!rectTransform) return;
    Engine::Transform* transform = rectTransform->GetTransform();
    const glm::vec2 size = rectTransform->GetSize();
    const glm::vec3 scale = transform->GetLocalScale();
    const glm::vec2 change = rectTransform->GetPivot() - pivot;
    const glm::vec3 offset = transform->GetLocalRotation() * glm::vec3(change.x * size.x * scale.x, change.y * size.y * scale.y, 0.0f);
    const glm::vec3 local = transform->GetLocalPosition();
    rectTransform->SetPivot(pivot);
    rectTransform->ForceUpdateRectTransforms();
    transform->SetLocalPosition(local - offset);
}

void Carousell_CardComp::MoveTo(Engine::RectTransform* target, bool withoutLerp) {
    Engine::RectTransform* card = RectTransform();
    if (!target || !card) return;
    // This changes the target too: it takes the card's pivot, so equal positions then mean the
    // same point on both rectangles.
    SetPivot(target, card->GetPivot());
    SetPivot(card, glm::vec2(0.5f));
    card->SetPivot(target->GetPivot());
    card->ForceUpdateRectTransforms();
    if (withoutLerp) {
        // A running ease would pull the card off its new place on its next step.
        m_RoutineHandle.Stop();
        GetTransform()->SetPosition(target->GetTransform()->GetPosition());
        GetTransform()->SetEulerAngles(target->GetTransform()->GetEulerAngles());
        card->SetPivot(target->GetPivot());
        return;
    }
    m_RoutineHandle.Run(this, EaseTo(Engine::Ref<Engine::RectTransform>(target)), Engine::RoutineMode::Queue);
}

Engine::Routine Carousell_CardComp::EaseTo(Engine::Ref<Engine::RectTransform> target) {
    float t = 0.0f;
    while (t <= 1.0f) {
        // Both ends are looked up again each frame, so the ease follows a moving target and ends
        // if either is gone.
        Engine::RectTransform* goal = target.Get();
        Engine::RectTransform* card = RectTransform();
        if (!goal || !card) co_return;
        const float k = std::clamp(t, 0.0f, 1.0f);
        Engine::Transform* transform = GetTransform();
        glm::vec3 position = transform->GetPosition();
        // k is a share of the gap still left, not of the whole way: steps of 0.25, 0.5 and 0.75
        // leave 75%, 37.5% and about 9% of it.
        position += (goal->GetTransform()->GetPosition() - position) * k;
        position.z = 0.0f;
        transform->SetPosition(position);
        transform->SetRotation(glm::slerp(transform->GetRotation(), goal->GetTransform()->GetRotation(), k));
        const glm::vec2 pivot = card->GetPivot();
        card->SetPivot(pivot + (goal->GetPivot() - pivot) * k);
        t += m_Config.m_VelocityLerp * Engine::Time::DeltaTime();
        co_await Engine::Wait::Frame();
    }
}

void Carousell_CardComp::UseCardIntro(std::function<void()> callback) {
    // Stored before Play so that the clip's event finds it, and not cleared afterwards: unless
    // replaced, it runs again when the outro ends.
    m_CallbackAnimDone = std::move(callback);
    if (m_UseCardAnimation) m_UseCardAnimation->Play(m_ClipIntro);
}

void Carousell_CardComp::UseCardOutro() {
    if (m_UseCardAnimation) m_UseCardAnimation->Play(m_ClipOutro);
}

void Carousell_CardComp::AnimEvent_UseCardIntro() {
    if (m_CallbackAnimDone) m_CallbackAnimDone();
}

void Carousell_CardComp::AnimEvent_UseCardOutro() {
    glm::vec3 local = GetTransform()->GetLocalPosition();
    // The height is reset before the callback, so whatever that runs finds the card back at local
    // y 0.
    local.y = 0.0f;
    GetTransform()->SetLocalPosition(local);
    if (m_CallbackAnimDone) m_CallbackAnimDone();
}

bool Carousell_CardComp::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    return Engine::DispatchAnimationEvent(this, event,
                                          {{"AnimEvent_UseCardIntro", &Carousell_CardComp::AnimEvent_UseCardIntro},
                                           {"AnimEvent_UseCardOutro", &Carousell_CardComp::AnimEvent_UseCardOutro}});
}

float Carousell_CardComp::ClipSeconds(const std::string& clip) const { return ClipLength(m_UseCardAnimation.Get(), clip); }

}  // namespace DV::Cards
