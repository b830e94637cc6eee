#pragma once
// The game's current context and phase, switched behind a full-screen loading curtain: the curtain
// comes in, the caller's work runs while the screen is covered, the curtain holds until the caller's
// condition holds, then lifts. A scene singleton kept across scene loads (with its container of
// curtains).
//
// The context changes at once when a transition starts; OnChangeGameContext is raised only once the
// curtain covers the screen, after the caller's covered work. OverrideGameContext switches without a
// curtain and raises the event at once (even for the same context). A second transition cancels the
// one in progress where it stands; when it uses a curtain of another style, the first curtain lifts
// once the new one covers the screen. With manual mode set, the sequence ends one frame after the hold
// and hands the still-lifting curtain to LastTransition.
//
// A controller placed in a scene has its curtains authored; one created on demand instantiates the
// template "ui/contexts/Transitions" under its object (curtains, the touch blocker named
// "RaycastBlocker" and the loading bar) and reads its picture lists from the data asset
// "ui/contexts/CurtainPictures" ({"m_MainLoadingSprites": [...], "m_BattleSprites": [...],
// "m_RaidSprites": [{"phase": "raidStart", "sprite": ...}]}).
//
// A style without an authored curtain uses the Loading curtain, and a missing picture leaves the
// curtain's picture as it is; both are logged as authoring errors.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/contexts/ActivityProgress.h"
#include "src/ui/contexts/GameContext.h"
#include "src/ui/contexts/TransitionCurtain.h"

// A raid curtain picture and the phase it belongs to.
struct TransitionWithPhase {
    PhaseTransition phase = PhaseTransition::defaultPhase;
    std::shared_ptr<Engine::Sprite> sprite;
};
DV_RECORD(TransitionWithPhase, phase, sprite)

class TransitionController : public SingletonAsComponent<TransitionController> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr std::string_view CurtainsTemplate = "ui/contexts/Transitions";
    static constexpr std::string_view PicturesData = "ui/contexts/CurtainPictures";
    using Action = std::function<void()>;
    using Predicate = std::function<bool()>;

    Engine::Event<GameContext> OnChangeGameContext;
    // Raised when the screen is covered.
    Engine::Event<> OnTransition;

    // --- Authored ---
    Engine::Ref<Engine::GameObject> m_RaycastBlocker;
    Engine::Ref<Engine::GameObject> m_ContainerKeptAcrossScenes;
    std::vector<Engine::Ref<TransitionCurtain>> m_Transitions;
    std::vector<std::shared_ptr<Engine::Sprite>> m_MainLoadingSprites;
    std::vector<std::shared_ptr<Engine::Sprite>> m_BattleSprites;
    std::vector<TransitionWithPhase> m_RaidSprites;
    Engine::Ref<ActivityProgress> m_ActivityProgress;

    GameContext CurrentGameContext() const { return m_CurrentGameContext; }
    PhaseTransition CurrentPhase() const { return m_CurrentPhase; }
    TransitionCurtain* CurrentTransition() const { return m_CurrentTransition.Get(); }
    TransitionCurtain* LastTransition() const { return m_LastTransition.Get(); }
    bool CurtainInProgress() const { return m_CurtainInProgress; }
    // The current curtain covers the screen.
    bool CurtainFull() const { return m_CurrentTransition && m_CurrentTransition->IsIdle(); }

    void GameContextTransition(GameContext context, TransitionStyle style, Action doOnCovered = {},
                               Predicate waitOnCovered = {}, PhaseTransition phase = PhaseTransition::defaultPhase);
    void OverrideGameContext(GameContext context);
    // Replaces the running transition's hold condition (asked afresh each frame).
    void OverrideWaitExpression(Predicate waitOnCovered) { m_WaitOnCovered = std::move(waitOnCovered); }
    // Lets the current curtain lift.
    void CloseTransition();

    void SubscribeActivity(std::string key, int weight);
    void CompleteActivity(std::string_view key);
    void CleanActivities();
    // The loading bar's activities still to complete (none: the curtain shows no bar).
    size_t PendingActivities() const;
    // The loading bar of the curtains (absent in content without one).
    ActivityProgress* LoadingBar() const { return m_ActivityProgress.Get(); }

    // The next hold end hands the curtain over instead of waiting for it to go (raid flows).
    void SetManualMode(bool manual) { m_DoManualMode = manual; }
    // Used only in log lines; cleared by a manual-mode transition.
    void SetNoTransition(bool value);

protected:
    void Awake() override;

private:
    void LoadAuthoredCurtains();
    void SimpleTransition(TransitionStyle style, Action doOnCovered, Predicate waitOnCovered);
    TransitionCurtain* CurtainFor(TransitionStyle style) const;
    void ChoosePicture();
    Engine::Routine Sequence();
    void FinishSequence();
    // Lets the curtains of superseded transitions lift (the new one covers the screen by now).
    void CloseSuperseded();

    GameContext m_CurrentGameContext = GameContext::board;
    PhaseTransition m_CurrentPhase = PhaseTransition::defaultPhase;
    Engine::Ref<TransitionCurtain> m_CurrentTransition;
    Engine::Ref<TransitionCurtain> m_LastTransition;
    std::vector<Engine::Ref<TransitionCurtain>> m_Superseded;  // other styles' curtains still up
    bool m_CurtainInProgress = false;
    Predicate m_WaitOnCovered;
    Action m_DoOnCovered;
    bool m_DoManualMode = false;
    bool m_NoTransition = false;
    uint64_t m_Sequence = 0;  // the sequence in progress
};
DV_RECORD(TransitionController, m_RaycastBlocker, m_ContainerKeptAcrossScenes, m_Transitions, m_MainLoadingSprites,
          m_BattleSprites, m_RaidSprites, m_ActivityProgress)
