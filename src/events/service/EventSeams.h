#pragma once
// What the live events need of subsystems that plug in later: the store's purchases of the premium
// pass, the raid board's return, the events window opened on its rewards tab, and the analytics
// reports of an event's start and end. Each plugged
// neighbour must outlive its plugging (null unplugs). Main thread only.

#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "src/core/model/Answers.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/configs/EventConfigs.h"

namespace DV::Events {

using PurchaseCallback = std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)>;

// The store service: game-currency and phone-store purchases of a store item. Each calls back with the
// applied answer, or null when the purchase did not happen.
class IPremiumStore {
public:
    virtual ~IPremiumStore() = default;
    // The virtual-purchase action id carried by the next purchase.
    virtual void SetCurrentAnalyticsKey(const std::string& key) = 0;
    virtual void PurchaseInternal(const std::string& itemId, PurchaseCallback done) = 0;
    virtual void PurchaseIAP(const std::string& itemId, PurchaseCallback done) = 0;
};

// The menu bar's events button pressed, then the rewards tab selected.
class IEventsRewardsOpener {
public:
    virtual ~IEventsRewardsOpener() = default;
    virtual void OpenRewardsTab() = 0;
};

// The analytics reports: an event's start (once per event id, the facade remembers it), its end,
// with the player's state in it and the raid event scoring of its theme (either may be absent), and
// the rewards of a claimed milestone as a virtual purchase of an in-game action.
class IEventsAnalytics {
public:
    virtual ~IEventsAnalytics() = default;
    virtual void Event_EventStarted(const std::string& eventId) = 0;
    virtual void Event_EventFinished(const Model::EventState* state, const Model::RaidEventScoringConfig* scoring) = 0;
    virtual void CreateAndSend_VPGameAction(const std::string& actionId, const Model::RefList<Model::RewardData>& rewards) = 0;
};

struct EventNeighbourSet {
    IPremiumStore* store = nullptr;  // absent: the facade's game-currency purchase, and no phone store
    IEventsRewardsOpener* rewardsOpener = nullptr;
    IEventsAnalytics* analytics = nullptr;  // absent: nothing reported
    // The raid board's return to the player's board; the service listens while it is plugged.
    Engine::Event<>* returnedFromRaid = nullptr;
};

EventNeighbourSet& EventNeighbours();

}  // namespace DV::Events
