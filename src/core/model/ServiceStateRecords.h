#pragma once
// The player-state records that the ads, extra-feature, live-event, daily-offer and shard-roster
// services keep beside the player state, each refreshed from its answers.

#include <cstdint>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// The player's use of one rewarded-ad placement.
struct AdControlState {
    Text adControlId;  // an AdControlIds name
    int32_t dailyAmountUsed = 0;
    Text resetDateTime;
    int32_t stock = 0;
    Text nextAvailableOn;

    void Clone(const AdControlState* source);  // all five
};
DV_RECORD(AdControlState, adControlId, dailyAmountUsed, resetDateTime, stock, nextAvailableOn)

// The player's use of one extra feature.
struct ExtraFeatureState {
    Text id;  // an ExtraFeatureTypes name
    int32_t dailyAmountUsed = 0;
    Text resetDateTime;
    int32_t stock = 0;
    Text nextAvailableOn;

    void Clone(const ExtraFeatureState* source);  // all five
};
DV_RECORD(ExtraFeatureState, id, dailyAmountUsed, resetDateTime, stock, nextAvailableOn)

// The player's state in one live event.
struct EventState {
    Text id;
    Text userId;
    bool premium = false;
    int32_t score = 0;
    int32_t bracketId = 0;
    List<int32_t> rewardsCollected;         // milestone ids claimed
    List<int32_t> premiumRewardsCollected;

    void Clone(const EventState* source);  // all; the lists into new lists, absent stays absent
};
DV_RECORD(EventState, id, userId, premium, score, bracketId, rewardsCollected, premiumRewardsCollected)

// One milestone of a reward bracket.
struct EventMilestone {
    int32_t id = 0;
    int32_t score = 0;
    RefList<RewardData> rewards;
    RefList<RewardData> premiumRewards;
};
DV_RECORD(EventMilestone, id, score, rewards, premiumRewards)

// The milestones of a range of player levels; an event's brackets are picked by the player's bracket id - 1.
struct RewardBracket {
    int32_t id = 0;
    List<int32_t> levelRange;
    RefList<EventMilestone> milestones;
};
DV_RECORD(RewardBracket, id, levelRange, milestones)

// One live event.
struct EventStatus {
    Text id;
    int32_t season = 0;
    Text template_;  // JSON "template"
    Text theme;
    Text startDate;
    Text endDate;
    Text status;  // an EventsStatus name
    RefList<RewardBracket> rewardBrackets;
};
DV_RECORD(EventStatus, id, season, template_, theme, startDate, endDate, status, rewardBrackets)
DV_JSON_RULES(EventStatus, DV_MEMBER(template_).Name("template"))

// An ended event with rewards still due.
struct LateRewardsData : EventStatus {
    RefList<RewardData> lateRewards;
};
DV_RECORD_DERIVED(LateRewardsData, (EventStatus), lateRewards)

// One daily capo-shard offer as the player sees it.
struct DailyOfferData {
    int32_t order = 0;
    Text capoId;
    int32_t amount = 0;
    bool purchased = false;

    void Clone(const DailyOfferData* source);  // all four
};
DV_RECORD(DailyOfferData, order, capoId, amount, purchased)

// The daily offers of the player.
struct DailyOfferState {
    Text serverTime;
    Text resetDateTime;
    RefList<DailyOfferData> offers;

    void Clone(const DailyOfferState* source);  // both texts and new offer copies
};
DV_RECORD(DailyOfferState, serverTime, resetDateTime, offers)

// One capo of the shard roster.
struct RosterCapoState {
    Text CapoID;
    int32_t Cost = 0;
    int32_t TimesPurchased = 0;

    void Clone(const RosterCapoState* source);  // all three
};
DV_RECORD(RosterCapoState, CapoID, Cost, TimesPurchased)
DV_JSON_RULES(RosterCapoState, DV_MEMBER(CapoID).Name("capoId"), DV_MEMBER(Cost).Name("cost"), DV_MEMBER(TimesPurchased).Name("purchasedAmount"))

// The shard roster of the player.
struct ShardRosterState {
    Text nextUpdate;
    Text serverTime;
    int32_t rotation = 0;
    RefList<RosterCapoState> capos;
};
DV_RECORD(ShardRosterState, nextUpdate, serverTime, rotation, capos)

}  // namespace DV::Model
