/*
 * Runs each context change as one routine behind a curtain. GameContextTransition records the
 * context and phase, wraps the caller's work with the change event and passes both to
 * SimpleTransition, which stops the running routine, picks curtain and picture, and starts
 * Sequence. Sequence opens the curtain, runs the covered work, polls the hold condition, then
 * closes the curtain or hands it over. The work and the condition travel in members rather than as
 * routine arguments, so they can be replaced while the routine runs.
 */
#include "src/ui/contexts/TransitionController.h"

#include <fmt/format.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/core/Random.h"
#include "platform/routines/Wait.h"
#include "src/ui/contexts/ContextsContent.h"

namespace {
const char* Flag(bool value) { return value ? "true" : "false"; }
}  // namespace

namespace {

// Mirrors the picture asset: the described member names are the keys read from the data, so
// renaming one here means renaming it in the asset too.
struct CurtainPictures {
    std::vector<std::shared_ptr<Engine::Sprite>> m_MainLoadingSprites;
    std::vector<std::shared_ptr<Engine::Sprite>> m_BattleSprites;
    std::vector<TransitionWithPhase> m_RaidSprites;
};
BOOST_DESCRIBE_STRUCT(CurtainPictures, (), (m_MainLoadingSprites, m_BattleSprites, m_RaidSprites))

}  // namespace

void TransitionController::Awake() {
    SingletonAsComponent::Awake();
    // Loading comes first because it fills in the container and the blocker that the next two
    // lines use. Curtains authored in the scene skip it.
    if (m_Transitions.empty()) LoadAuthoredCurtains();
    if (m_ContainerKeptAcrossScenes) Engine::Object::DontDestroyOnLoad(m_ContainerKeptAcrossScenes.Get());
    if (m_RaycastBlocker) m_RaycastBlocker->SetActive(false);
}

void TransitionController::LoadAuthoredCurtains() {
    // Without the template the curtain list stays empty and transitions run uncovered.
    if (!Engine::Catalogue::HasTemplate(CurtainsTemplate)) return;
    // The component types must be known before the template that names them is built.
    RegisterContextsComponents();
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(CurtainsTemplate, &error);
    if (!original) {
        Engine::Debug::LogError("TransitionController: " + error);
        return;
    }
    Engine::GameObject* curtains = Engine::Object::Instantiate(original, GetTransform());
    for (TransitionCurtain* curtain : curtains->GetComponentsInChildren<TransitionCurtain>(true)) m_Transitions.emplace_back(curtain);
    // Only direct children of the template's root are looked at, so a blocker nested deeper is not
    // found.
    for (Engine::Transform* child : curtains->GetTransform()->Children()) {
        if (child->GetGameObject()->GetName() == "RaycastBlocker") m_RaycastBlocker = child->GetGameObject();
    }
    m_ActivityProgress = curtains->GetComponentInChildren<ActivityProgress>(true);
    m_ContainerKeptAcrossScenes = GetGameObject();

    if (!Engine::Catalogue::HasData(PicturesData)) return;
    const boost::json::value* value = Engine::Catalogue::DataValue(PicturesData, &error);
    // Read into a local first, so a failed read leaves the controller's own lists untouched.
    CurtainPictures pictures;
    Engine::ContentDetail::ReadState state;
    state.file = std::string(PicturesData);
    state.where = "TransitionController";
    if (!value || !Engine::ContentDetail::ReadDescribed(*value, pictures, state, false)) {
        Engine::Debug::LogError("TransitionController: " + (value ? state.error : error));
        return;
    }
    m_MainLoadingSprites = std::move(pictures.m_MainLoadingSprites);
    m_BattleSprites = std::move(pictures.m_BattleSprites);
    m_RaidSprites = std::move(pictures.m_RaidSprites);
}

void TransitionController::GameContextTransition(GameContext context, TransitionStyle style, Action doOnCovered,
                                                 Predicate waitOnCovered, PhaseTransition phase) {
    Engine::Debug::LogVerbose(fmt::format("##### GameContext Transition {} {}", GameContextName(context), TransitionStyleName(style)));
    m_CurrentGameContext = context;
    m_CurrentPhase = phase;
    // The context is read when the wrapper runs, not when it is made: if the covered work calls
    // OverrideGameContext, the event raised here carries the overriding context.
    Action wrapper = [this, covered = std::move(doOnCovered)] {
        if (covered) covered();
        OnChangeGameContext.Invoke(m_CurrentGameContext);
    };
    // Activities have to be subscribed before this point to count in the bar's total; with none
    // registered the call does nothing.
    if (m_ActivityProgress) m_ActivityProgress->StartActivityProgress();
    SimpleTransition(style, std::move(wrapper), std::move(waitOnCovered));
}

void TransitionController::OverrideGameContext(GameContext context) {
    m_CurrentGameContext = context;
    OnChangeGameContext.Invoke(context);
}

// Closes the curtain only. The sequence goes on waiting for its hold condition and still does the
// final tidying.
void TransitionController::CloseTransition() {
    if (m_CurrentTransition) m_CurrentTransition->Close();
}

void TransitionController::SubscribeActivity(std::string key, int weight) {
    if (m_ActivityProgress) m_ActivityProgress->RegisterActivity(std::move(key), weight);
}
void TransitionController::CompleteActivity(std::string_view key) {
    if (m_ActivityProgress) m_ActivityProgress->ActivityCompleted(key);
}
void TransitionController::CleanActivities() {
    if (m_ActivityProgress) m_ActivityProgress->CleanRegister();
}

size_t TransitionController::PendingActivities() const {
    return m_ActivityProgress ? m_ActivityProgress->RegisteredActivities().size() : 0;
}

void TransitionController::SetNoTransition(bool value) {
    Engine::Debug::Log(fmt::format("[BATTLE] set no transition {}", Flag(m_NoTransition)));
    m_NoTransition = value;
}

// The first curtain of a style wins; empty references are skipped.
TransitionCurtain* TransitionController::CurtainFor(TransitionStyle style) const {
    for (const auto& curtain : m_Transitions) {
        if (curtain && curtain->Style() == style) return curtain.Get();
    }
    return nullptr;
}

void TransitionController::SimpleTransition(TransitionStyle style, Action doOnCovered, Predicate waitOnCovered) {
    Engine::Debug::LogVerbose("##### Simple Transition  " + TransitionStyleName(style));
    // Stops the running sequence before the members it reads are replaced below.
    StopAllRoutines();
    TransitionCurtain* curtain = CurtainFor(style);
    if (!curtain && style != TransitionStyle::Loading) {
        Engine::Debug::LogError("TransitionController: no curtain is authored for the style " + TransitionStyleName(style) +
                                "; the Loading curtain is used");
        curtain = CurtainFor(TransitionStyle::Loading);
    }
    if (!curtain) Engine::Debug::LogError("TransitionController: no Loading curtain is authored; the transition runs uncovered");
    // A curtain of another style still up is lifted once the new one covers the screen: nothing
    // else would close it.
    TransitionCurtain* previous = m_CurrentTransition.Get();
    // Example: Battle is up and Loading starts, so Battle is put on the list and closed once
    // Loading covers the screen. The same curtain used again is not listed.
    if (previous && previous != curtain && !previous->CompletelyGone()) m_Superseded.emplace_back(previous);
    // Going Loading, Battle, Loading in quick succession leaves Loading on the list while it is
    // current again; it is taken off here, along with destroyed curtains.
    std::erase_if(m_Superseded, [curtain](const Engine::Ref<TransitionCurtain>& kept) { return !kept || kept.Get() == curtain; });
    m_CurrentTransition = curtain;
    ChoosePicture();
    m_DoOnCovered = std::move(doOnCovered);
    m_WaitOnCovered = std::move(waitOnCovered);
    StartRoutine(Sequence());
}

// Boss fights and the intro context keep the curtain's own picture, raid picks by phase, battle
// draws from the battle list, and the other contexts, raidBattle included, draw from the main
// list.
void TransitionController::ChoosePicture() {
    TransitionCurtain* curtain = m_CurrentTransition.Get();
    if (!curtain || curtain->Style() == TransitionStyle::BossFight || m_CurrentGameContext == GameContext::intro) return;
    if (m_CurrentGameContext == GameContext::raid) {
        for (const TransitionWithPhase& entry : m_RaidSprites) {
            if (entry.phase == m_CurrentPhase) {
                curtain->ChangeSprite(entry.sprite);
                return;
            }
        }
        Engine::Debug::LogError("TransitionController: no raid curtain picture is authored for the phase " +
                                std::to_string(static_cast<int>(m_CurrentPhase)) + "; the picture stays");
        return;
    }
    const bool battle = m_CurrentGameContext == GameContext::battle;
    const auto& pictures = battle ? m_BattleSprites : m_MainLoadingSprites;
    Engine::Debug::Log(fmt::format("{} {}", battle ? "Total Battle Sprites" : "Total Main Sprites", pictures.size()));
    if (pictures.empty()) {
        Engine::Debug::LogError(std::string("TransitionController: the ") + (battle ? "battle" : "main loading") +
                                " picture list is empty; the picture stays");
        return;
    }
    // The upper bound is excluded, so three pictures give an index from 0 to 2; the empty list has
    // returned above.
    curtain->ChangeSprite(pictures[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(pictures.size())))]);
}

Engine::Routine TransitionController::Sequence() {
    // A transition started from a callback of this one cancels it: it stops here, before touching the
    // new one's curtain.
    const uint64_t sequence = ++m_Sequence;
    // A later sequence raises the counter: this one holding 4 while the member says 5 means it has
    // to stop.
    const auto superseded = [this, sequence] { return m_Sequence != sequence; };
    Engine::Debug::LogVerbose("#####  Transition Perform ");
    if (m_RaycastBlocker) m_RaycastBlocker->SetActive(true);
    m_CurtainInProgress = true;
    if (m_CurrentTransition) {
        m_CurrentTransition->Open();
        // The null check ends the wait if the curtain is destroyed meanwhile.
        co_await Engine::Wait::Until([this] { return !m_CurrentTransition || m_CurrentTransition->IsIdle(); });
    }
    // Has to follow the wait: closing the old curtains earlier would show the scene before the new
    // one covers it.
    CloseSuperseded();

    Engine::Debug::LogVerbose("#####  Transition Perform 2");
    OnTransition.Invoke();
    if (superseded()) co_return;
    // Called through a copy, because the work may start another transition, which assigns
    // m_DoOnCovered while the function is still running.
    if (Action covered = m_DoOnCovered) covered();
    if (superseded()) co_return;

    // The hold condition is read afresh every frame: OverrideWaitExpression may replace it.
    while (m_WaitOnCovered) {
        // Copied for the same reason: the condition may replace itself. One that already holds
        // ends the wait without spending a frame.
        if (Predicate hold = m_WaitOnCovered; hold()) break;
        if (superseded()) co_return;
        co_await Engine::Wait::Frame();
    }

    if (!m_DoManualMode) {
        if (m_CurrentTransition) m_CurrentTransition->Close();
        // A curtain handed over by an earlier manual transition is closed here as well.
        if (m_LastTransition) m_LastTransition->Close();
        m_LastTransition = nullptr;
        co_await Engine::Wait::Until([this] { return !m_CurrentTransition || m_CurrentTransition->CompletelyGone(); });
        Engine::Debug::LogVerbose("[Battle] #####  Transition Perform 3 - !manual mode");
        FinishSequence();
        co_return;
    }

    Engine::Debug::LogVerbose("[Battle] #####  Transition Perform 3- manual mode");
    // Manual mode serves one transition: the flag is cleared here, so the next one lifts
    // automatically unless it is set again.
    m_LastTransition = m_CurrentTransition;
    m_DoManualMode = false;
    Engine::Debug::Log(fmt::format("[Battle]  noTransition {}", Flag(m_NoTransition)));
    m_NoTransition = false;
    co_await Engine::Wait::Frame();
    if (m_LastTransition) m_LastTransition->Close();
    Engine::Debug::Log(fmt::format("[Battle]  noTransition {}", Flag(m_NoTransition)));
    // There is no wait for the curtain to go, so touches are let through while it may still be
    // lifting.
    FinishSequence();
}

// The current curtain is passed over, so the one now covering the screen stays up.
void TransitionController::CloseSuperseded() {
    for (const Engine::Ref<TransitionCurtain>& curtain : m_Superseded)
        if (curtain && curtain != m_CurrentTransition) curtain->Close();
    m_Superseded.clear();
}

// A sequence stopped midway does not get here, so the blocker stays on until the sequence that
// replaced it finishes.
void TransitionController::FinishSequence() {
    m_CurtainInProgress = false;
    if (m_RaycastBlocker) m_RaycastBlocker->SetActive(false);
    if (m_ActivityProgress) m_ActivityProgress->EndActivityProgress();
}
