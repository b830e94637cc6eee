// The live events: GET the player's events and POST the claim of a milestone's reward (LiveEvents.h
// has the events and their rules).
//
// The list holds the scheduled and active events with their status by the server's clock, and the
// player's states in the active ones (a state is made on the first list of an active event, in the
// bracket whose level range holds the player's board number). On the first list after an event the
// player took part in has ended, the event comes once under "eventsWithLateRewards" with the rewards
// of every reached milestone still unclaimed (premium ones only with the pass); the server grants
// them then, and they count as collected.
//
// A claim {eventId, premium, level} needs an active event, the player's state in it, the milestone
// `level` of the player's bracket with a score the player has reached, a reward not yet collected,
// and for a premium claim the pass; the milestone's rewards are granted.
#include "tools/devserver/play/LiveEvents.h"
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

namespace {

constexpr int64_t NoSuchEvent = 42290;       // no active event of that id, or no state of the player in it
constexpr int64_t NoSuchMilestone = 42291;   // the player's bracket has no milestone of that id
constexpr int64_t NotReached = 42292;        // the player's score is below the milestone's
constexpr int64_t AlreadyCollected = 42293;  // the reward was collected before
constexpr int64_t NoPremiumPass = 42294;     // a premium claim without the pass

// The bracket whose level range holds the player's board number (its position in the sequence + 1).
int64_t BracketFor(const json::array& brackets, const PlayTurn& turn) {
    const int64_t level = turn.config.BoardPosition(TextAt(turn.state, "boardId")) + 1;
    for (size_t i = 0; i < brackets.size(); ++i) {
        if (!brackets[i].is_object()) continue;
        const json::object& bracket = brackets[i].as_object();
        if (TableSize(bracket, "levelRange") >= 2 && TableAt(bracket, "levelRange", 0, 0) <= level &&
            level <= TableAt(bracket, "levelRange", 1, 0))
            return static_cast<int64_t>(i) + 1;
    }
    return 1;
}

json::object NewPlayerEvent(const LiveEvents::Entry& entry, const json::array& brackets, const PlayTurn& turn,
                            const std::string& userId) {
    json::object state;
    state["id"] = json::string(TextAt(entry.event, "id"));
    state["userId"] = json::string(userId);
    state["premium"] = entry.premium;
    state["score"] = entry.playerScore;
    state["bracketId"] = BracketFor(brackets, turn);
    state["rewardsCollected"] = json::array();
    state["premiumRewardsCollected"] = json::array();
    return state;
}

// The rewards of the reached milestones not collected yet, which are marked collected.
json::array TakeLateRewards(json::object& playerEvent, const json::array& brackets) {
    json::array late;
    const json::array* milestones = MilestonesOf(brackets, IntAt(playerEvent, "bracketId"));
    if (!milestones) return late;
    const int64_t score = IntAt(playerEvent, "score");
    const json::value premium = playerEvent.contains("premium") ? playerEvent.at("premium") : json::value(false);
    const bool hasPass = premium.is_bool() && premium.as_bool();
    for (const auto& entry : *milestones) {
        if (!entry.is_object()) continue;
        const json::object& milestone = entry.as_object();
        const int64_t id = IntAt(milestone, "id");
        if (IntAt(milestone, "score") > score) continue;
        for (const bool isPremium : {false, true}) {
            if (isPremium && !hasPass) continue;
            if (MilestoneCollected(playerEvent, isPremium, id)) continue;
            if (const json::array* rewards = FindArray(milestone, isPremium ? "premiumRewards" : "rewards"))
                for (const auto& reward : *rewards) late.push_back(reward);
            ArrayAt(playerEvent, isPremium ? "premiumRewardsCollected" : "rewardsCollected").push_back(id);
        }
    }
    return late;
}

bool Closed(const json::object& state, std::string_view eventId) {
    if (const json::array* closed = FindArray(state, "eventsClosed"))
        for (const auto& id : *closed)
            if (id.is_string() && id.as_string() == eventId) return true;
    return false;
}

json::value BoardTasks(const json::object& state) {
    return state.contains("boardTasks") ? state.at("boardTasks") : json::value(nullptr);
}

}  // namespace

void RegisterEvents(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/events", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto entries = env.events ? env.events->Snapshot() : std::vector<LiveEvents::Entry>{};
        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::array events, playerEvents, late;
            for (const auto& entry : entries) {
                const std::string id = TextAt(entry.event, "id");
                const LiveEventStatus status = StatusAt(entry.event, turn.now);
                const json::array brackets = BracketsOf(entry.event, turn.config);
                json::object listed = entry.event;
                Set(listed, "status", json::string(StatusName(status)));
                Set(listed, "rewardBrackets", brackets);
                if (status == LiveEventStatus::Done) {
                    json::object* player = PlayerEventState(turn.state, id);
                    if (!player || Closed(turn.state, id)) continue;
                    json::array rewards = TakeLateRewards(*player, brackets);
                    GrantRewards(turn.state, turn.config, rewards);
                    ArrayAt(turn.state, "eventsClosed").push_back(json::string(id));
                    Set(listed, "lateRewards", std::move(rewards));
                    late.push_back(std::move(listed));
                    continue;
                }
                if (status == LiveEventStatus::Active) {
                    if (!PlayerEventState(turn.state, id))
                        ArrayAt(turn.state, "playerEvents").push_back(NewPlayerEvent(entry, brackets, turn, request.userId));
                    playerEvents.push_back(*PlayerEventState(turn.state, id));
                }
                events.push_back(std::move(listed));
            }
            json::object answer;
            answer["events"] = std::move(events);
            answer["playerEvents"] = std::move(playerEvents);
            answer["eventsWithLateRewards"] = std::move(late);
            answer["serverTime"] = turn.state.at("serverTime");
            answer["boardTasks"] = BoardTasks(turn.state);
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/collect-reward", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto level = body ? BodyInt(*body, "level") : std::nullopt;
        const auto premiumMember = body ? body->find("premium") : json::object::const_iterator{};
        if (!body || TextAt(*body, "eventId").empty() || !level || premiumMember == body->end() || !premiumMember->value().is_bool())
            return BadRequest("the body must be an object with the text eventId, the bool premium and the whole number level");
        const std::string eventId = TextAt(*body, "eventId");
        const bool premium = premiumMember->value().as_bool();
        const auto entries = env.events ? env.events->Snapshot() : std::vector<LiveEvents::Entry>{};
        return PlayAction(env, request, [&](PlayTurn& turn) {
            const LiveEvents::Entry* event = nullptr;
            for (const auto& entry : entries)
                if (TextAt(entry.event, "id") == eventId && StatusAt(entry.event, turn.now) == LiveEventStatus::Active) event = &entry;
            json::object* player = event ? PlayerEventState(turn.state, eventId) : nullptr;
            if (!player) return Refuse(NoSuchEvent, "no active event " + eventId + " with a state of the player");
            const json::array brackets = BracketsOf(event->event, turn.config);
            const json::array* milestones = MilestonesOf(brackets, IntAt(*player, "bracketId"));
            const json::object* milestone = nullptr;
            if (milestones)
                for (const auto& entry : *milestones)
                    if (entry.is_object() && IntAt(entry.as_object(), "id") == *level) milestone = &entry.as_object();
            if (!milestone) return Refuse(NoSuchMilestone, "the player's bracket has no milestone " + std::to_string(*level));
            if (IntAt(*player, "score") < IntAt(*milestone, "score")) return Refuse(NotReached, "the milestone is not reached");
            const json::value pass = player->contains("premium") ? player->at("premium") : json::value(false);
            if (premium && !(pass.is_bool() && pass.as_bool())) return Refuse(NoPremiumPass, "a premium reward needs the pass");
            if (MilestoneCollected(*player, premium, *level)) return Refuse(AlreadyCollected, "the reward was collected before");
            ArrayAt(*player, premium ? "premiumRewardsCollected" : "rewardsCollected").push_back(*level);
            const json::array* found = FindArray(*milestone, premium ? "premiumRewards" : "rewards");
            const json::array rewards = found ? *found : json::array();
            json::object answer;
            answer["playerEvent"] = *player;  // copied before the grant, which may add members to the state
            GrantRewards(turn.state, turn.config, rewards);
            answer["rewards"] = rewards;
            answer["boardTasks"] = BoardTasks(turn.state);
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
