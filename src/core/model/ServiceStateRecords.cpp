/*
 * Copies service records into existing objects, so whoever holds a pointer to the target sees the
 * new values without fetching it again. A null source is logged through ReportAbsent and leaves
 * the target as it was. Records that hold lists get their own lists, so changing the copy leaves
 * the source alone.
 */
#include "src/core/model/ServiceStateRecords.h"

namespace DV::Model {

namespace {

// The daily-use counters that an ad placement and an extra feature both keep.
template <class Usage>
void CopyDailyUse(Usage& target, const Usage& source) {
    target.dailyAmountUsed = source.dailyAmountUsed;
    target.resetDateTime = source.resetDateTime;
    target.stock = source.stock;
    target.nextAvailableOn = source.nextAvailableOn;
}

}  // namespace

void AdControlState::Clone(const AdControlState* source) {
    if (!source) return ReportAbsent("AdControlState.Clone");
    adControlId = source->adControlId;
    // The ad and extra-feature records name their id differently, so the id is copied outside the
    // shared helper, which handles just the four counters they have in common.
    CopyDailyUse(*this, *source);
}

void ExtraFeatureState::Clone(const ExtraFeatureState* source) {
    if (!source) return ReportAbsent("ExtraFeatureState.Clone");
    id = source->id;
    CopyDailyUse(*this, *source);
}

void EventState::Clone(const EventState* source) {
    if (!source) return ReportAbsent("EventState.Clone");
    id = source->id;
    userId = source->userId;
    premium = source->premium;
    score = source->score;
    bracketId = source->bracketId;
    // Assignment replaces the whole list; milestones claimed in the target but missing from the
    // source are dropped, not merged.
    rewardsCollected = source->rewardsCollected;
    premiumRewardsCollected = source->premiumRewardsCollected;
}

void DailyOfferData::Clone(const DailyOfferData* source) {
    if (!source) return ReportAbsent("DailyOfferData.Clone");
    order = source->order;
    capoId = source->capoId;
    amount = source->amount;
    purchased = source->purchased;
}

void DailyOfferState::Clone(const DailyOfferState* source) {
    if (!source) return ReportAbsent("DailyOfferState.Clone");
    serverTime = source->serverTime;
    resetDateTime = source->resetDateTime;
    // A plain list assignment would share the offer objects, and marking one as purchased would
    // then show in both states.
    offers = CloneRefList(source->offers);
}

void RosterCapoState::Clone(const RosterCapoState* source) {
    if (!source) return ReportAbsent("RosterCapoState.Clone");
    CapoID = source->CapoID;
    Cost = source->Cost;
    TimesPurchased = source->TimesPurchased;
}

}  // namespace DV::Model
