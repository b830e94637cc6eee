/*
 * Runs the curtain as one routine at a time, held in m_Handle. Open() starts one of two entry
 * routines, and both end in GoOut() once Close() has cleared m_WaitToClose. The routines alone
 * write m_Stage, which Open() reads to see whether the screen is still covered. Frame cap changes
 * go through LiftFrameCap(), which remembers the state it last set.
 */
#include "src/ui/contexts/TransitionCurtain.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/FrameCap.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"

void TransitionCurtain::Start() {
    if (m_TxtVersion) m_TxtVersion->SetText("Version: " + Engine::Application::Version());
}

void TransitionCurtain::Open() {
    Engine::Debug::LogVerbose("#####  Transition CURTAIN Open ");
    GetGameObject()->SetActive(true);
    if (m_IntroFeedback) m_IntroFeedback->Initialization();
    if (m_OutFeedback) m_OutFeedback->Initialization();

    // One stage routine at a time: the earlier one stops here (it would otherwise lift the curtain under
    // the new transition once past its wait). Still up, the curtain covers at once; gone or going out,
    // it comes in anew.
    const bool running = m_Handle.IsRunning();
    const bool stillUp = m_Stage == Stage::ComingIn || m_Stage == Stage::Covering || m_Stage == Stage::Holding;
    if (running) m_Handle.Stop();
    // A routine stopped midway leaves m_Stage at its last value, so the stage counts only together
    // with running, which is read before the stop.
    m_Handle = StartRoutine(running && stillUp ? OverrideStages() : FullStages());
}

void TransitionCurtain::ChangeSprite(std::shared_ptr<Engine::Sprite> sprite) {
    if (m_Style == TransitionStyle::BossFight) return;
    if (m_background) m_background->SetSprite(std::move(sprite));
}

void TransitionCurtain::LiftFrameCap(bool lifted) {
    // Keeps Lift() and Restore() paired: GoOut() has restored the cap before its SetActive(false),
    // so the call from OnDisable() ends here.
    if (lifted == m_CapLifted) return;
    if (lifted) Engine::FrameCap::Lift();
    else Engine::FrameCap::Restore();
    m_CapLifted = lifted;
}

Engine::Routine TransitionCurtain::FullStages() {
    m_CompletelyGone = false;
    m_IsIdle = false;
    m_Stage = Stage::ComingIn;
    LiftFrameCap(false);
    if (m_IntroFeedback) m_IntroFeedback->PlayFeedbacks();
    // Raised before the intro wait, so a Close() during the intro is remembered and the curtain
    // moves on once it has come in.
    m_WaitToClose = true;
    co_await Engine::Wait::Until([this] { return !m_IntroFeedback || !m_IntroFeedback->IsPlaying(); });
    m_IsIdle = true;
    m_Stage = Stage::Covering;
    LiftFrameCap(true);
    co_await Engine::Wait::Until([this] { return !m_WaitToClose; });
    co_await GoOut();
}

Engine::Routine TransitionCurtain::OverrideStages() {
    m_IsIdle = true;
    m_Stage = Stage::Covering;
    LiftFrameCap(true);
    // Raised again, so a Close() given for the earlier transition does not end this one.
    m_WaitToClose = true;
    co_await Engine::Wait::Until([this] { return !m_WaitToClose; });
    co_await GoOut();
}

Engine::Routine TransitionCurtain::GoOut() {
    m_Stage = Stage::Holding;
    co_await Engine::Wait::Seconds(0.5);
    m_IsIdle = false;
    m_Stage = Stage::GoingOut;
    LiftFrameCap(false);
    if (m_OutFeedback) m_OutFeedback->PlayFeedbacks();
    co_await Engine::Wait::Until([this] { return !m_OutFeedback || !m_OutFeedback->IsPlaying(); });
    m_CompletelyGone = true;
    m_Stage = Stage::Gone;
    GetGameObject()->SetActive(false);
}
