/*
 * Holds the running events in a list guarded by a mutex, and applies their rules to the player's
 * JSON state. LoadFile passes each entry to Start, which turns relative times into dates, splits
 * off the player's starting values and stores the rest. Readers work on a Snapshot copy, and
 * StatusAt derives an event's status from its dates on each call, so no status has to be updated
 * as time passes. The functions outside the class take no lock; they work on the state and events
 * handed to them.
 */
#include "tools/devserver/play/LiveEvents.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <boost/json/parse.hpp>

namespace DevServer {

namespace {

// Fills the dates of an entry given in minutes from `origin`; false when a date is missing or unreadable.
bool SettleDates(json::object& event, SystemTime origin, std::string* error) {
    using std::chrono::minutes;
    // With an origin of 12:00, a start in 10 minutes and a length of 60 give 12:10 to 13:10. These
    // dates replace any the entry already had, and the relative fields are then dropped.
    const auto starts = event.find("startsInMinutes");
    if (starts != event.end()) {
        const auto offset = ToInt(starts->value());
        const auto length = event.contains("lastsMinutes") ? ToInt(event.at("lastsMinutes")) : std::nullopt;
        // One relative field is not enough: a start without a readable length refuses the entry.
        if (!offset || !length) {
            if (error) *error = "the event " + TextAt(event, "id") + " needs whole startsInMinutes and lastsMinutes";
            return false;
        }
        const SystemTime start = origin + minutes(*offset);
        Set(event, "startDate", json::string(FormatDate(start)));
        Set(event, "endDate", json::string(FormatDate(start + minutes(*length))));
        event.erase("startsInMinutes");
        event.erase("lastsMinutes");
    }
    // Checks both forms of entry, since one without startsInMinutes arrives here with its dates
    // untested.
    if (!ParseDate(TextAt(event, "startDate")) || !ParseDate(TextAt(event, "endDate"))) {
        if (error) *error = "the event " + TextAt(event, "id") + " has no readable startDate and endDate";
        return false;
    }
    return true;
}

int64_t CapoEnergyAtLevelOne(const PlayConfig& config) {
    return TableAt(config.Game(), "capoEnergyCaps", 0, 4);
}

bool Contains(const json::array* list, int64_t value) {
    if (!list) return false;
    // An entry that is no whole number gives an empty optional, which equals no value and is
    // passed over.
    for (const auto& entry : *list)
        if (ToInt(entry) == value) return true;
    return false;
}

}  // namespace

bool LiveEvents::Start(json::object event, SystemTime origin, std::string* error) {
    const std::string id = TextAt(event, "id");
    if (id.empty()) {
        if (error) *error = "an event needs an id";
        return false;
    }
    // Runs on this call's own copy and before the lock, so a refused event leaves the stored list
    // untouched.
    if (!SettleDates(event, origin, error)) return false;
    Entry entry;
    entry.playerScore = IntAt(event, "playerScore");
    const auto premium = event.find("premium");
    // Only a JSON true counts; a number or a text leaves the pass off.
    entry.premium = premium != event.end() && premium->value().is_bool() && premium->value().as_bool();
    // The starting values now live in Entry, so the stored event no longer carries them.
    event.erase("playerScore");
    event.erase("premium");
    if (!event.contains("season")) event["season"] = 1;
    if (!event.contains("status")) event["status"] = "";
    entry.event = std::move(event);
    std::lock_guard lock(m_Mutex);
    for (auto& kept : m_Entries) {
        if (TextAt(kept.event, "id") == id) {
            // Replacing keeps the event's place in the list but takes the new starting score and
            // pass.
            kept = std::move(entry);
            return true;
        }
    }
    m_Entries.push_back(std::move(entry));
    return true;
}

bool LiveEvents::LoadFile(const std::string& file, SystemTime origin, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the events file " + file;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    boost::system::error_code failure;
    // With an error code, malformed text is reported through failure instead of an exception.
    json::value root = json::parse(text.str(), failure);
    const json::array* events = !failure && root.is_object() ? FindArray(root.as_object(), "events") : nullptr;
    if (!events) {
        if (error) *error = "the events file " + file + " is no object with an \"events\" list";
        return false;
    }
    for (const auto& entry : *events) {
        if (!entry.is_object()) continue;
        std::string why;
        // Start takes the mutex itself, so it must not be held here. Loading stops at the first
        // bad entry, and the events added before it stay.
        if (!Start(entry.as_object(), origin, &why)) {
            if (error) *error = file + ": " + why;
            return false;
        }
    }
    return true;
}

std::vector<LiveEvents::Entry> LiveEvents::Snapshot() const {
    std::lock_guard lock(m_Mutex);
    // The copy is made before the lock is released, so callers can walk it while Start changes the
    // list.
    return m_Entries;
}

LiveEventStatus StatusAt(const json::object& event, SystemTime now) {
    const auto start = ParseDate(TextAt(event, "startDate"));
    const auto end = ParseDate(TextAt(event, "endDate"));
    // The start belongs to the event and the end does not: for 12:00 to 13:00, 12:00 is active and
    // 13:00 is done. An unreadable start counts as passed, an unreadable end as over.
    if (start && now < *start) return LiveEventStatus::Scheduled;
    if (end && now < *end) return LiveEventStatus::Active;
    return LiveEventStatus::Done;
}

std::string_view StatusName(LiveEventStatus status) {
    switch (status) {
        case LiveEventStatus::Scheduled: return "scheduled";
        case LiveEventStatus::Active: return "active";
        case LiveEventStatus::Done: break;
    }
    return "done";
}

json::array BracketsOf(const json::object& event, const PlayConfig& config) {
    // The event's own brackets win over the configuration. The result is a copy, which the caller
    // must keep alive while using a pointer that MilestonesOf returns into it.
    if (const json::array* own = FindArray(event, "rewardBrackets")) return *own;
    if (const json::array* scorings = config.RaidEventScorings()) {
        const std::string theme = TextAt(event, "theme");
        for (const auto& entry : *scorings) {
            if (!entry.is_object() || TextAt(entry.as_object(), "id") != theme) continue;
            // A matching scoring without brackets does not end the search; a later one with the
            // same id may still supply them.
            if (const json::array* brackets = FindArray(entry.as_object(), "rewardBrackets")) return *brackets;
        }
    }
    return {};
}

const json::array* MilestonesOf(const json::array& brackets, int64_t bracketId) {
    // Checked before the cast to an unsigned index. With three brackets, ids 1 to 3 map to indexes
    // 0 to 2, while 0 and 4 give null.
    if (bracketId < 1 || bracketId > static_cast<int64_t>(brackets.size())) return nullptr;
    const json::value& bracket = brackets[static_cast<size_t>(bracketId - 1)];
    return bracket.is_object() ? FindArray(bracket.as_object(), "milestones") : nullptr;
}

json::object* PlayerEventState(json::object& state, std::string_view eventId) {
    // The returned pointer leads into state itself, so writes through it stick, but adding to
    // playerEvents can make it invalid.
    for (auto& entry : ArrayAt(state, "playerEvents"))
        if (entry.is_object() && TextAt(entry.as_object(), "id") == eventId) return &entry.as_object();
    return nullptr;
}

void GrantRewards(json::object& state, const PlayConfig& config, const json::array& rewards) {
    for (const auto& entry : rewards) {
        if (!entry.is_object()) continue;
        const json::object& reward = entry.as_object();
        // The cast drops any fraction: 2.9 grants 2.
        const auto amount = static_cast<int64_t>(DoubleAt(reward, "amount"));
        const std::string type = TextAt(reward, "type");
        const std::string subType = TextAt(reward, "subType");
        if (type == "currency" && (subType == "sc" || subType == "hc")) AddClamped(ObjectAt(state, "currencies"), subType, amount);
        else if (type == "dice") AddClamped(state, "diceAmount", amount);
        else if (type == "shard" && !subType.empty()) {
            json::array& capos = ArrayAt(state, "capos");
            json::object* capo = nullptr;
            for (auto& owned : capos)
                if (owned.is_object() && TextAt(owned.as_object(), "id") == subType) capo = &owned.as_object();
            if (!capo) {
                json::object fresh;
                fresh["id"] = json::string(subType);
                fresh["level"] = 1;
                fresh["energy"] = CapoEnergyAtLevelOne(config);
                fresh["nextEnergyChargeAt"] = "";
                fresh["shards"] = 0;
                // The pointer is taken after push_back, since growing the array can move its
                // elements.
                capos.push_back(std::move(fresh));
                capo = &capos.back().as_object();
            }
            // Shared by owned and new capos: 5 shards for an unowned one leave it at level 1 with
            // 5 shards, and a second reward for it in the same list adds to that record.
            Set(*capo, "shards", IntAt(*capo, "shards") + amount);
        }
    }
}

bool ActivateEventPremium(json::object& state, const std::vector<LiveEvents::Entry>& events, std::string_view templateId,
                          SystemTime now) {
    for (const auto& entry : events) {
        if (TextAt(entry.event, "template") != templateId || StatusAt(entry.event, now) != LiveEventStatus::Active) continue;
        // An active event the player has no state in is passed over, and the search goes on. Only
        // the first event that fits gets the pass.
        if (json::object* player = PlayerEventState(state, TextAt(entry.event, "id"))) {
            Set(*player, "premium", true);
            return true;
        }
    }
    return false;
}

// Used by the claim route (Events.cpp): whether a milestone id is among the collected ones.
bool MilestoneCollected(const json::object& playerEvent, bool premium, int64_t milestoneId) {
    // Free and premium claims are kept in separate lists, so collecting one reward of a milestone
    // leaves the other open. A missing list means nothing was collected.
    return Contains(FindArray(playerEvent, premium ? "premiumRewardsCollected" : "rewardsCollected"), milestoneId);
}

}  // namespace DevServer
