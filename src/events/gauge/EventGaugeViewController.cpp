/*
 * Keeps the raid's event points on an animated bar, driven by listeners instead of polling.
 * CustomStart listens to the raid board, the battle system and the event service; their handlers
 * show or hide the gauge and pass the raid's points to SetFillAmount, which runs Fill to move
 * currentFillAmount towards targetFillAmount over several frames. isVisible is the shared gate:
 * ShowGauge and HideGauge act only on a change, and UpdatePoints_OnSpecific ignores refreshes
 * while it is false. Clean must run before CustomStart can subscribe again.
 */
#include "src/events/gauge/EventGaugeViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/battle/system/BattleSystem.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/contexts/TransitionController.h"

namespace DV::ViewController {

const Model::RaidState* EventGaugeViewController::RaidState() { return BoardControllerRaid::raidState(); }

const Model::GameState* EventGaugeViewController::GameState() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

void EventGaugeViewController::CustomStart() {
    // A second pass without Clean in between would add each listener twice and overwrite the
    // tokens needed to remove the first ones.
    if (m_Subscribed) return;
    m_Subscribed = true;
    BoardControllerRaid* board = BoardControllerRaid::Instance();
    m_Subscriptions.emplace_back(&board->OnRaidBoardLoaded, board->OnRaidBoardLoaded.Add(this, [this] { Handle_OnRaidBoardLoaded(); }));
    m_Subscriptions.emplace_back(&board->OnRaidBoardLeaving, board->OnRaidBoardLeaving.Add(this, [this] { HideGauge(); }));
    BattleSystem* battle = BattleSystem::Instance();
    m_Subscriptions.emplace_back(&battle->OnBattleOpen, battle->OnBattleOpen.Add(this, [this] { Handle_OnGoingToBattle(); }));
    // Its token is held apart because m_Subscriptions takes only events without arguments, while
    // this one passes a bool; m_Expired is separate for the same reason, as its event passes a
    // string.
    m_Concluded = battle->OnBattleConcluded.Add(this, [this](bool) { Handle_OnReturnFromBattle(); });
    if (ServerMediation::EventService::IsAlive())
        m_Expired = ServerMediation::EventService::Instance()->OnEventsExpired.Add(this, [this](const std::string&) {
            Engine::Debug::Log("GAUGE: Handle_OnEventsExpired");
            HideGauge();
        });
}

// The listed events are reached through raw pointers into the board and the battle system, so both
// must still exist when this runs. The two separate tokens are removed only when set and when
// their owner is alive.
void EventGaugeViewController::Unsubscribe() {
    for (auto& [event, token] : m_Subscriptions) event->Remove(token);
    m_Subscriptions.clear();
    if (m_Concluded && BattleSystem::IsAlive()) BattleSystem::Instance()->OnBattleConcluded.Remove(m_Concluded);
    if (m_Expired && ServerMediation::EventService::IsAlive()) ServerMediation::EventService::Instance()->OnEventsExpired.Remove(m_Expired);
    m_Concluded = 0;
    m_Expired = 0;
    m_Subscribed = false;
}

void EventGaugeViewController::Clean() {
    Unsubscribe();
    HideGauge();
}

void EventGaugeViewController::OnDestroy() {
    // Listeners bound to this component drop themselves; the other objects may be gone already.
    m_Subscriptions.clear();
    m_Concluded = 0;
    m_Expired = 0;
    m_Subscribed = false;
    SingletonAsComponent::OnDestroy();
}

// Null game or raid state reads as false. The handlers on both sides of a battle ask this, so a
// raid without an event id neither hides nor shows the gauge there.
bool EventGaugeViewController::EventRaid() const {
    const Model::GameState* game = GameState();
    const Model::RaidState* raid = RaidState();
    return game && game->InRaidMode && raid && !Model::TextOrEmpty(raid->eventId).empty();
}

void EventGaugeViewController::Handle_OnRaidBoardLoaded() {
    Engine::Debug::Log("GAUGE: Handle_OnRaidBoardLoaded");
    const Model::RaidState* raid = RaidState();
    if (!raid || Model::TextOrEmpty(raid->eventId).empty()) return;
    const auto* config = ServerMediation::ConfigMediationService::IsAlive() ? ServerMediation::ConfigMediationService::Instance() : nullptr;
    const auto scoring = config ? config->GetRaidEventScoringConfig(Model::TextOrEmpty(raid->raidEventScoringId)) : nullptr;
    // Without a scoring config the cap is 0. That changes the label but not the animated bar,
    // which Fill scales by maxValue.
    pointsCap = scoring ? scoring->singleRaidPointsCap : 0;
    // Must be set before ShowGauge, which compares it with the player's event and stays hidden
    // when they differ.
    eventId = std::string(Model::TextOrEmpty(raid->eventId));
    ShowGauge();
    SetFillAmount(static_cast<float>(raid->raidEventPoints), true);
}

void EventGaugeViewController::Handle_OnGoingToBattle() {
    Engine::Debug::Log("GAUGE: Handle_OnGoingToBattle");
    if (EventRaid()) HideGauge();
}

void EventGaugeViewController::Handle_OnReturnFromBattle() {
    Engine::Debug::Log("GAUGE: Handle_OnReturnFromBattle");
    const Model::GameState* game = GameState();
    if (!game || !game->InRaidMode) return;
    Engine::Debug::Log("GAUGE: Handle_OnReturnFromBattle 2 ");
    if (!EventRaid()) return;
    Engine::Debug::Log("GAUGE: Handle_OnReturnFromBattle 3");
    // Has to precede the update below, which returns early until isVisible is true.
    ShowGauge();
    // The battle's own refresh comes before this return, while the gauge is still hidden.
    UpdatePoints_OnSpecific(true);
}

void EventGaugeViewController::UpdatePoints_OnSpecific(bool waitCurtain) {
    const Model::GameState* game = GameState();
    const Model::RaidState* raid = RaidState();
    if (!game || !game->InRaidMode || !isVisible || !raid) return;
    SetFillAmount(static_cast<float>(raid->raidEventPoints), waitCurtain);
}

void EventGaugeViewController::ShowGauge() {
    if (isVisible) return;
    const auto* events = ServerMediation::EventService::IsAlive() ? ServerMediation::EventService::Instance() : nullptr;
    const auto* states = events && events->EventStateList ? &*events->EventStateList : nullptr;
    const Model::EventState* first = states && !states->empty() ? states->front().get() : nullptr;
    // Only the first event state counts: with an empty list, or with the raid's event further down
    // it, the gauge stays hidden.
    if (!first || Model::TextOrEmpty(first->id) != eventId) return;
    isVisible = true;
    if (UIAnimationPlayer* player = animPlayerMain.Get()) player->PlayForward();
}

void EventGaugeViewController::HideGauge() {
    Engine::Debug::Log(std::string("GAUGE: HideGauge ") + (isVisible ? "True" : "False"));
    // A running fill is not stopped here, so the bar may go on moving while the gauge animates
    // out.
    if (!isVisible) return;
    isVisible = false;
    if (UIAnimationPlayer* player = animPlayerMain.Get()) player->PlayBackwards();
}

// The amount is in points, not a 0 to 1 fraction. A new call ends the running fill but keeps
// currentFillAmount, so the bar carries on from where it had got to instead of jumping back.
void EventGaugeViewController::SetFillAmount(float amount, bool waitCurtain) {
    targetFillAmount = amount;
    m_Fill.Stop();
    m_Fill.Run(this, Fill(waitCurtain), Engine::RoutineMode::Replace);
}

void EventGaugeViewController::DrawFill(float fraction) {
    // The image clamps to 0..1; the slider is clamped to its range: points above maxValue draw full.
    if (Engine::Image* filler = imgFiller.Get()) filler->SetFillAmount(fraction);
    if (Engine::Slider* bar = slider.Get()) bar->SetValueWithoutNotify(fraction);
}

Engine::Routine EventGaugeViewController::Fill(bool waitCurtain) {
    // Set before the wait, so the label shows the new number while the bar still holds its old
    // position behind the curtain.
    if (Engine::Text* label = txtPoints.Get())
        label->SetText(Utils::Formulas::ToAbbreviationFormatFraction(targetFillAmount) + " / " +
                       Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(pointsCap)));
    // A missing TransitionController counts as no curtain; otherwise the fill would never start
    // without one.
    if (waitCurtain)
        co_await Engine::Wait::Until([] { return !TransitionController::IsAlive() || !TransitionController::Instance()->CurtainInProgress(); });
    const float scale = maxValue > 0 ? static_cast<float>(maxValue) : 1.0f;
    while (std::fabs(targetFillAmount - currentFillAmount) > 0.01f) {
        // Each frame covers a share of what is left, so the bar slows as it nears the target. With
        // fillSpeed 0.7, a 0.1 s frame and a target of 20 from 0, the share is 0.07: the first
        // step adds 1.4 points and the next 0.07 * 18.6 = 1.302. The clamp stops a very long frame
        // from overshooting.
        currentFillAmount += (targetFillAmount - currentFillAmount) * std::clamp(fillSpeed * Engine::Time::DeltaTime(), 0.0f, 1.0f);
        DrawFill(currentFillAmount / scale);
        co_await Engine::Wait::Frame();
    }
    // The loop ends within 0.01 of the target, so the exact value is set here. This also draws the
    // bar when it was already there and the loop never ran.
    currentFillAmount = targetFillAmount;
    DrawFill(targetFillAmount / scale);
}

// Full scale here is maxPoints, not maxValue: 10 of 50 draws 0.2, and a maxPoints of 0 or less
// draws an empty bar. targetFillAmount and currentFillAmount keep their values, so the next fill
// starts from the earlier animated position.
void EventGaugeViewController::UpdatePoints(int curPoints, int maxPoints) {
    m_Fill.Stop();
    DrawFill(maxPoints > 0 ? static_cast<float>(curPoints) / static_cast<float>(maxPoints) : 0.0f);
    if (Engine::Text* label = txtPoints.Get())
        label->SetText(Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(curPoints)) + " / " +
                       Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(maxPoints)));
}

void EventGaugeViewController::TEST_Update() { UpdatePoints(10, pointsCap); }

void EventGaugeViewController::Test_LLenarBarra_Normal() { SetFillAmount(targetFillAmount + 10.0f, false); }

// Starts no fill and draws nothing. Fill reads the target again each frame, so one already running
// turns towards 0.
void EventGaugeViewController::ResetFill() { targetFillAmount = 0.0f; }

}  // namespace DV::ViewController
