/*
 * Keeps the live events and the player's states in them in step with the server. An events answer,
 * from start-up or a later reload, goes through HandleEventsAnswer, which replaces the held lists
 * and then tells the listeners. RegisterPromise arms a wake-up shortly after the nearest boundary;
 * when it fires, OnPromiseComplete reloads the lists and arms the following one. Claims, premium
 * activation and raid states change the held state records between reloads. Server and promise
 * callbacks that touch the service hold a weak reference to m_Life and do nothing once OnDestroy
 * has released it.
 */
#include "src/events/service/EventService.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/board/construction/BoardCreator.h"
#include "src/core/foundation/Promise.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventRules.h"

namespace DV::Events {

// One set shared by the whole program, created on the first call with its pointers null. It owns
// none of the neighbours, so readers test each pointer before use.
EventNeighbourSet& EventNeighbours() {
    static EventNeighbourSet neighbours;
    return neighbours;
}

}  // namespace DV::Events

namespace DV::ServerMediation {

namespace {

using Events::EventNeighbours;
using Model::EventsStatus;

// Added to a boundary's time before the wake-up is armed: an event ending at 12:00:00 is reloaded
// at 12:00:10.
constexpr int kBoundaryExtraSeconds = 10;
constexpr const char* kStoreId = "google";

// This and State() give null while GameStateService is not alive, so callers test the result
// before they apply anything.
GameStateContainer* Store() { return GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr; }
Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

// Without the store service: the facade's game-currency purchase, applied as the store applies it.
void PurchaseWithCurrency(const std::string& itemId, Events::PurchaseCallback done) {
    ServerCom::ServerComService::Instance()->PurchaseInternalItem(
        kStoreId, itemId, [done = std::move(done)](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
            // A null answer applies nothing, yet the callback below still runs with it, so the
            // caller learns of the failure. On success the rewards and currencies are applied
            // first and the callback sees the new balances.
            if (answer) {
                if (GameStateContainer* store = Store()) {
                    store->ApplyRewards(answer->rewards, Model::RewardDataSource::StorePurchase);
                    store->UpdateCurrencyState(answer->currencies.get());
                    store->UpdateBoardTasksState(answer->boardTasks.get());
                    GameStateService::Instance()->SetDirty();
                }
            }
            if (done) done(answer);
        });
}

}  // namespace

// In the tutorial no list is loaded: the caller is told at once that it may go on, while IsReady
// stays false until the load made after the board's creation has finished. Outside the tutorial
// the callback is kept until LoadAtStartUp ends.
void EventService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    const Model::GameState* state = State();
    if (state && state->InFTUE) {
        WaitForBoardAfterTutorial();
        if (serviceReadyCallback) serviceReadyCallback();
        return;
    }
    Engine::Debug::Log("InitializeService: EventService");
    m_ReadyCallback = std::move(serviceReadyCallback);
    LoadAtStartUp(1);
}

void EventService::WaitForBoardAfterTutorial() {
    // A set m_BoardCreated means the wait is already armed, which keeps a repeated call from
    // subscribing twice.
    if (m_BoardCreated) return;
    if (!DV::Construction::BoardCreator::IsAlive()) return;
    m_BoardCreated = &DV::Construction::BoardCreator::Instance()->OnBoardCreated;
    m_BoardCreatedToken = m_BoardCreated->Add(this, [this] {
        if (m_BoardCreated) m_BoardCreated->Remove(m_BoardCreatedToken);
        // Cleared before InitializeService runs, because that call may find the tutorial still on
        // and come back to WaitForBoardAfterTutorial, which would return early if the pointer were
        // still set.
        m_BoardCreated = nullptr;
        m_BoardCreatedToken = 0;
        InitializeService(nullptr);
    });
}

// A null first answer sends one more request. A null second answer still falls through to the end:
// the lists stay as they were, RegisterPromise returns if there is no list, and the service
// becomes ready, so start-up is not held up.
void EventService::LoadAtStartUp(int attempt) {
    std::weak_ptr<bool> life = m_Life;
    ServerCom::ServerComService::Instance()->Module_Events().Events([this, life, attempt](Model::Ref<Model::EventsResponse> answer) {
        if (life.expired()) return;
        if (!answer && attempt == 1) {
            Engine::Debug::LogWarning("EventService: the events answer was made obsolete; loading again");
            LoadAtStartUp(2);
            return;
        }
        if (answer) HandleEventsAnswer(*answer, {});
        RegisterPromise();
        SubscribeRaidReturn();
        m_Ready = true;
        // The callback is moved to a local before it is called, so one that calls
        // InitializeService again can store a new callback without replacing the one that is
        // running.
        if (auto ready = std::move(m_ReadyCallback)) ready();
    });
}

// Moves the subscription to whichever event is plugged now. The same pointer changes nothing, so
// repeated calls do not add a second listener; a null one leaves the service unsubscribed with
// token 0.
void EventService::SubscribeRaidReturn() {
    Engine::Event<>* raidReturn = EventNeighbours().returnedFromRaid;
    if (raidReturn == m_RaidReturn) return;
    if (m_RaidReturn) m_RaidReturn->Remove(m_RaidReturnToken);
    m_RaidReturn = raidReturn;
    m_RaidReturnToken = raidReturn ? raidReturn->Add(this, [this] { Handle_OnReturnedFromRaid(); }) : 0;
}

void EventService::LoadEventsList(std::function<void()> completionCallback) {
    std::weak_ptr<bool> life = m_Life;
    ServerCom::ServerComService::Instance()->Module_Events().Events(
        [this, life, done = std::move(completionCallback)](Model::Ref<Model::EventsResponse> answer) {
            if (life.expired()) return;
            if (!answer) {
                Engine::Debug::LogWarning("EventService: the events answer was made obsolete; the lists are kept");
                return;
            }
            HandleEventsAnswer(*answer, done);
        });
}

void EventService::HandleEventsAnswer(const Model::EventsResponse& answer, const std::function<void()>& completionCallback) {
    if (GameStateContainer* store = Store()) {
        store->UpdateServerTime(answer.serverTime);
        store->UpdateBoardTasksState(answer.boardTasks.get());
    }
    // Must come before the assignments below: it compares the held list with the answer, and after
    // the replacement there would be no difference left to find.
    const std::optional<std::string> expired = Events::ExpiredEventId(EventsList, answer);
    EventsList = answer.events;
    EventStateList = answer.playerEvents;
    EventsWithLateRewards = answer.eventsWithLateRewards;
    // Runs once the new lists and server time are in place, which RegisterPromise relies on when
    // OnPromiseComplete passes it here. The late rewards are also replaced by now, so a listener
    // of OnEventsExpired can look up the expired event's entry.
    if (completionCallback) completionCallback();
    if (GameStateService::IsAlive()) GameStateService::Instance()->SetDirty();
    if (expired) {
        Engine::Debug::Log("EVENT: OnEventsExpired -> " + *expired);
        OnEventsExpired.Invoke(*expired);
    }
    OnEventsChanged.Invoke();
}

// The result points into a record of the held list, which the next events answer replaces, so look
// it up again instead of keeping it. The cast only removes the const that FindEvent adds; the
// list's records are not const.
Model::EventStatus* EventService::GetEvent(std::string_view eventId) const {
    return const_cast<Model::EventStatus*>(Events::FindEvent(EventsList, eventId));
}

Model::EventState* EventService::GetEventState(std::string_view eventId) const { return Events::FindState(EventStateList, eventId); }

std::shared_ptr<Promise> EventService::GetPromiseForEventId(const std::string& id) { return Promise::Find(id); }

void EventService::RegisterPromise() {
    if (!EventsList) return;
    const Model::GameState* state = State();
    // Measured against the server's time when there is a game state, since the boundaries come
    // from the server; DateNow is only the fallback.
    const Model::DateTime origin = state ? state->ServerTime : Model::DateNow();
    const auto boundary = Events::NextBoundary(EventsList, origin);
    if (!boundary) return;
    const Model::Text time = FormulaService::AddExtraTimeInSeconds(boundary->date, kBoundaryExtraSeconds, false);
    if (!time) return;
    Engine::Debug::Log("EVENT: RegisterPromise " + boundary->eventId + " at: [" + *time + "]");
    // One promise per event id: while one is registered under this id, a further call leaves it
    // and m_Promise alone.
    if (Promise::Find(boundary->eventId)) return;
    std::weak_ptr<bool> life = m_Life;
    m_Promise = std::make_shared<Promise>(Model::PromiseType::events, boundary->eventId, *time, [this, life](const std::string& key) {
        if (!life.expired()) OnPromiseComplete(key);
    });
    Promise::RunPromise(boundary->eventId, m_Promise);
}

void EventService::OnPromiseComplete(const std::string& id) {
    Engine::Debug::Log("EVENT: OnPromiseComplete " + id);
    m_Promise.reset();
    // The next wake-up is armed in the callback, not right after the request, because the boundary
    // has to be picked from the reloaded list.
    LoadEventsList([this] { RegisterPromise(); });
}

Model::Ref<Model::StoreItemConfig> EventService::GetPremiumItem(std::string_view templateId) {
    if (!ConfigMediationService::IsAlive()) return nullptr;
    const auto& items = ConfigMediationService::Instance()->StoreItemConfig();
    if (!items) return nullptr;
    for (const auto& item : *items) {
        if (!item || !item->active || !item->rewards) continue;
        for (const auto& reward : *item->rewards) {
            if (!reward || Model::ParseEnum<Model::RewardTypeIds>(Model::TextOrEmpty(reward->Type)) != Model::RewardTypeIds::eventPremium)
                continue;
            if (Model::TextEquals(reward->SubType, templateId)) return item;
            // Only an item's first eventPremium reward decides. With rewards naming templates A
            // and then B, the item is found for A but not for B, and the search goes on with the
            // next item.
            break;
        }
    }
    return nullptr;
}

void EventService::CollectEventReward(const std::string& eventId, int milestoneId, bool premiumReward,
                                      std::function<void(Model::Ref<Model::EventState>, Model::RefList<Model::RewardData>)> completionCallback) {
    if (!GetEventState(eventId)) {
        if (completionCallback) completionCallback(nullptr, std::nullopt);
        return;
    }
    std::weak_ptr<bool> life = m_Life;
    ServerCom::ServerComService::Instance()->Module_Events().CollectEventReward(
        eventId, premiumReward, milestoneId,
        [this, life, done = std::move(completionCallback)](Model::Ref<Model::CollectEventRewardResponse> answer) {
            if (life.expired()) return;
            if (!answer) {
                Engine::Debug::LogWarning("EventService: the claim's answer was made obsolete; nothing was collected");
                if (done) done(nullptr, std::nullopt);
                return;
            }
            // The state is looked up again because the lists may have been replaced while the
            // claim was pending. Clone overwrites the held record in place, so pointers to it stay
            // valid and show the claim.
            if (answer->playerEvent)
                if (Model::EventState* held = GetEventState(Model::TextOrEmpty(answer->playerEvent->id))) held->Clone(answer->playerEvent.get());
            if (GameStateContainer* store = Store()) {
                store->ApplyRewards(answer->rewards, Model::RewardDataSource::EventReward);
                store->UpdateBoardTasksState(answer->boardTasks.get());
                GameStateService::Instance()->SetDirty();
            }
            OnEventsChanged.Invoke();
            if (done) done(answer->playerEvent, answer->rewards);
        });
}

void EventService::PurchasePremiumMode(const std::string& itemId,
                                       std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)> completionCallback) {
    const auto item = ConfigMediationService::Instance()->GetStoreItemConfig(itemId);
    // An unknown item or an unreadable price type gives nullopt, which equals neither sc nor hc
    // and so takes the phone store's branch below.
    const auto priceType = item ? Model::ParseEnum<Model::StoreItemPriceType>(Model::TextOrEmpty(item->priceType)) : std::nullopt;
    Events::IPremiumStore* store = EventNeighbours().store;
    if (priceType == Model::StoreItemPriceType::sc || priceType == Model::StoreItemPriceType::hc) {
        if (store) {
            // Set before the purchase, because the key applies to the next one sent.
            store->SetCurrentAnalyticsKey(EventServiceConstants::VPURCHASE_ACTION_ID_BATTLE_PASS);
            store->PurchaseInternal(itemId, std::move(completionCallback));
        } else {
            PurchaseWithCurrency(itemId, std::move(completionCallback));
        }
        return;
    }
    if (!store) {
        Engine::Debug::LogError("EventService: no phone store is available; the premium pass " + itemId + " is not bought");
        if (completionCallback) completionCallback(nullptr);
        return;
    }
    store->PurchaseIAP(itemId, std::move(completionCallback));
}

// Several events can share a template, so only an active one with a held state qualifies, and the
// first such event ends the search. The flag is set in memory alone; no request is sent.
void EventService::ActivatePremium(std::string_view templateId) {
    if (!EventsList) return;
    for (const auto& event : *EventsList) {
        if (!event || Events::StatusOf(*event) != EventsStatus::active || !Model::TextEquals(event->template_, templateId)) continue;
        Model::EventState* state = GetEventState(Model::TextOrEmpty(event->id));
        if (!state) continue;
        state->premium = true;
        OnEventsChanged.Invoke();
        return;
    }
}

void EventService::UpdateEventState(const Model::EventState* eventState) {
    if (!eventState) return;
    // With no list at all, the state starts one, as a copy so that the caller keeps its own
    // record. An empty list is not the same case: there an unknown id is dropped, though
    // OnEventsChanged still fires.
    if (!EventStateList) {
        auto copy = std::make_shared<Model::EventState>();
        copy->Clone(eventState);
        EventStateList = std::vector<Model::Ref<Model::EventState>>{copy};
    } else if (Model::EventState* held = GetEventState(Model::TextOrEmpty(eventState->id))) {
        held->Clone(eventState);
    }
    OnEventsChanged.Invoke();
}

void EventService::Handle_OnReturnedFromRaid() {
    if (!EventsList || EventsList->empty()) return;
    const Model::EventStatus* active = Events::FirstWithStatus(EventsList, EventsStatus::active);
    Engine::Debug::Log(fmt::format("[EVENT] -> Handle_OnCover {0}", active != nullptr));
    if (!active) return;
    const Model::EventState* state = GetEventState(Model::TextOrEmpty(active->id));
    if (!state) return;
    const auto* milestones = Events::MilestonesFor(*active, *state);
    if (!milestones || !Events::FirstUnclaimedBelowScore(*milestones, *state)) return;
    if (Events::IEventsRewardsOpener* opener = EventNeighbours().rewardsOpener) opener->OpenRewardsTab();
}

void EventService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // Released first, so that answers and promises arriving from now on find the weak reference
    // expired and leave the service alone.
    m_Life.reset();
    if (m_RaidReturn) m_RaidReturn->Remove(m_RaidReturnToken);
    m_RaidReturn = nullptr;
    // The event is a member of BoardCreator, so the pointer may be used only while that object
    // lives.
    if (m_BoardCreated && DV::Construction::BoardCreator::IsAlive()) m_BoardCreated->Remove(m_BoardCreatedToken);
    m_BoardCreated = nullptr;
    if (m_Promise) m_Promise->CancelPromise();
    m_Promise.reset();
}

}  // namespace DV::ServerMediation
