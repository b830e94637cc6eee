/*
 * Fills the rewards tab with one pooled row per milestone and keeps rows, progress bar, countdown
 * and premium button in step with the event state held by EventService. InitRewardsEvent runs
 * Initialize when needed, caches the event id and picks the rows; RefreshModule later re-reads the
 * state by that id and updates the same rows. Countdown and scrolling depend on visibility, so
 * OnEnable finishes what a fill on a hidden tab could not. ResetModule gives the rows back and
 * clears initialized, which makes the next fill prepare the tab again.
 */
#include "src/events/window/EventsRewardsModule.h"

#include "src/events/service/EventSeams.h"

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventPopupsViewController.h"
#include "src/events/window/EventsUI.h"

namespace DV::ViewController {

using ServerMediation::EventService;

void EventsRewardsModule::Initialize() {
    Engine::Debug::Log("[Events] Initilizing Module Rewards");
    if (!m_Pool && rowTemplate) {
        rowTemplate->SetActive(false);
        m_Pool = std::make_shared<TemplatePool<EventRewardsStageRow>>(rowTemplate.Get(), kPoolSize, poolContainer.Get());
    }
    if (m_Pool) m_Pool->ReturnAllToPool();
    milestonesList.clear();
    // The old token is removed before adding, so preparing twice still leaves one click listener.
    if (btnPremium) {
        if (m_Premium) btnPremium->onClick.Remove(m_Premium);
        m_Premium = btnPremium->onClick.Add(this, [this] { OnPremiumClick(); });
    }
    GetGameObject()->SetActive(false);
    initialized = true;
}

void EventsRewardsModule::InitRewardsEvent(const Model::EventStatus& event) {
    if (!initialized) Initialize();
    const std::string id(Model::TextOrEmpty(event.id));
    Engine::Debug::Log("[Events] Event config " + id + " -> " + std::string(Model::TextOrEmpty(event.status)));
    // An event in another status stops here: the tab stays prepared, but no id is cached and no
    // row is picked.
    if (Events::StatusOf(event) != Model::EventsStatus::active) return;
    if (auto* analytics = Events::EventNeighbours().analytics) analytics->Event_EventStarted(id);
    cachedEventId = id;
    EventService* service = EventService::Instance();
    const Model::EventState* state = service->GetEventState(id);
    const Model::EventStatus* held = service->GetEvent(id);
    // Both the event and its state are needed to choose milestones; without either the tab gets no
    // rows.
    const auto* milestones = state && held ? Events::MilestonesFor(*held, *state) : nullptr;
    if (milestones && *milestones && m_Pool) {
        for (const auto& milestone : **milestones) {
            if (!milestone) continue;
            EventRewardsStageRow* row = m_Pool->Pick();
            // A pool with nothing left to give ends the fill, and the remaining milestones get no
            // row.
            if (!row) break;
            row->GetTransform()->SetParent(scrollContainer.Get(), false);
            row->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
            row->Initialize(*milestone, *state);
            milestonesList.emplace_back(row);
        }
    }
    BindCountdown();
    // This follows the row loop because SetProgress reads its milestones from the rows.
    if (state) {
        SetProgress(state->score);
        SetPremiumLook(*state);
    }
    m_ScrollPending = true;
    // A tab already showing gets no new enable from the engine, so the pending scroll is started
    // by hand; a hidden tab keeps the flag until it shows.
    if (GetGameObject()->ActiveInHierarchy()) OnEnable();
    initialized = true;
}

void EventsRewardsModule::OnEnable() {
    BindCountdown();
    // The flag limits the scroll to once per fill, so switching back to the tab keeps the player's
    // position.
    if (!m_ScrollPending) return;
    m_ScrollPending = false;
    StartRoutine(ScrollToTop(Engine::Ref<EventsRewardsModule>(this)));
}

void EventsRewardsModule::BindCountdown() {
    if (!timerEnds || cachedEventId.empty() || !timerEnds->GetGameObject()->ActiveInHierarchy()) return;
    timerEnds->InjectData(EventService::GetPromiseForEventId(cachedEventId), EventsUI::Localised(KEY_ENDS_IN));
}

Engine::Routine EventsRewardsModule::ScrollToTop(Engine::Ref<EventsRewardsModule> self) {
    // The wait also ends when the module or its scroll view is gone, so the routine cannot hang;
    // both are tested again before use.
    co_await Engine::Wait::Until([self] { return !self || !self->scrollRect || self->scrollRect->GetGameObject()->ActiveInHierarchy(); });
    if (self && self->scrollRect) self->scrollRect->SetVerticalNormalizedPosition(1.0f);
}

void EventsRewardsModule::SetProgress(int score) {
    if (!progressation) return;
    std::vector<const Model::EventMilestone*> milestones;
    // Milestones that got no row do not count towards the bar.
    for (const auto& row : milestonesList)
        if (row) milestones.push_back(&row->GetMilestone());
    const Events::Progress progress = CalculateProgress(score, milestones);
    progressation->SetTotal(progress.total, false);
    progressation->SetProgress(progress.progress, false, false, false);
}

void EventsRewardsModule::SetPremiumLook(const Model::EventState& state) {
    if (state.premium) SetupPremiumMode();
    else SetupRegularMode();
}

void EventsRewardsModule::SetupPremiumMode() {
    // Despite its name, isPremiumOff is switched on when the pass is owned.
    if (isPremiumOff) isPremiumOff->SetActive(true);
    if (btnPremium) btnPremium->SetInteractable(false);
}

void EventsRewardsModule::SetupRegularMode() {
    if (isPremiumOff) isPremiumOff->SetActive(false);
    if (btnPremium) btnPremium->SetInteractable(true);
}

void EventsRewardsModule::OnPremiumClick() {
    if (cachedEventId.empty()) return;
    // The purchase may finish after this component is destroyed; the checked reference then skips
    // the refresh.
    Engine::Ref<EventsRewardsModule> self(this);
    EventPopupsViewController::Instance()->OpenPurchasePremium(cachedEventId, [self] {
        if (self) self->RefreshModule();
    });
}

void EventsRewardsModule::RefreshModule() {
    const Model::EventState* state = cachedEventId.empty() ? nullptr : EventService::Instance()->GetEventState(cachedEventId);
    if (!state) return;
    for (const auto& row : milestonesList)
        if (row) row->RefreshState(*state);
    SetProgress(state->score);
    SetPremiumLook(*state);
}

void EventsRewardsModule::ResetModule() {
    Engine::Debug::Log("[Events] Reset Module Rewards");
    if (m_Pool) m_Pool->ReturnAllToPool();
    // Rows were moved under the scroll container when filled, so they go back under the pool's
    // container before the list is cleared.
    for (const auto& row : milestonesList)
        if (row) row->GetTransform()->SetParent(poolContainer.Get(), false);
    cachedEventId.clear();
    milestonesList.clear();
    if (btnPremium && m_Premium) btnPremium->onClick.Remove(m_Premium);
    m_Premium = 0;
    GetGameObject()->SetActive(false);
    initialized = false;
}

void EventsRewardsModule::ToggleBtnInteraction(bool allow) {
    for (const auto& row : milestonesList)
        if (row) row->ToggleBtnsInteraction(allow);
}

// Binding again fetches the label in the current language; on a hidden tab it does nothing and
// OnEnable binds later.
void EventsRewardsModule::RefreshTraslation() { BindCountdown(); }

}  // namespace DV::ViewController
