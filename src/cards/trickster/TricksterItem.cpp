#include "src/cards/trickster/TricksterItem.h"

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"

void TricksterItem::Start() {
    if (mmfWaste) mmfWaste->Initialization();
}

// An icon whose row is not on screen cannot play its animation: it takes its end look at once.
bool TricksterItem::CanAnimate() const { return animationPlayer && GetGameObject()->ActiveInHierarchy(); }

// Coming on screen, the appear animation's set-up poses the icon at its start: the icon takes its
// shown or hidden look again.
void TricksterItem::OnEnable() {
    if (animationPlayer && animationPlayer->isPlaying) return;
    if (image) image->SetEnabled(m_Shown);
    GetTransform()->SetLocalScale(glm::vec3(m_Shown ? 1.0f : 0.0f));
}

void TricksterItem::Show(bool instantly) {
    m_Shown = true;
    if (image) image->SetEnabled(true);
    if (instantly || !CanAnimate()) {
        GetTransform()->SetLocalScale(glm::vec3(1.0f));
        if (!instantly) TriggerFX_Acquired();
        return;
    }
    animationPlayer->PlayForward([this] { TriggerFX_Acquired(); });
}

void TricksterItem::Hide(bool instantly) {
    m_Shown = false;
    if (instantly || !CanAnimate()) {
        if (image) image->SetEnabled(false);
        GetTransform()->SetLocalScale(glm::vec3(0.0f));
        return;
    }
    animationPlayer->PlayBackwards();
}

void TricksterItem::Waste() {
    Engine::Debug::LogVerbose("*---------------- WASTE");
    if (image) image->SetEnabled(true);
    if (mmfWaste) mmfWaste->PlayFeedbacks();
}
