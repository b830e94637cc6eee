#pragma once
// The reward box shown after a won raid bank battle: an item of the context queue. At its turn it
// shows its blocker, reward row, open button and particles; once the button is pressed the row goes,
// the box animation plays, and when it ends the queue moves on (to the reward pop-up queued after it).
// The reward pop-up's closing switches the blocker off (OnFinishGachaPopup).

#include <functional>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"
#include "src/ui/queue/IContextDequeue.h"

namespace DV::ViewController {

class BankUI : public Engine::Component, public IContextDequeue {
public:
    // --- Authored (found by name under the object when not set) ---
    Engine::Ref<Engine::GameObject> m_rootRewards;        // "Rewards"
    Engine::Ref<Engine::GameObject> m_HorizontalRewards;  // "Rewards/Row"
    Engine::Ref<Engine::GameObject> m_RaycastBlocker;     // "Blocker"
    Engine::Ref<Engine::GameObject> m_ParticlesGO;        // "Particles"
    Engine::Ref<Engine::Animation> m_AnimBankReward;      // on "Box"
    Engine::Ref<Engine::Button> m_BtnOpenReward;        // "OpenButton"
    GameContext Context = GameContext::raid;

    std::function<void()> OnFinishVisual;  // the queue's done callback of the current turn
    bool m_rewardWasClicked = false;

    // Puts the box in the context queue.
    void OpenRewards();
    void OnFinishGachaPopup();
    bool IsShowing() const { return m_Showing; }

    // --- The queue's side ---
    void OnDequeue(std::function<void()> done) override;
    ::DeployPriority GetDeployPriority() const override { return ::DeployPriority::High; }
    void SetDeployPriority(::DeployPriority) override {}
    GameContext GetContext() const override { return Context; }
    void SetContext(GameContext context) override { Context = context; }
    std::string GetIdentifier() const override { return GetName(); }
    void SetIdentifier(std::string) override {}

protected:
    void Awake() override;

private:
    Engine::Routine Show();
    void OnOpenPressed();
    Engine::RoutineHandle m_Run;
    bool m_Showing = false;
};

}  // namespace DV::ViewController
