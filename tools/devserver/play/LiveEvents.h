#pragma once
// The live events the stand-in server runs, and the rules of the player's progress in them.
//
// An event is {id, season, template, theme, startDate, endDate, rewardBrackets}; its status follows
// the server's clock: "scheduled" before its start, "active" until its end, "done" after. Events come
// from a data file read at start and from the test control Start. A file entry may give its dates as
// minutes from the server's start ("startsInMinutes", "lastsMinutes") instead of dates, its brackets
// may be left out (the brackets of the raid event scoring configuration named by its theme are taken),
// and "playerScore" and "premium" set the state the player starts the event with.
//
// The player's states live in the game state's "playerEvents" ({id, userId, premium, score, bracketId,
// rewardsCollected, premiumRewardsCollected}); "eventsClosed" lists the ended events whose late
// rewards were delivered. Thread-safe.

#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayJson.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DevServer {

enum class LiveEventStatus { Scheduled, Active, Done };

class LiveEvents {
public:
    // Reads {"events": [...]} from a file; relative times count from `origin`. False with *error set
    // when the file is unreadable or an entry has no id or no readable dates.
    bool LoadFile(const std::string& file, SystemTime origin, std::string* error);
    // Adds an event (or replaces the one with its id); relative times count from `origin`. False with
    // *error set as for a file entry.
    bool Start(json::object event, SystemTime origin, std::string* error = nullptr);
    // The events and the player's starting values, in the order they were added.
    struct Entry {
        json::object event;
        int64_t playerScore = 0;
        bool premium = false;
    };
    std::vector<Entry> Snapshot() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};

LiveEventStatus StatusAt(const json::object& event, SystemTime now);
std::string_view StatusName(LiveEventStatus status);

// The event's brackets, or those of the scoring configuration its theme names.
json::array BracketsOf(const json::object& event, const PlayConfig& config);
// The milestones of the bracket `bracketId` (counted from 1); null when out of range.
const json::array* MilestonesOf(const json::array& brackets, int64_t bracketId);

// The player's state in an event, or null.
json::object* PlayerEventState(json::object& state, std::string_view eventId);

// Grants rewards to the player: currencies, dice and capo shards (an unowned capo joins at level 1).
// Other kinds are only answered.
void GrantRewards(json::object& state, const PlayConfig& config, const json::array& rewards);

// Whether the milestone's free (or premium) reward is among the player's collected ones.
bool MilestoneCollected(const json::object& playerEvent, bool premium, int64_t milestoneId);

// A premium pass of the template: the player's state in the active event of that template gets the
// pass. False when the player has no state in such an event.
bool ActivateEventPremium(json::object& state, const std::vector<LiveEvents::Entry>& events, std::string_view templateId,
                          SystemTime now);

}  // namespace DevServer
