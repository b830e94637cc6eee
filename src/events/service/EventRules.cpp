/*
 * Lookups and calculations over event data: which event is running or has expired, when the next
 * change is due, how far a score has got and which rewards and missions to present. The functions
 * keep no state of their own. Returned pointers lead into the caller's lists and last only as long
 * as the entries there. StatusOf is the common reading of an event's status, on which expiry and
 * the next boundary both rest.
 */
#include "src/events/service/EventRules.h"

#include <algorithm>

#include "src/core/rules/FormulaService.h"

namespace DV::Events {

using Model::EventsStatus;

// A missing or unknown status text counts as active, so NextBoundary uses such an event's end
// date.
EventsStatus StatusOf(const Model::EventStatus& event) {
    return Model::ParseEnum<EventsStatus>(Model::TextOrEmpty(event.status)).value_or(EventsStatus::active);
}

const Model::EventStatus* FirstWithStatus(const Model::RefList<Model::EventStatus>& events, EventsStatus status) {
    if (!events) return nullptr;
    for (const auto& event : *events)
        if (event && StatusOf(*event) == status) return event.get();
    return nullptr;
}

const Model::EventStatus* FindEvent(const Model::RefList<Model::EventStatus>& events, std::string_view id) {
    if (!events) return nullptr;
    for (const auto& event : *events)
        if (event && Model::TextEquals(event->id, id)) return event.get();
    return nullptr;
}

Model::EventState* FindState(const Model::RefList<Model::EventState>& states, std::string_view id) {
    if (!states) return nullptr;
    for (const auto& state : *states)
        if (state && Model::TextEquals(state->id, id)) return state.get();
    return nullptr;
}

// Late rewards in the answer win, even when nothing is held. Otherwise the first held active event
// has expired if the answer no longer lists it: holding active "a" while the answer lists only "b"
// gives "a". A null list in the answer counts as not listing it.
std::optional<std::string> ExpiredEventId(const Model::RefList<Model::EventStatus>& held, const Model::EventsResponse& answer) {
    if (answer.eventsWithLateRewards && !answer.eventsWithLateRewards->empty()) {
        const auto& first = answer.eventsWithLateRewards->front();
        // A null first entry still gives a value rather than nullopt, so it is reported as an
        // expiry.
        return first ? std::string(Model::TextOrEmpty(first->id)) : std::string();
    }
    if (!held || held->empty()) return std::nullopt;
    const Model::EventStatus* active = FirstWithStatus(held, EventsStatus::active);
    if (!active) return std::nullopt;
    const std::string id(Model::TextOrEmpty(active->id));
    if (FindEvent(answer.events, id)) return std::nullopt;
    return id;
}

// Finds the nearest coming change: the end of an active event or the start of one that is neither
// active nor done. If an active event ends in 300 s and another starts in 120 s, the second is
// returned with its start date.
std::optional<Boundary> NextBoundary(const Model::RefList<Model::EventStatus>& events, Model::DateTime origin) {
    if (!events) return std::nullopt;
    std::optional<Boundary> best;
    double bestSeconds = 0;
    for (const auto& event : *events) {
        if (!event) continue;
        const EventsStatus status = StatusOf(*event);
        if (status == EventsStatus::done) continue;
        const Model::Text& date = status == EventsStatus::active ? event->endDate : event->startDate;
        const auto seconds = ServerMediation::FormulaService::TimeDifferenceInSeconds(origin, Model::TextOrEmpty(date));
        // Skips dates that give no difference and those already reached, so a passed boundary is
        // not returned again.
        if (!seconds || *seconds <= 0) continue;
        // The strict comparison keeps the earlier list entry when two boundaries fall at the same
        // time.
        if (!best || *seconds < bestSeconds) {
            best = Boundary{std::string(Model::TextOrEmpty(event->id)), std::string(Model::TextOrEmpty(date))};
            bestSeconds = *seconds;
        }
    }
    return best;
}

const Model::RefList<Model::EventMilestone>* MilestonesFor(const Model::EventStatus& event, const Model::EventState& state) {
    // bracketId counts from 1: 1 reads index 0, and 0 or a number above the list size gives null.
    // The check must come before the cast and subtraction below.
    if (!event.rewardBrackets || state.bracketId < 1 || state.bracketId > static_cast<int32_t>(event.rewardBrackets->size()))
        return nullptr;
    const auto& bracket = (*event.rewardBrackets)[static_cast<size_t>(state.bracketId - 1)];
    // The list pointed to may itself be null, so a caller has to test both the pointer and the
    // list.
    return bracket ? &bracket->milestones : nullptr;
}

// Returns the size of the current segment, then the points gained within it; milestones must be in
// ascending score order. With milestones at 10, 30 and 60, a score of 35 lies between 30 and 60
// and gives {30, 5}, while 5 gives {10, 5}. From the last milestone on the whole score is
// reported, so 75 gives {60, 75}.
Progress CalculateProgress(int currentScore, const std::vector<const Model::EventMilestone*>& milestones) {
    if (milestones.empty()) return {0, 0};
    const int last = milestones.back() ? milestones.back()->score : 0;
    if (currentScore >= last) return {last, currentScore};
    // For scores of 0 and up, the check above leaves the last milestone over the score, so the
    // scan stops inside the list.
    size_t next = 0;
    while (next < milestones.size() && !(milestones[next] && milestones[next]->score > currentScore)) ++next;
    const int base = next == 0 || !milestones[next - 1] ? 0 : milestones[next - 1]->score;
    const int segment = milestones[next]->score - base;
    return {segment > 0 ? segment : last, currentScore - base};
}

namespace {

bool Holds(const Model::List<int32_t>& list, int32_t id) {
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

}  // namespace

// The order of the checks decides the answer: a premium reward without premium is Disable whatever
// the score or claims. Reaching the milestone's score exactly is enough to unlock it.
ItemStatus GetRewardStatus(const Model::EventMilestone& milestone, const Model::EventState& state, bool premium) {
    if (premium && !state.premium) return ItemStatus::Disable;
    if (state.score < milestone.score) return ItemStatus::Locked;
    // Free and premium claims are kept in separate lists under the same milestone id, so claiming
    // one leaves the other open.
    if (Holds(premium ? state.premiumRewardsCollected : state.rewardsCollected, milestone.id)) return ItemStatus::Claimed;
    return ItemStatus::Enable;
}

const Model::EventMilestone* FirstUnclaimedBelowScore(const Model::RefList<Model::EventMilestone>& milestones,
                                                      const Model::EventState& state) {
    if (!milestones) return nullptr;
    for (const auto& milestone : *milestones) {
        // Strictly below: at a score of 50, a milestone at 50 is passed over and one at 49 is
        // considered.
        if (!milestone || milestone->score >= state.score) continue;
        if (!Holds(state.rewardsCollected, milestone->id)) return milestone.get();
        // Premium claims matter only to a premium player; for others a collected free reward
        // settles the milestone.
        if (state.premium && !Holds(state.premiumRewardsCollected, milestone->id)) return milestone.get();
    }
    return nullptr;
}

std::string_view MissionName(MissionType type) {
    switch (type) {
        case MissionType::RobBank: return "RobBank";
        case MissionType::WinGateBattle: return "WinGateBattle";
        case MissionType::RollTheDice: return "RollTheDice";
        case MissionType::StartVendetta: return "StartVendetta";
        case MissionType::BurnBuilding: return "BurnBuilding";
        case MissionType::GoToRaid: return "GoToRaid";
        case MissionType::KillEnemyCapos: return "KillEnemyCapos";
    }
    return "";
}

// Missions worth no points are dropped and the rest sorted from high to low, so fewer than count
// may come back. With winBank 5, rollDice 5, killCapos 9 and the others 0, a count of 2 gives
// KillEnemyCapos, then RobBank.
std::vector<Mission> TopMissions(const Model::RaidEventScoringConfig& scoring, size_t count) {
    const Mission all[] = {{MissionType::RobBank, scoring.winBank},          {MissionType::WinGateBattle, scoring.winGate},
                           {MissionType::RollTheDice, scoring.rollDice},     {MissionType::StartVendetta, scoring.startVendeta},
                           {MissionType::BurnBuilding, scoring.takeBuilding}, {MissionType::KillEnemyCapos, scoring.killCapos}};
    std::vector<Mission> kept;
    for (const Mission& mission : all)
        if (mission.points > 0) kept.push_back(mission);
    // The stable sort keeps missions with equal points in the table's order, so the choice at the
    // cut does not vary.
    std::stable_sort(kept.begin(), kept.end(), [](const Mission& a, const Mission& b) { return a.points > b.points; });
    if (kept.size() > count) kept.resize(count);
    return kept;
}

std::vector<const Model::RewardData*> ShowcaseRewards(const Model::RefList<Model::RewardData>& rewards, size_t maxItems) {
    std::vector<const Model::RewardData*> shown;
    if (!rewards) return shown;
    for (const auto& reward : *rewards) {
        // The limit counts rewards kept, not entries read, so null entries and other types take up
        // no place.
        if (shown.size() >= maxItems) break;
        if (!reward) continue;
        const auto type = Model::ParseEnum<Model::RewardTypeIds>(Model::TextOrEmpty(reward->Type));
        // A type text that cannot be parsed matches none of the three and is left out.
        if (type == Model::RewardTypeIds::currency || type == Model::RewardTypeIds::shard || type == Model::RewardTypeIds::dice)
            shown.push_back(reward.get());
    }
    return shown;
}

}  // namespace DV::Events
