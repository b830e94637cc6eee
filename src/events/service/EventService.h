#pragma once
// The keeper of the live events: the list of events and the player's states in them as the server
// last sent them, the report of the event that has just expired, a wake-up at the next start or end of
// an event (reloading the list), milestone claims, the premium pass, and the states that raid answers
// carry. In memory only; nothing is kept on the device.
//
// An events answer is handled in a fixed order that listeners rely on: server time and tasks, the
// expired id worked out against the lists still held, the lists replaced, the caller's callback, the
// state marked dirty, OnEventsExpired, then OnEventsChanged. A missing answer (made obsolete by a
// resynchronisation) keeps the lists; at start-up the load is sent once more and the service reports
// ready at the second answer, missing or not.
//
// A scene singleton service of the gameplay scene; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/core/services/GameStateSeams.h"
#include "src/events/service/EventSeams.h"

class Promise;

namespace DV::ServerMediation {

struct EventServiceConstants {
    static constexpr const char* EVENT_COMPLETE_TITLE = "Events_PopUp_Ended";
    // The virtual-purchase action id of the premium pass.
    static constexpr const char* VPURCHASE_ACTION_ID_BATTLE_PASS = "battlePass";
};

class EventService : public SingletonAsComponent<EventService>, public IMediationService, public IEventPremiumActivator {
public:
    Model::RefList<Model::EventStatus> EventsList;
    Model::RefList<Model::EventState> EventStateList;
    Model::RefList<Model::LateRewardsData> EventsWithLateRewards;

    Engine::Event<> OnEventsChanged;
    Engine::Event<const std::string&> OnEventsExpired;

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_Ready; }

    // Requests the list; the callback runs once the lists are replaced (not for a missing answer).
    void LoadEventsList(std::function<void()> completionCallback);

    Model::EventStatus* GetEvent(std::string_view eventId) const;
    Model::EventState* GetEventState(std::string_view eventId) const;
    // The promise registered under the event's id (the next boundary's), or null.
    static std::shared_ptr<Promise> GetPromiseForEventId(const std::string& id);
    // The first active store item whose first "eventPremium" reward names the template; null if none.
    static Model::Ref<Model::StoreItemConfig> GetPremiumItem(std::string_view templateId);

    // Claims a milestone's free or premium reward; without a held state, or with a missing answer,
    // calls back with (null, null) and nothing is applied.
    void CollectEventReward(const std::string& eventId, int milestoneId, bool premiumReward,
                            std::function<void(Model::Ref<Model::EventState>, Model::RefList<Model::RewardData>)> completionCallback);
    // Buys the premium pass item with game currency or through the phone's store; the pass itself
    // arrives as an "eventPremium" reward of the answer (ActivatePremium).
    void PurchasePremiumMode(const std::string& itemId, std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)> completionCallback);
    void ActivatePremium(std::string_view templateId) override;
    // A state from a raid answer: overwrites the held state of its id (an unknown id is dropped).
    void UpdateEventState(const Model::EventState* eventState);

    // After a raid: opens the events window on its rewards tab when a milestone below the score has an
    // unclaimed reward.
    void Handle_OnReturnedFromRaid();
    void SimulateOnReturnFromRaid() { Handle_OnReturnedFromRaid(); }
    // Arms the wake-up at the nearest boundary + 10 s (nothing when one is armed for that event).
    void RegisterPromise();
    void OnPromiseComplete(const std::string& id);
    bool HasPromise() const { return m_Promise != nullptr; }

protected:
    void OnDestroy() override;

private:
    void HandleEventsAnswer(const Model::EventsResponse& answer, const std::function<void()>& completionCallback);
    void LoadAtStartUp(int attempt);
    void SubscribeRaidReturn();
    void WaitForBoardAfterTutorial();

    bool m_Ready = false;
    std::shared_ptr<Promise> m_Promise;
    ServiceReadyCallback m_ReadyCallback;
    Engine::Event<>* m_RaidReturn = nullptr;
    Engine::EventToken m_RaidReturnToken = 0;
    Engine::Event<>* m_BoardCreated = nullptr;
    Engine::EventToken m_BoardCreatedToken = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

DV_RECORD(EventService)

}  // namespace DV::ServerMediation
