// The player's rewarded-ad placements: GET the list of their states and GET the reward of one watched
// ad. Each active configured placement ("adControl") has a state {adControlId, dailyAmountUsed,
// resetDateTime, stock, nextAvailableOn} kept in the game state's "playerAdControls". The stock starts
// at the placement's "maxPerCooldown"; a reward takes one, and at 0 the placement waits "cooldownMins"
// (nextAvailableOn), then refills. The day's count starts again at the next midnight (UTC).
// nextAvailableOn is always a readable date: now when the placement is available.
//
// A reward needs stock and a day's count below "maxPerDay"; it grants the placement's configured
// rewards: currencies and dice to the wallet, a card (its id the reward's subType) to the hand.
#include <chrono>

#include "tools/devserver/play/LiveEvents.h"
#include "tools/devserver/play/MoveRules.h"

namespace DevServer {

namespace {

constexpr int64_t NoSuchPlacement = 42265;  // no active placement of that name
constexpr int64_t NoAdLeft = 42266;         // the placement has no stock, or the day's ads are spent

SystemTime NextMidnight(SystemTime now) {
    using namespace std::chrono;
    return time_point_cast<system_clock::duration>(floor<days>(now) + days(1));
}

const json::array* Placements(const PlayConfig& config) {
    return FindArray(config.Root(), "adControl");
}

bool Active(const json::object& placement) {
    const auto active = placement.find("active");
    return active != placement.end() && active->value().is_bool() && active->value().as_bool();
}

// The kept states, one per active configured placement, settled to `now`.
json::array& SettledPlacements(json::object& gameState, const PlayConfig& config, SystemTime now) {
    json::array& kept = ArrayAt(gameState, "playerAdControls");
    json::array settled;
    if (const json::array* configured = Placements(config)) {
        for (const auto& entry : *configured) {
            if (!entry.is_object() || !Active(entry.as_object())) continue;
            const json::object& placement = entry.as_object();
            const std::string id = TextAt(placement, "id");
            json::object state;
            for (const auto& old : kept)
                if (old.is_object() && TextAt(old.as_object(), "adControlId") == id) state = old.as_object();
            const auto reset = ParseDate(TextAt(state, "resetDateTime"));
            if (state.empty() || !reset || *reset <= now) {
                Set(state, "adControlId", json::string(id));
                Set(state, "dailyAmountUsed", 0);
                Set(state, "resetDateTime", json::string(FormatDate(NextMidnight(now))));
                Set(state, "stock", IntAt(placement, "maxPerCooldown"));
            }
            const auto next = ParseDate(TextAt(state, "nextAvailableOn"));
            if (IntAt(state, "stock") <= 0 && (!next || *next <= now)) Set(state, "stock", IntAt(placement, "maxPerCooldown"));
            if (IntAt(state, "stock") > 0) Set(state, "nextAvailableOn", json::string(FormatDate(now)));
            settled.push_back(std::move(state));
        }
    }
    kept = std::move(settled);
    return kept;
}

json::object ListAnswer(json::value serverTime, json::array& states) {
    json::object answer;
    answer["serverTime"] = std::move(serverTime);
    answer["playerAdControlList"] = states;
    return answer;
}

}  // namespace

void RegisterAdControl(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/ad-control", [](PlayEnvironment& env, const PlayRequest& request) {
        // A player without a game state yet (the tutorial's) gets the default states, kept nowhere.
        if (!env.store.Get().gameState) {
            std::string error;
            auto config = env.configs.Get(env.configsFile, &error);
            if (!config) return ServerFault("the configuration package cannot be read: " + error);
            json::object fresh;
            return JsonReply(200, ListAnswer(json::string(FormatDate(env.now)), SettledPlacements(fresh, *config, env.now)));
        }
        return PlayAction(env, request, [](PlayTurn& turn) {
            return JsonReply(200, ListAnswer(turn.state.at("serverTime"), SettledPlacements(turn.state, turn.config, turn.now)));
        });
    });

    routes.Add("GET", "/dunvarro/v1/player/ad-reward/{placement}", [](PlayEnvironment& env, const PlayRequest& request) {
        const std::string id = request.params.count("placement") ? request.params.at("placement") : std::string();
        return PlayAction(env, request, [&](PlayTurn& turn) {
            const json::object* placement = nullptr;
            if (const json::array* configured = Placements(turn.config))
                for (const auto& entry : *configured)
                    if (entry.is_object() && Active(entry.as_object()) && TextAt(entry.as_object(), "id") == id) placement = &entry.as_object();
            if (!placement) return Refuse(NoSuchPlacement, "no active ad placement " + id);
            SettledPlacements(turn.state, turn.config, turn.now);
            json::object* state = nullptr;
            for (auto& entry : ArrayAt(turn.state, "playerAdControls"))
                if (entry.is_object() && TextAt(entry.as_object(), "adControlId") == id) state = &entry.as_object();
            if (!state || IntAt(*state, "stock") <= 0 || IntAt(*state, "dailyAmountUsed") >= IntAt(*placement, "maxPerDay"))
                return Refuse(NoAdLeft, "the placement " + id + " has no ad left now");
            json::array rewards;
            if (const json::array* configured = FindArray(*placement, "rewards")) rewards = *configured;
            for (const auto& reward : rewards)
                if (reward.is_object() && TextAt(reward.as_object(), "type") == "card") GiveCard(turn, TextAt(reward.as_object(), "subType"));
            GrantRewards(turn.state, turn.config, rewards);
            // Found again: the grants may have added members to the state.
            state = nullptr;
            for (auto& entry : ArrayAt(turn.state, "playerAdControls"))
                if (entry.is_object() && TextAt(entry.as_object(), "adControlId") == id) state = &entry.as_object();
            Set(*state, "stock", IntAt(*state, "stock") - 1);
            Set(*state, "dailyAmountUsed", IntAt(*state, "dailyAmountUsed") + 1);
            if (IntAt(*state, "stock") <= 0)
                Set(*state, "nextAvailableOn",
                    json::string(FormatDate(turn.now + std::chrono::minutes(IntAt(*placement, "cooldownMins")))));

            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["rewards"] = rewards;
            answer["playerAdControl"] = *state;
            answer["boardTasks"] = turn.state.contains("boardTasks") ? turn.state.at("boardTasks") : json::value(nullptr);
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
