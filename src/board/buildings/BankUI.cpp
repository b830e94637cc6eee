/*
 * Plays the reward box as one turn of the context queue. OpenRewards only enqueues the box; when
 * its turn comes, OnDequeue keeps the queue's callback and starts Show, which waits for the flag
 * set by OnOpenPressed, plays the box animation and then calls that callback. The blocker outlasts
 * Show on purpose: it stays up until OnFinishGachaPopup, so input remains covered between the box
 * and the pop-up.
 */
#include "src/board/buildings/BankUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/queue/ContextQueueService.h"

namespace DV::ViewController {

namespace {

Engine::GameObject* Child(const Engine::Component* owner, std::string_view path) {
    Engine::Transform* found = owner->GetTransform()->Find(path);
    return found ? found->GetGameObject() : nullptr;
}

void SetShown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void PlaySound(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

}  // namespace

void BankUI::Awake() {
    if (!m_rootRewards) m_rootRewards = Child(this, "Rewards");
    if (!m_HorizontalRewards) m_HorizontalRewards = Child(this, "Rewards/Row");
    if (!m_RaycastBlocker) m_RaycastBlocker = Child(this, "Blocker");
    if (!m_ParticlesGO) m_ParticlesGO = Child(this, "Particles");
    if (!m_AnimBankReward) {
        if (Engine::GameObject* box = Child(this, "Box")) m_AnimBankReward = box->GetComponent<Engine::Animation>();
    }
    if (!m_BtnOpenReward) {
        if (Engine::GameObject* button = Child(this, "OpenButton")) m_BtnOpenReward = button->GetComponent<Engine::Button>();
    }
    if (Engine::Button* button = m_BtnOpenReward.Get()) button->onClick.Add(this, [this] { OnOpenPressed(); });
    // The parts that belong to a turn start hidden; Show switches them on. Until then a press
    // could do nothing anyway, as m_Showing is false.
    for (const auto* part : {&m_RaycastBlocker, &m_HorizontalRewards, &m_ParticlesGO}) SetShown(*part, false);
    if (m_BtnOpenReward) m_BtnOpenReward->GetGameObject()->SetActive(false);
}

void BankUI::OpenRewards() { ContextQueueService::Instance()->Enqueue(this); }

void BankUI::OnDequeue(std::function<void()> done) {
    OnFinishVisual = std::move(done);
    m_Run.Run(this, Show(), Engine::RoutineMode::Replace);
}

void BankUI::OnOpenPressed() {
    // One press counts per turn. Further presses while the box animation runs would only repeat
    // the sound.
    if (!m_Showing || m_rewardWasClicked) return;
    m_rewardWasClicked = true;
    PlaySound(QRV::Audio::P_SfxID::BANKBOX_OPEN);
}

Engine::Routine BankUI::Show() {
    m_Showing = true;
    m_rewardWasClicked = false;
    SetShown(m_RaycastBlocker, true);
    SetShown(m_rootRewards, true);
    SetShown(m_HorizontalRewards, true);
    if (m_BtnOpenReward) m_BtnOpenReward->GetGameObject()->SetActive(true);
    SetShown(m_ParticlesGO, true);
    co_await Engine::Wait::Until([this] { return m_rewardWasClicked; });
    co_await Engine::Wait::Frame();
    SetShown(m_HorizontalRewards, false);
    // When there is no animation or it does not start, the wait is skipped and the turn ends at
    // once, so the queue is not held up.
    if (Engine::Animation* box = m_AnimBankReward.Get(); box && box->Play()) {
        // The reference is tested again at each poll, because the animation may be destroyed while
        // it plays.
        co_await Engine::Wait::Until([this] { return !m_AnimBankReward || !m_AnimBankReward->isPlaying(); });
    }
    m_rewardWasClicked = false;
    if (m_BtnOpenReward) m_BtnOpenReward->GetGameObject()->SetActive(false);
    m_Showing = false;
    // The callback is taken out before it is called. It may lead straight to another OnDequeue,
    // which stores a new callback that must not be cleared afterwards; the exchange also keeps one
    // turn from ending twice.
    if (auto done = std::exchange(OnFinishVisual, nullptr)) done();
}

void BankUI::OnFinishGachaPopup() { SetShown(m_RaycastBlocker, false); }

}  // namespace DV::ViewController
