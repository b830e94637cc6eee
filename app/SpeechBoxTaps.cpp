/*
 * Plays taps as mouse button 0 going down and up at the screen centre while the dialog or the tips
 * box is open and not done. One tap spans two Update calls: the first queues the press and raises
 * a flag, the next queues the release and does nothing else.
 */
#include "app/SpeechBoxTaps.h"

#include "platform/core/Debug.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/tutorial/dialog/TutoralDialogSystem.h"

namespace {

// A closing box keeps its tap blocker up until its close has played out.
bool Shown(const DV::Steps::SpeechBox& box) {
    const UIAnimationPlayer* blocker = box.parts().blocker.Get();
    return box.IsOpen() ||
           (blocker && blocker->GetGameObject()->ActiveInHierarchy() && (blocker->isPlaying || blocker->GetProgress01() > 0.0f));
}

}  // namespace

bool SpeechBoxTaps::AnyShown() {
    using DV::Steps::Dialog;
    using DV::Steps::TutoralDialogSystem;
    return (Dialog::IsAlive() && Shown(Dialog::Instance()->box())) || (TutoralDialogSystem::IsAlive() && Shown(TutoralDialogSystem::Instance()->box()));
}

bool SpeechBoxTaps::AnyOpen() {
    using DV::Steps::Dialog;
    using DV::Steps::TutoralDialogSystem;
    return (Dialog::IsAlive() && Dialog::Instance()->IsOpen() && !Dialog::Instance()->Done()) ||
           (TutoralDialogSystem::IsAlive() && TutoralDialogSystem::Instance()->IsOpen() && !TutoralDialogSystem::Instance()->Done());
}

void SpeechBoxTaps::Update() {
    const glm::vec2 centre{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
    // The release comes before the open check, so a box that closed on the press still gets the
    // button let go.
    if (m_Down) {
        Engine::Input::QueueMouseButton(0, false, centre);
        m_Down = false;
        return;
    }
    const double now = Engine::Time::ScaledTime();
    if (!AnyOpen()) {
        // The timer restarts while nothing is open: with a pause of 2, a box opening at 10 s is
        // first tapped at about 12 s.
        m_Last = now;
        return;
    }
    if (now - m_Last < m_Pause) return;
    m_Last = now;
    ++m_Taps;
    Engine::Debug::Log("Automatic player: taps the speech box");
    Engine::Input::QueueMouseButton(0, true, centre);
    m_Down = true;
}
