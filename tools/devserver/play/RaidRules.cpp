/*
 * Supplies a fixed list of raid targets and carries a raid on one of them from offer to payout.
 * RaidCandidate describes a target, NewRaid expands it into a full raid object, and AddLoot and
 * AddRaidEventPoints build up that object while the raid runs. EndRaid expects it under "raid" in
 * the player's state, pays out its rewards, removes it and returns the summary. RaidStateAnswer
 * gives the client's view, without the members kept for the server's own bookkeeping.
 */
#include "tools/devserver/play/RaidRules.h"

#include "tools/devserver/play/LiveEvents.h"

namespace DevServer {

namespace {

json::object Profile(const char* avatar, const char* name, const char* picture, int64_t level) {
    json::object profile;
    profile["avatar"] = avatar;
    profile["title1"] = "Title1_03";
    profile["title2"] = "Title2_05";
    profile["title3"] = "Title3_07";
    profile["pictureUri"] = picture;
    profile["socialName"] = name;
    // The social face is shown only with a picture address; both built-in targets pass an empty
    // one and get false.
    profile["displaySocialData"] = std::string_view(picture).empty() ? false : true;
    profile["level"] = level;
    return profile;
}

// One guarding capo in the shape shared by gate and bank teams. RaidCandidate reads "capoId" and
// "level" back from it, so those names must stay in step.
json::object Defender(const char* capoId, int64_t level, int64_t x, int64_t y) {
    json::object position;
    position["x"] = x;
    position["y"] = y;
    json::object capo;
    capo["capoId"] = capoId;
    capo["level"] = level;
    capo["position"] = std::move(position);
    return capo;
}

std::vector<RaidTarget> MakeTargets() {
    std::vector<RaidTarget> targets;
    RaidTarget guarded;
    guarded.userId = "dv-raid-target-01";
    guarded.boardId = "board_01";
    guarded.profile = Profile("capo_05", "Nico Varga", "", 3);
    guarded.gateDefense = json::array{Defender("capo_18", 1, 0, 0), Defender("capo_02", 1, 1, 0)};
    guarded.bankGuardians = json::array{Defender("capo_16", 1, 0, 0)};
    guarded.bankScReward = 1500;
    guarded.housingLevel = 2;
    guarded.businessLevel = 1;
    targets.push_back(std::move(guarded));

    RaidTarget open;
    open.userId = "dv-raid-target-02";
    open.boardId = "board_01";
    open.profile = Profile("capo_09", "Ada Moretti", "", 2);
    open.bankScReward = 900;
    targets.push_back(std::move(open));
    return targets;
}

}  // namespace

// Built once on first use and constant from then on, so the pointers FindRaidTarget hands out stay
// valid while the program runs.
const std::vector<RaidTarget>& RaidTargets() {
    static const std::vector<RaidTarget> targets = MakeTargets();
    return targets;
}

// Null for an unknown id, which the caller must check before using the target.
const RaidTarget* FindRaidTarget(const std::string& userId) {
    for (const RaidTarget& target : RaidTargets())
        if (target.userId == userId) return &target;
    return nullptr;
}

// Lists the gate team without positions and with an attack value derived from the level, so a
// level 1 defender shows 10. Every entry must be an object, since as_object throws otherwise;
// Defender guarantees this for the built-in targets.
json::object RaidCandidate(const RaidTarget& target) {
    json::array guardians;
    for (const json::value& entry : target.gateDefense) {
        const json::object& defender = entry.as_object();
        json::object capo;
        capo["capoId"] = TextAt(defender, "capoId");
        capo["level"] = IntAt(defender, "level");
        capo["atk"] = 10 * IntAt(defender, "level");
        guardians.push_back(std::move(capo));
    }
    json::object candidate;
    candidate["userId"] = target.userId;
    candidate["level"] = 0;
    candidate["profile"] = target.profile;
    candidate["gateDefense"] = std::move(guardians);
    candidate["timeRegistered"] = "2024-05-01T08:00:00.0000000Z";
    candidate["bankScReward"] = target.bankScReward;
    candidate["bankScGachaPack"] = "";
    return candidate;
}

// The first raid tile wins; -1 means the board has none.
int64_t RaidTileIndex(const PlayConfig& config, const json::object& board) {
    const std::vector<TileKind> kinds = config.TileKinds(board);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == TileKind::Raid) return static_cast<int64_t>(i);
    return -1;
}

// Absent when the configuration does not know the target's board. The player's state is only read;
// storing the raid in it is left to the caller.
std::optional<json::object> NewRaid(const PlayConfig& config, const RaidTarget& target, const json::object& state) {
    const json::object* board = config.Board(target.boardId);
    if (!board) return std::nullopt;
    const std::vector<TileKind> kinds = config.TileKinds(*board);
    json::array housing;
    json::array businesses;
    json::array unlocked;
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Every tile of the target's board starts unlocked, whatever its kind.
        unlocked.push_back(static_cast<int64_t>(i));
        if (kinds[i] == TileKind::Housing) {
            json::object house;
            // The array's size before the push is the building's position among its own kind, not
            // its tile. Tiles Housing, Business, Housing give house indices 0 and 1 and business
            // index 0.
            house["houseIndex"] = static_cast<int64_t>(housing.size());
            house["level"] = target.housingLevel;
            house["status"] = static_cast<int>(BuildingStatus::Operational);
            house["taken"] = false;
            housing.push_back(std::move(house));
        } else if (kinds[i] == TileKind::Business) {
            json::object business;
            business["businessIndex"] = static_cast<int64_t>(businesses.size());
            business["level"] = target.businessLevel;
            business["status"] = static_cast<int>(BuildingStatus::Operational);
            business["lastAttackTurn"] = 0;
            business["taken"] = false;
            businesses.push_back(std::move(business));
        }
    }
    // The raid works on its own copies of the player's capos. Energy used in the raid therefore
    // does not touch the player's capos until EndRaid copies it back by id.
    json::array capos;
    if (const json::array* owned = FindArray(state, "capos"))
        for (const json::value& entry : *owned) {
            if (!entry.is_object()) continue;
            json::object capo;
            capo["id"] = TextAt(entry.as_object(), "id");
            capo["level"] = IntAt(entry.as_object(), "level", 1);
            capo["energy"] = IntAt(entry.as_object(), "energy");
            capo["energySpent"] = 0;
            capo["dead"] = false;
            capos.push_back(std::move(capo));
        }
    json::object bank;
    bank["level"] = 1;
    bank["filledSegments"] = 3;
    bank["brokenSegments"] = 0;
    bank["defenseTeam"] = target.bankGuardians;
    bank["lastAttackTurn"] = 0;
    bank["fillSegmentAt"] = "";
    bank["status"] = static_cast<int>(BuildingStatus::Operational);
    bank["trickster"] = target.trickster;

    json::object raid;
    raid["turn"] = 0;
    raid["raidedPlayer"] = target.userId;
    raid["boardId"] = target.boardId;
    // A board without a raid tile yields -1, which is raised to 0 so that the player starts on the
    // first tile.
    raid["playerAtTile"] = std::max<int64_t>(0, RaidTileIndex(config, *board));
    raid["housing"] = std::move(housing);
    raid["businesses"] = std::move(businesses);
    raid["targetProfile"] = target.profile;
    raid["currentSkinId"] = TextAt(*board, "defaultSkinId");
    raid["capos"] = std::move(capos);
    raid["unlockedTiles"] = std::move(unlocked);
    raid["bank"] = std::move(bank);
    raid["gateDefense"] = target.gateDefense;
    raid["gateDefeated"] = false;
    raid["bankDefeated"] = false;
    raid["lapEnded"] = false;
    raid["extraLaps"] = 0;
    raid["rewards"] = json::array();
    raid["trickstersActivated"] = 0;
    raid["tricksterThisLap"] = target.trickster > 0;
    raid["nextCombatBoost"] = nullptr;
    raid["eventId"] = "";
    raid["raidEventScoringId"] = "";
    raid["raidEventPoints"] = 0;
    // These last three members serve the server alone; RaidStateAnswer strips them, so a further
    // internal member must be erased there too.
    raid["bankScReward"] = target.bankScReward;
    raid["housesDestroyed"] = json::array();
    raid["businessesTaken"] = json::array();
    return raid;
}

// Works on a copy, so the stored raid keeps its bookkeeping members. The wallet comes from the
// player's state, as an empty object when there is none.
json::object RaidStateAnswer(const json::object& raid, const json::object& state) {
    json::object answer = raid;
    answer.erase("bankScReward");
    answer.erase("housesDestroyed");
    answer.erase("businessesTaken");
    const json::value* wallet = state.if_contains("currencies");
    answer["currencies"] = wallet ? *wallet : json::value(json::object());
    return answer;
}

// Levels below 1 count as 1: a level 3 house pays 300, and a level 0 house still pays 100.
int64_t HousingLoot(int64_t level) { return 100 * std::max<int64_t>(1, level); }
int64_t BusinessLoot(int64_t level) { return 200 * std::max<int64_t>(1, level); }

// Keeps all soft currency in a single reward entry: loot of 100 followed by loot of 200 raises one
// amount instead of listing two rewards.
void AddLoot(json::object& raid, int64_t amount) {
    json::array& rewards = ArrayAt(raid, "rewards");
    for (json::value& entry : rewards) {
        if (entry.is_object() && TextAt(entry.as_object(), "type") == "currency" && TextAt(entry.as_object(), "subType") == "sc") {
            AddClamped(entry.as_object(), "amount", amount);
            return;
        }
    }
    json::object reward;
    reward["type"] = "currency";
    reward["subType"] = "sc";
    reward["amount"] = amount;
    // A new entry goes to the front, ahead of rewards of other kinds already in the list.
    rewards.insert(rewards.begin(), std::move(reward));
}

// Copies the raid and its rewards out first, because the raid is erased from the state before the
// answer is built. Without a raid the copy is empty, so the reward list is empty too, and the
// state is still marked as out of a raid.
json::object EndRaid(json::object& state, const PlayConfig& config, bool lowerCaseCapos) {
    json::object raid = state.contains("raid") && state.at("raid").is_object() ? state.at("raid").as_object() : json::object();
    const json::array rewards = FindArray(raid, "rewards") ? *FindArray(raid, "rewards") : json::array();
    GrantRewards(state, config, rewards);
    // The raid capos' energies become the player's.
    if (const json::array* raidCapos = FindArray(raid, "capos"))
        for (json::value& owned : ArrayAt(state, "capos")) {
            if (!owned.is_object()) continue;
            // Capos are matched by id, not by position; one with no counterpart in the raid keeps
            // its energy.
            for (const json::value& used : *raidCapos)
                if (used.is_object() && TextAt(used.as_object(), "id") == TextAt(owned.as_object(), "id"))
                    Set(owned.as_object(), "energy", IntAt(used.as_object(), "energy"));
        }
    json::object result;
    result["attackerProfile"] = state.contains("profile") ? state.at("profile") : json::value(nullptr);
    result["attackerId"] = TextAt(state, "id");
    result["housesDestroyed"] = FindArray(raid, "housesDestroyed") ? json::value(*FindArray(raid, "housesDestroyed")) : json::array();
    result["businessesTaken"] = FindArray(raid, "businessesTaken") ? json::value(*FindArray(raid, "businessesTaken")) : json::array();
    result["raidedBoardId"] = TextAt(raid, "boardId");
    result["targetId"] = TextAt(raid, "raidedPlayer");
    result["bankDefeated"] = raid.contains("bankDefeated") ? raid.at("bankDefeated") : json::value(false);
    result["trickstersActivated"] = IntAt(raid, "trickstersActivated");
    Set(state, "inRaid", false);
    // Records the turn of the player's own board, not the turn counter inside the raid.
    Set(state, "lastRaidTurn", IntAt(state, "turn"));
    Set(state, "lastRaidRewards", rewards);
    state.erase("raid");

    // These snapshots are taken after the rewards and energies were applied, so the client
    // receives the resulting wallet and capos rather than those from before the payout.
    json::object end;
    end["raidResult"] = std::move(result);
    end["boardTasks"] = state.contains("boardTasks") ? state.at("boardTasks") : json::value(json::object());
    end["gameStateCurrencies"] = state.contains("currencies") ? state.at("currencies") : json::value(json::object());
    // The two spellings differ only in the case of one letter, and the caller picks the one its
    // answer needs.
    end[lowerCaseCapos ? "gameStatecapos" : "gameStateCapos"] = state.contains("capos") ? state.at("capos") : json::value(json::array());
    end["rewards"] = rewards;
    end["playerEvent"] = nullptr;
    return end;
}

// Ties the raid to the first event in list order that is active now and for which the player has
// an event state. If none fits, the raid keeps the empty ids from NewRaid and AddRaidEventPoints
// adds nothing.
void JoinLiveEvent(json::object& raid, json::object& state, const std::vector<LiveEvents::Entry>& events, SystemTime now) {
    for (const LiveEvents::Entry& entry : events) {
        const std::string id = TextAt(entry.event, "id");
        if (StatusAt(entry.event, now) != LiveEventStatus::Active || !PlayerEventState(state, id)) continue;
        raid["eventId"] = id;
        // The event's theme serves as the scoring id, which AddRaidEventPoints looks up among the
        // configured scorings.
        raid["raidEventScoringId"] = TextAt(entry.event, "theme");
        raid["raidEventPoints"] = 0;
        return;
    }
}

// `action` is the name of the scoring entry's member that holds the points for that deed. Does
// nothing when the raid has no event or no scoring entry has its id.
void AddRaidEventPoints(json::object& raid, const PlayConfig& config, std::string_view action) {
    const std::string scoringId = TextAt(raid, "raidEventScoringId");
    const json::array* scorings = config.RaidEventScorings();
    if (TextAt(raid, "eventId").empty() || scoringId.empty() || !scorings) return;
    for (const json::value& entry : *scorings) {
        if (!entry.is_object() || TextAt(entry.as_object(), "id") != scoringId) continue;
        const int64_t cap = IntAt(entry.as_object(), "singleRaidPointsCap");
        // Negative points count as 0, so a deed cannot lower the score. With a cap of 100, 90
        // points plus 20 end at 100; a cap of 0 or less means no limit.
        int64_t points = IntAt(raid, "raidEventPoints") + std::max<int64_t>(0, IntAt(entry.as_object(), action));
        if (cap > 0) points = std::min(points, cap);
        raid["raidEventPoints"] = points;
        return;
    }
}

}  // namespace DevServer
