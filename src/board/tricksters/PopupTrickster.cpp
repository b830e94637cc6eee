/*
 * Adds a random text, a single-use callback and animated visuals to the PopUp base. Open stores
 * the callback, lets Prepare set the text and only then opens the base, so the text is in place
 * before the pop-up shows. The progress of animPlayerMain doubles as the open or closed state.
 */
#include "src/board/tricksters/PopupTrickster.h"

#include <utility>

#include "platform/core/Debug.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/localization/LanguageService.h"

void PopupTrickster::Awake() {
    if (!animPlayerMain) animPlayerMain = GetComponent<UIAnimationPlayer>();
    PopUp::Awake();
}

void PopupTrickster::Start() {
    // A repeated Start adds no second click handler.
    if (m_Wired || !btnContinue) return;
    m_Wired = true;
    btnContinue->onClick.Add(this, [this] { OnButtonClick(); });
}

void PopupTrickster::Open(std::function<void()> completionCallback) {
    OnCloseCallback = std::move(completionCallback);
    Prepare([this] { PopUp::Open(); });
}

void PopupTrickster::Prepare(std::function<void()> popupReadyCallback) {
    if (randomContextKeys.empty()) {
        Engine::Debug::LogError("[Tricksters] the trickster pop-up has no context texts: it opens with the text it has");
    } else {
        // Both bounds are inclusive, so three keys give 0 to 2. The empty list is handled above
        // because size() - 1 would wrap around to a huge value.
        std::uniform_int_distribution<size_t> pick(0, randomContextKeys.size() - 1);
        const std::string& key = randomContextKeys[pick(m_Random)];
        if (txtContext) {
            txtContext->SetText(LanguageService::Instance()->GetMessageByKey(key));
        }
    }
    if (popupReadyCallback) popupReadyCallback();
}

void PopupTrickster::OnButtonClick() {
    Close();
    // The member is emptied before the call, so a callback that reopens this pop-up can store a
    // new one without it being wiped afterwards.
    std::function<void()> callback = std::exchange(OnCloseCallback, nullptr);
    if (callback) callback();
}

void PopupTrickster::PopInVisuals() {
    if (animPlayerMain) animPlayerMain->PlayForward();
    if (particlesImage) particlesImage->Play();
    using DV::ViewController::ButtonProtectorController;
    if (ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting())
        ButtonProtectorController::Instance()->Unprotect();
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::TRICKSTER_USE);
}

void PopupTrickster::PopOutVisuals() {
    if (animPlayerMain) animPlayerMain->PlayBackwards();
    if (particlesImage) particlesImage->Stop();
}

// Halfway through the animation, at 0.4 for example, the pop-up is neither closable nor closed.
// Without an animation player both queries answer true.
bool PopupTrickster::CanBeClosed() { return !animPlayerMain || animPlayerMain->GetProgress01() == 1.0f; }

bool PopupTrickster::IsClosed() { return !animPlayerMain || animPlayerMain->GetProgress01() == 0.0f; }
