/*
 * Drives a paged speech box with three routines that share the flags writing and skip. Create must
 * come first, since it stores the owner on which the routines run. Open resets the flags and
 * starts the page and tap routines side by side: the tap routine turns input into skip, and the
 * page routine waits for it before moving on. Running out of pages leads to Close, and a direct
 * call of Close takes the same path, finish callback included.
 */
#include "src/tutorial/dialog/SpeechBox.h"

#include <exception>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/routines/Wait.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Steps {

namespace {

void PlaySound(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

}  // namespace

// Without a main camera the viewport point counts as a fraction of the screen: (0.5, 0.31) on a
// 1000 by 2000 screen gives (500, 620). Depth is 0 either way.
glm::vec3 ViewportToScreen(glm::vec3 viewport) {
    if (Engine::Camera* camera = Engine::Camera::main()) {
        glm::vec3 point = camera->ViewportToScreenPoint(viewport);
        point.z = 0.0f;
        return point;
    }
    return {viewport.x * static_cast<float>(Engine::Screen::Width()), viewport.y * static_cast<float>(Engine::Screen::Height()), 0.0f};
}

// Falls back in two ways: with no language service the key itself is returned, while a lookup that
// throws gives an empty text after two log entries.
std::string PageText(const std::string& boxName, const std::string& key) {
    try {
        if (!LanguageService::IsAlive()) return key;
        return LanguageService::Instance()->GetMessageByKey(key);
    } catch (const std::exception& failure) {
        Engine::Debug::LogError("[" + boxName + "] Exception: " + failure.what());
        Engine::Debug::LogError("Language Service doesn't contain or is an invalid key: " + key);
        return {};
    }
}

void SpeechBox::Create(Engine::Component* owner, Parts parts, Steps steps, std::array<glm::vec3, 3> viewport, std::string name) {
    m_Owner = owner;
    m_Parts = std::move(parts);
    m_Steps = std::move(steps);
    m_Name = std::move(name);
    upPos = ViewportToScreen(viewport[0]);
    centerPos = ViewportToScreen(viewport[1]);
    downPos = ViewportToScreen(viewport[2]);
    if (m_Parts.message) m_Parts.message->SetText("");
    if (m_Parts.feedback) m_Parts.feedback->Initialization();
    if (m_Parts.holder) m_Parts.holder->Initialization();
    if (m_Parts.typewriter) {
        if (m_Parts.message) m_Parts.typewriter->SetTarget(m_Parts.message.Get());
        // Both handlers capture this, so the box must keep its address for as long as the
        // typewriter can call them.
        m_Parts.typewriter->OnTypewriterStart.Add(owner, [this] { OnTypewriterStart(); });
        m_Parts.typewriter->OnTextShowed.Add(owner, [this] { OnTextShowedComplete(); });
    }
}

void SpeechBox::ClearText() {
    if (m_Parts.typewriter) m_Parts.typewriter->StopShowingText();
    if (m_Parts.message) m_Parts.message->SetText("");
    writing = false;
}

void SpeechBox::Open(PositionDialog position, std::vector<std::string> messages, std::function<void()> onFinish) {
    OnFinishVisual = std::move(onFinish);
    // The character step runs before PlayFeedbacks below, because it may aim the feedbacks at
    // another portrait.
    if (m_Steps.showCharacter) m_Steps.showCharacter();
    ClearText();
    if (m_Parts.anchor) {
        glm::vec3 point{0.0f};
        switch (position) {
        case PositionDialog::Down: point = downPos; break;
        case PositionDialog::Center: point = centerPos; break;
        case PositionDialog::Up: point = upPos; break;
        }
        m_Parts.anchor->GetTransform()->SetPosition(point);
    }
    // A closing still under way would otherwise go on to hide the frame and call the new dialog's
    // callback.
    handleClosing.Stop();
    if (m_Parts.blocker) m_Parts.blocker->PlayForward();
    if (m_Parts.box) m_Parts.box->PlayForward();
    Done = false;
    if (m_Parts.portraits) m_Parts.portraits->SetActive(true);
    if (m_Parts.frame) m_Parts.frame->SetActive(true);
    writing = false;
    skip = false;
    m_Page = 0;
    if (m_Parts.holder) m_Parts.holder->PlayFeedbacks();
    if (m_Parts.feedback) m_Parts.feedback->PlayFeedbacks();
    PlaySound(QRV::Audio::P_SfxID::DIALOGE_BOX_IN);
    handleDialog.Run(m_Owner, MessageRoutine(std::move(messages)), Engine::RoutineMode::Replace);
    handleSkipping.Run(m_Owner, TapRoutine(), Engine::RoutineMode::Replace);
}

Engine::Routine SpeechBox::MessageRoutine(std::vector<std::string> messages) {
    writing = false;
    if (m_Parts.feedback && !m_Parts.feedback->IsPlaying()) m_Parts.feedback->PlayFeedbacks();
    // No page is shown until the opening feedback ends; an empty message list then goes straight
    // to Close.
    co_await Engine::Wait::Until([this] { return !FeedbackPlaying(); });
    for (size_t i = 0;; ++i) {
        // Set ahead of the end check, so with three messages m_Page runs 0, 1, 2 and stays at 3
        // while closing.
        m_Page = i;
        if (i >= messages.size()) {
            Close();
            co_return;
        }
        if (m_Steps.showPage) m_Steps.showPage(i);
        const std::string text = m_Steps.text ? m_Steps.text(i, messages[i]) : messages[i];
        if (m_Parts.typewriter && m_Parts.typewriter->HasTarget()) m_Parts.typewriter->ShowText(text);
        else if (m_Parts.message) m_Parts.message->SetText(text);
        // Only the first page can get here with skip set, by a tap during the opening feedback:
        // later pages follow the reset below without a wait in between.
        if (skip) {
            // A tap that came before the page was shown does not skip it.
            skip = false;
            co_await Engine::Wait::Until([this] { return !writing; });
        }
        co_await Engine::Wait::Until([this] { return skip; });
        PlaySound(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
        skip = false;
        ClearText();
    }
}

Engine::Routine SpeechBox::TapRoutine() {
    for (;;) {
        co_await Engine::Wait::Frame();
        bool tap = Engine::Input::PrimaryPressedThisFrame();
        if (m_Steps.extraTap && m_Steps.extraTap()) tap = true;
        if (!tap) continue;
        // skip stays false in this branch, so that one tap cannot both complete the text and turn
        // the page.
        if (writing) {
            PlaySound(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
            if (m_Parts.typewriter) m_Parts.typewriter->SkipTypewriter();
            writing = false;
            skip = false;
        } else {
            skip = true;
        }
    }
}

void SpeechBox::Close() {
    if (m_Parts.blocker) m_Parts.blocker->PlayBackwards();
    handleDialog.Stop();
    handleClosing.Run(m_Owner, CloseRoutine(), Engine::RoutineMode::Replace);
}

Engine::Routine SpeechBox::CloseRoutine() {
    PlaySound(QRV::Audio::P_SfxID::DIALOGE_BOX_OUT);
    if (m_Parts.box) m_Parts.box->PlayBackwards();
    if (m_Parts.feedback) m_Parts.feedback->RevertFeedbacks();
    // A missing part counts as finished, so a box without feedback or blocker does not wait for
    // it.
    co_await Engine::Wait::Until([this] {
        return !FeedbackPlaying() && !(m_Parts.box && m_Parts.box->isPlaying) && !(m_Parts.blocker && m_Parts.blocker->isPlaying);
    });
    if (m_Parts.frame) m_Parts.frame->SetActive(false);
    // Closed: nothing of the box stays in the way of taps.
    if (m_Parts.blocker) m_Parts.blocker->GetGameObject()->SetActive(false);
    if (m_Parts.box) m_Parts.box->GetGameObject()->SetActive(false);
    if (m_Parts.feedback) {
        m_Parts.feedback->ResetFeedbacks();
        // Back to the forward direction the next opening plays in.
        if (m_Parts.feedback->direction == Engine::FeedbackDirection::BottomToTop) m_Parts.feedback->direction = Engine::FeedbackDirection::TopToBottom;
    }
    ClearText();
    // A copy: the callback may open the next dialog, which sets a new one.
    std::function<void()> finished = std::move(OnFinishVisual);
    OnFinishVisual = nullptr;
    // Set before the callback runs: if that opens another dialog, Open puts Done back to false and
    // nothing after it overwrites the value.
    Done = true;
    if (finished) finished();
    if (m_Steps.closed) m_Steps.closed();
}

}  // namespace DV::Steps
