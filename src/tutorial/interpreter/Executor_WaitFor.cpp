/*
 * Turns a wait-for sub-step into a condition and runs a routine that sets the base class's done
 * flag once that condition holds. Execute first ends the previous wait, then picks one of four
 * paths: done at once, one frame, the carousel's busy cycle, or a row from RowFor handed to Wait.
 * A wait with nothing to watch ends in Fault and starts no routine. The routines are static and
 * reach the executor through a raw pointer, so they must be stopped before it goes away.
 */
#include "src/tutorial/interpreter/Executor_WaitFor.h"

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/routines/Wait.h"

namespace DV::Steps {

namespace {
std::function<bool()> Not(const std::function<bool()>& probe) {
    // An empty probe has to stay empty: wrapped in the lambda it would look like a usable
    // condition, pass the check in Execute and throw when first called.
    if (!probe) return {};
    return [probe] { return !probe(); };
}
}  // namespace

// The upgrade handler captures this, so the subscription must not outlive the executor; the base
// destructor then stops the routine.
Executor_WaitFor::~Executor_WaitFor() { Unsubscribe(); }

void Executor_WaitFor::Unsubscribe() {
    // The member is emptied before the call, so a second or nested Unsubscribe finds nothing to
    // do.
    if (auto unsubscribe = std::exchange(m_Unsubscribe, nullptr)) unsubscribe();
}

void Executor_WaitFor::Clear() {
    Step_Executor::Clear();
    // The base call stops the routine and clears Fault but knows nothing of the subscription,
    // which is therefore ended here.
    Unsubscribe();
}

Executor_WaitFor::Row Executor_WaitFor::RowFor(const SubStepWaitFor& step) {
    const WaitForProbes& p = n.probes;
    // Each row reads condition, protect, extraFrame; flags left out are false. An empty row makes
    // Execute report a fault.
    switch (step.waitFor) {
    case WaitFor::PlayerMove: return {p.MovementDone};
    case WaitFor::DiceRoll: return {p.onPlayerMove};
    case WaitFor::TaskClaim: return {Not(p.taskInfoPopUpIsClosed)};
    case WaitFor::HousingUpgrade: return {p.upgradingAHousing};
    case WaitFor::HousingUpgradePanelGone: return {Not(p.IsUpgradePopupOpen)};
    case WaitFor::CameraTransition:
        // The pointer is tested before the lambda is built, because a lambda around a null pointer
        // would be a non-empty condition that crashes when tested.
        if (!n.cameras) return {};
        return {[c = n.cameras] { return !c->camInTransition(); }};
    case WaitFor::HousingUpgradePanelOpen: return {p.IsUpgradePopupOpen};
    case WaitFor::AnimBoardCompleted: return {p.doneAnim};
    case WaitFor::NextBoard: return {p.goingToNextBoard};
    case WaitFor::CapoUpgraded: return {[this] { return m_UpgradeDone; }};
    case WaitFor::CapoUnlock: return {p.CapoUnlockDone};
    case WaitFor::CaposPresentInBattleFormation:
        if (!p.CaposToSelect) return {};
        // Met at the wanted number or above: with a count of 3, 2 keeps waiting while 3 and 4 both
        // pass. The count is copied, so the condition does not read the step again.
        return {[f = p.CaposToSelect, count = step.count] { return f() >= count; }, false, true};
    case WaitFor::CapoCollectionGone: return {Not(p.CapoCollectionIsOpen)};
    case WaitFor::RaidResultsOpen: return {p.RaidResultsIsOpen};
    case WaitFor::RaidResultsClosed: return {p.RaidResultsDoneWithVisuals};
    case WaitFor::TransitionCurtainFull:
        if (!n.shell) return {};
        return {[s = n.shell] { return s->CurtainFull(); }};
    case WaitFor::BoardLoaded: return {Not(p.busyLoading)};
    case WaitFor::HighlightCliked:
        if (!n.highlight) return {};
        // A click counts only once the highlight is no longer in progress.
        return {[h = n.highlight] { return !h->InProgress() && h->elementClicked(); }, true};
    case WaitFor::Dialogue:
        if (!n.dialog) return {};
        return {[d = n.dialog] { return d->Done(); }};
    case WaitFor::CaposInArena:
        if (!p.PlayerCaposInArena) return {};
        return {[f = p.PlayerCaposInArena, count = step.count] { return f() >= count; }, true, true};
    case WaitFor::CombatEnd: return {p.CombatEnd, false, true};
    case WaitFor::CardWorldAnimEnd: return {Not(p.OnRunningCardsSteps), false, true};
    case WaitFor::RewardPopupClose: return {Not(p.DisplayingRewardShard), true, true};
    case WaitFor::VisibleBtnNextBoard: return {p.IsVisibleBtnNextBoard, false, true};
    case WaitFor::TransitionsCurtainEnds:
        if (!n.shell) return {};
        return {[s = n.shell] { return !s->CurtainInProgress(); }};
    case WaitFor::WaitForCapoInArena:
        if (!p.WaitForCapoInArena) return {};
        return {[f = p.WaitForCapoInArena, id = step.capoId] { return f(id); }, true, true};
    case WaitFor::ReclaimTaskReward: return {Not(p.pendandtClaims), true};
    case WaitFor::CombatStart: return {Not(p.CombatEnd), false, true};
    case WaitFor::FinishBattleLastTurn: return {p.FinishLastTurn, false, true};
    case WaitFor::CardReclaimButtonApper: return {p.ReclaimButtonShowed, false, true};
    case WaitFor::CardCarousellAnimEnd:
    case WaitFor::BusinessManagementClosed:
    case WaitFor::BusinessManagementOpen:
    case WaitFor::CapoStrategyOpen:
    // Execute handles these five kinds itself before it would ask for a row.
    case WaitFor::DEPRECATED_OpenPanelNextBoard: break;
    }
    return {};
}

void Executor_WaitFor::Execute(const SubStep& step) {
    // Only the address is kept, and Wait reads the step again after its condition is met, so the
    // step must stay alive until the wait ends or is stopped.
    castedStep = &static_cast<const SubStepWaitFor&>(step);
    m_Routine.Stop();
    Unsubscribe();
    const WaitFor waitFor = castedStep->waitFor;
    if (waitFor == WaitFor::DEPRECATED_OpenPanelNextBoard) {
        // A retired sub-step: it completes at once.
        Engine::Debug::LogError("SUBSTEP NO DEBERIA EXISTIR!");
        m_Done = true;
    } else if (waitFor == WaitFor::BusinessManagementClosed || waitFor == WaitFor::BusinessManagementOpen ||
               waitFor == WaitFor::CapoStrategyOpen) {
        if (waitFor != WaitFor::CapoStrategyOpen)
            Engine::Debug::LogWarning(std::string("FTUE> DEPRECATED SUBSTEP!! WaitFor_") + std::string(Engine::Json::EnumToName(waitFor)));
        // The flag may still be true from the previous sub-step, so it is lowered before the new
        // routine starts.
        m_Done = false;
        m_Routine = m_Host.StartRoutine(WaitOneFrame(this));
    } else if (waitFor == WaitFor::CardCarousellAnimEnd) {
        if (!n.probes.CarousellIsBusy) {
            Fault = "the wait for the card carousel has no carousel to watch";
            return;
        }
        m_Done = false;
        m_Routine = m_Host.StartRoutine(WaitCarousel(this));
    } else {
        // The refresh comes before the routine starts, so the first test of the pending claims
        // already follows it.
        if (waitFor == WaitFor::ReclaimTaskReward && n.probes.RefreshTasks) n.probes.RefreshTasks();
        if (waitFor == WaitFor::CapoUpgraded) {
            if (!n.probes.SubscribeCapoUpgradeDone) {
                Fault = "the wait for a capo upgrade has no capo management to watch";
                return;
            }
            // Reset before subscribing, so an upgrade seen by an earlier wait cannot complete this
            // one.
            m_UpgradeDone = false;
            m_Unsubscribe = n.probes.SubscribeCapoUpgradeDone([this] { m_UpgradeDone = true; });
        }
        Row row = RowFor(*castedStep);
        if (!row.condition) {
            Fault = "the wait for " + std::string(Engine::Json::EnumToName(waitFor)) + " has nothing to watch in this client";
            return;
        }
        m_Done = false;
        // The row is passed by value and lives in the coroutine's frame, so the condition survives
        // the return from Execute.
        m_Routine = m_Host.StartRoutine(Wait(this, std::move(row)));
    }
    // The faulted paths return earlier and leave the input blocker as it was.
    if (castedStep->unprotectOnStart && n.shell) n.shell->Unprotect();
}

Engine::Routine Executor_WaitFor::Wait(Executor_WaitFor* self, Row row) {
    co_await Engine::Wait::Until(row.condition);
    if (self->castedStep && self->castedStep->waitFor == WaitFor::CapoUpgraded) self->Unsubscribe();
    // The blocker goes on before the optional extra frame, so input is already blocked during that
    // frame and before the sub-step reports done.
    if (row.protect && self->castedStep && self->castedStep->protectOnComplete && self->n.shell) self->n.shell->Protect();
    if (row.extraFrame) co_await Engine::Wait::Frame();
    self->m_Done = true;
}

Engine::Routine Executor_WaitFor::WaitCarousel(Executor_WaitFor* self) {
    auto busy = self->n.probes.CarousellIsBusy;
    // Waits for the carousel to become busy first; testing only for idle would pass at once if the
    // animation had not begun. With busy reading false, true, true, false, the wait ends one frame
    // after the last value.
    co_await Engine::Wait::Until(busy);
    co_await Engine::Wait::Frame();
    co_await Engine::Wait::While(busy);
    co_await Engine::Wait::Frame();
    self->m_Done = true;
}

Engine::Routine Executor_WaitFor::WaitOneFrame(Executor_WaitFor* self) {
    co_await Engine::Wait::Frame();
    self->m_Done = true;
}

}  // namespace DV::Steps
