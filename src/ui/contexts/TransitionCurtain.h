#pragma once
// One full-screen loading curtain (one per style). Open() brings it in and holds it over the screen
// until Close(); then, after half a second, it goes out and deactivates its object.
//
// Stages: gone -> coming in (intro feedback) -> covering (IsIdle, waits for the close) -> 0.5 s ->
// going out (out feedback) -> gone. Opened again, its earlier stages stop: while it still comes in or
// covers (the half second included) it covers at once without a new intro (the override stages); while
// it goes out it comes in anew (the full stages). So it never lifts under a new transition.
// While it covers (the half second included) the frame loop's cap is lifted: what is built under it
// is built sooner; its intro and out keep their authored lengths.

#include <memory>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "src/ui/contexts/GameContext.h"

class TransitionCurtain : public Engine::Component {
public:
    enum class Stage { Gone, ComingIn, Covering, Holding, GoingOut };

    // --- Authored ---
    TransitionStyle m_Style = TransitionStyle::Loading;
    Engine::Ref<Engine::TextGraphic> m_TxtVersion;  // may be absent
    Engine::Ref<Engine::Image> m_background;
    Engine::Ref<Engine::FeedbackPlayer> m_IntroFeedback;
    Engine::Ref<Engine::FeedbackPlayer> m_OutFeedback;

    TransitionStyle Style() const { return m_Style; }
    bool CompletelyGone() const { return m_CompletelyGone; }
    bool IsIdle() const { return m_IsIdle; }
    Stage CurrentStage() const { return m_Stage; }

    void Open();
    // Lets a covering curtain lift.
    void Close() { m_WaitToClose = false; }
    // The background picture, unless the curtain is the boss-fight one.
    void ChangeSprite(std::shared_ptr<Engine::Sprite> sprite);

protected:
    void Start() override;
    void OnDisable() override { LiftFrameCap(false); }

private:
    Engine::Routine FullStages();
    Engine::Routine OverrideStages();
    Engine::Routine GoOut();
    void LiftFrameCap(bool lifted);

    bool m_CompletelyGone = true;
    bool m_IsIdle = false;
    Engine::RunningRoutine m_Handle;
    bool m_WaitToClose = false;
    Stage m_Stage = Stage::Gone;
    bool m_CapLifted = false;
};
DV_RECORD(TransitionCurtain, m_Style, m_TxtVersion, m_background, m_IntroFeedback, m_OutFeedback)
