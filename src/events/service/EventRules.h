#pragma once
// The live events' pure rules: which event an answer reports as expired, which boundary the next
// wake-up waits for, the player's ladder, the progress bar's segment, a reward cell's status, the
// rules pop-up's missions and the results pop-up's reward strip.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/model/Answers.h"
#include "src/core/model/DateText.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/configs/EventConfigs.h"

namespace DV::Events {

// A status text as an EventsStatus; a text that is no name counts as active.
Model::EventsStatus StatusOf(const Model::EventStatus& event);
// The first event of the list with that status; null when none.
const Model::EventStatus* FirstWithStatus(const Model::RefList<Model::EventStatus>& events, Model::EventsStatus status);
const Model::EventStatus* FindEvent(const Model::RefList<Model::EventStatus>& events, std::string_view id);
Model::EventState* FindState(const Model::RefList<Model::EventState>& states, std::string_view id);

// The id the answer reports as expired against the lists still held: the first late-reward entry's,
// else the held active event's when the answer no longer lists it; none otherwise.
std::optional<std::string> ExpiredEventId(const Model::RefList<Model::EventStatus>& held, const Model::EventsResponse& answer);

// The next boundary to wake up at: an active event's end or a scheduled one's start, the nearest one
// strictly after `origin` (the first listed on a tie). None when no event has one.
struct Boundary {
    std::string eventId;
    std::string date;  // the boundary's own text
};
std::optional<Boundary> NextBoundary(const Model::RefList<Model::EventStatus>& events, Model::DateTime origin);

// The milestones of the state's bracket (bracket ids count from 1); null when the bracket id is out
// of range or the event has no such bracket.
const Model::RefList<Model::EventMilestone>* MilestonesFor(const Model::EventStatus& event, const Model::EventState& state);

// The progress bar between the last milestone reached and the next one.
struct Progress {
    int total = 0;
    int progress = 0;
};
Progress CalculateProgress(int currentScore, const std::vector<const Model::EventMilestone*>& milestones);

// A reward cell's status.
enum class ItemStatus { Locked = 0, Disable = 1, Enable = 2, Claimed = 3 };
ItemStatus GetRewardStatus(const Model::EventMilestone& milestone, const Model::EventState& state, bool premium);

// The first milestone below the player's score with an unclaimed reward (the premium one only with the
// pass); null when none.
const Model::EventMilestone* FirstUnclaimedBelowScore(const Model::RefList<Model::EventMilestone>& milestones,
                                                      const Model::EventState& state);

// The ways of earning event points, shown by the rules pop-up.
enum class MissionType { RobBank = 0, WinGateBattle = 1, RollTheDice = 2, StartVendetta = 3, BurnBuilding = 4, GoToRaid = 5, KillEnemyCapos = 6 };
std::string_view MissionName(MissionType type);
struct Mission {
    MissionType type;
    int points = 0;
};
// The missions worth points, highest first (equal points keep their order), at most `count`.
std::vector<Mission> TopMissions(const Model::RaidEventScoringConfig& scoring, size_t count);

// The rewards the results pop-up's strip shows: currencies, shards and dice, in order,
// at most `maxItems`; other kinds are skipped and do not count.
std::vector<const Model::RewardData*> ShowcaseRewards(const Model::RefList<Model::RewardData>& rewards, size_t maxItems);

}  // namespace DV::Events
