// The player's extra features: GET the list of their states, and the two bank features. Each active
// configured feature has a state {id, dailyAmountUsed, resetDateTime, stock, nextAvailableOn} kept in
// the game state's "playerExtraFeatures"; the stock is the configuration's "maxPerDay" less the uses of
// the day, and both start again at the next midnight (UTC). A feature priced "sc" or "hc" takes its
// "price" from the wallet; an "ad" one is free here (the client has shown the video).
//
// fill-bank-segment fills one empty segment of the player's own bank from any tile (a bank with no
// empty segment answers 422 with 42276). earn-bank-segment-sc, with the token on the bank's tile,
// pays one full segment's soft currency (the bank table's "amountGenerated" at its level) and empties
// that segment; it needs a full segment and no broken one. reroll-card pays the rerollCard feature and
// replaces the card named (in the hand, or the backup card) by another one (Cards.cpp). combat-boost
// makes the feature's "params" [stat, amount, turns] the player's next combat boost. more-raid-reward
// gives the last finished raid's rewards ("lastRaidRewards") again; raids are not played here, so a
// player without them is refused.
#include <chrono>

#include <cstdlib>

#include "tools/devserver/play/LiveEvents.h"
#include "tools/devserver/play/MoveRules.h"

namespace DevServer {

namespace {

constexpr int64_t BankIsFull = 42276;          // the bank has no empty segment to fill
constexpr int64_t NoSuchFeature = 42260;       // no active feature of that id and kind
constexpr int64_t NoStockLeft = 42261;         // the feature's uses of the day are spent
constexpr int64_t NoFullSegment = 42262;       // nothing to earn: no full segment, or a broken one
constexpr int64_t NotTheirCard = 42280;        // the card to reroll is not the player's
constexpr int64_t NoRaidReward = 42267;        // no finished raid's reward to give again

SystemTime NextMidnight(SystemTime now) {
    using namespace std::chrono;
    return time_point_cast<system_clock::duration>(floor<days>(now) + days(1));
}

// The kept states, one per active configured feature, settled to `now`.
json::array& SettledFeatures(json::object& gameState, const PlayConfig& config, SystemTime now) {
    json::array& kept = ArrayAt(gameState, "playerExtraFeatures");
    json::array settled;
    if (const json::array* configured = config.ExtraFeatures()) {
        for (const auto& entry : *configured) {
            if (!entry.is_object()) continue;
            const json::object& feature = entry.as_object();
            const auto active = feature.find("active");
            if (active == feature.end() || !active->value().is_bool() || !active->value().as_bool()) continue;
            const std::string id = TextAt(feature, "id");
            json::object state;
            for (const auto& old : kept) {
                if (old.is_object() && TextAt(old.as_object(), "id") == id) state = old.as_object();
            }
            const auto reset = ParseDate(TextAt(state, "resetDateTime"));
            if (state.empty() || !reset || *reset <= now) {
                Set(state, "id", json::string(id));
                Set(state, "dailyAmountUsed", 0);
                Set(state, "resetDateTime", json::string(FormatDate(NextMidnight(now))));
                Set(state, "nextAvailableOn", "");
            }
            Set(state, "stock", std::max<int64_t>(0, IntAt(feature, "maxPerDay") - IntAt(state, "dailyAmountUsed")));
            settled.push_back(std::move(state));
        }
    }
    kept = std::move(settled);
    return kept;
}

json::array& SettledFeatures(PlayTurn& turn) { return SettledFeatures(turn.state, turn.config, turn.now); }

const json::object* ConfiguredFeature(const PlayTurn& turn, const std::string& id, std::string_view type) {
    const json::array* configured = turn.config.ExtraFeatures();
    if (!configured) return nullptr;
    for (const auto& entry : *configured) {
        if (!entry.is_object()) continue;
        const json::object& feature = entry.as_object();
        const auto active = feature.find("active");
        const bool isActive = active != feature.end() && active->value().is_bool() && active->value().as_bool();
        if (isActive && TextAt(feature, "id") == id && TextAt(feature, "type") == type) return &feature;
    }
    return nullptr;
}

json::object* FeatureState(json::array& states, const std::string& id) {
    for (auto& entry : states) {
        if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    }
    return nullptr;
}

std::optional<std::string> BodyFeatureId(const PlayRequest& request) {
    const auto body = BodyObject(request);
    if (!body) return std::nullopt;
    const auto found = body->find("extraFeatureId");
    if (found == body->end() || !found->value().is_string() || found->value().as_string().empty()) return std::nullopt;
    return std::string(found->value().as_string());
}

// Checks the feature and its stock and takes its price; the reply when refused.
std::optional<Reply> UseFeature(PlayTurn& turn, const std::string& id, std::string_view type, json::object*& used) {
    const json::object* feature = ConfiguredFeature(turn, id, type);
    if (!feature) return Refuse(NoSuchFeature, "no active extra feature " + id + " of type " + std::string(type));
    json::array& states = SettledFeatures(turn);
    used = FeatureState(states, id);
    if (!used || IntAt(*used, "stock") <= 0) return Refuse(NoStockLeft, "the extra feature " + id + " has no use left today");
    const std::string priceType = TextAt(*feature, "priceType");
    const int64_t price = IntAt(*feature, "price");
    if (priceType == "sc") {
        if (auto refused = Pay(turn.state, price)) return refused;
    } else if (priceType == "hc") {
        json::object& wallet = ObjectAt(turn.state, "currencies");
        if (IntAt(wallet, "hc") < price) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the price");
        Set(wallet, "hc", IntAt(wallet, "hc") - price);
    }
    return std::nullopt;
}

void CountUse(json::object& state) {
    Set(state, "dailyAmountUsed", IntAt(state, "dailyAmountUsed") + 1);
    Set(state, "stock", std::max<int64_t>(0, IntAt(state, "stock") - 1));
}

}  // namespace

void RegisterExtraFeatures(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/extra-feature", [](PlayEnvironment& env, const PlayRequest& request) {
        // A player without a game state yet (the tutorial's) gets the day's full stocks, kept nowhere.
        if (!env.store.Get().gameState) {
            std::string error;
            auto config = env.configs.Get(env.configsFile, &error);
            if (!config) return ServerFault("the configuration package cannot be read: " + error);
            json::object fresh;
            json::object answer;
            answer["serverTime"] = json::string(FormatDate(env.now));
            answer["playerExtraFeatureList"] = SettledFeatures(fresh, *config, env.now);
            return JsonReply(200, answer);
        }
        return PlayAction(env, request, [](PlayTurn& turn) {
            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["playerExtraFeatureList"] = SettledFeatures(turn);
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/extra-feature/fill-bank-segment", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        if (!id) return BadRequest("the body must be an object with the text extraFeatureId");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            json::object& bank = ObjectAt(turn.state, "bank");
            if (bank.empty() || Status(bank) == static_cast<int>(BuildingStatus::NotOwned))
                return Refuse(PlayCode::NoBuildingHere, "the player owns no bank");
            const json::object* table = turn.config.BankOf(turn.board);
            if (!table) return ServerFault("the board's bank table is not in the configuration");
            const int64_t segments = TableAt(*table, "segments", IntAt(bank, "level", 1) - 1, 0);
            const int64_t empty = segments - IntAt(bank, "filledSegments") - IntAt(bank, "brokenSegments");
            if (empty <= 0) return Refuse(BankIsFull, "the bank is already full");
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "fillBankSegment", used)) return std::move(*refused);
            CountUse(*used);
            Set(bank, "filledSegments", IntAt(bank, "filledSegments") + 1);
            if (empty == 1) Set(bank, "fillSegmentAt", "");

            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            answer["bank"] = bank;
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/extra-feature/earn-bank-segment-sc", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        if (!id) return BadRequest("the body must be an object with the text extraFeatureId");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            json::object* bank = BankUnderToken(turn);
            if (!bank || Status(*bank) == static_cast<int>(BuildingStatus::NotOwned))
                return Refuse(PlayCode::NoBuildingHere, "the player does not stand on a bank of their own");
            if (IntAt(*bank, "filledSegments") <= 0 || IntAt(*bank, "brokenSegments") > 0)
                return Refuse(NoFullSegment, "the bank needs a full segment and no broken one");
            const json::object* table = turn.config.BankOf(turn.board);
            if (!table) return ServerFault("the board's bank table is not in the configuration");
            const int64_t amount = TableAt(*table, "amountGenerated", IntAt(*bank, "level", 1) - 1, -1);
            if (amount < 0) return ServerFault("the bank table has no income for this level");
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "earnBankSegmentSc", used)) return std::move(*refused);
            CountUse(*used);
            Set(*bank, "filledSegments", IntAt(*bank, "filledSegments") - 1);
            StartBankTimer(*bank, table, turn.now);
            AddClamped(ObjectAt(turn.state, "currencies"), "sc", amount);

            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });

    // combat-boost {extraFeatureId, place}: the boost of the configuration's parameters (stat, amount,
    // turns) becomes the player's pending boost ("nextCombatBoost"), which the next battle answer
    // clears; on the player's own board ("local") only, raids are not played here.
    routes.Add("POST", "/dunvarro/v1/player/extra-feature/combat-boost", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        const auto body = BodyObject(request);
        if (!id || !body) return BadRequest("the body must be an object with the texts extraFeatureId and place");
        if (TextAt(*body, "place") != "local") return Refuse(NoSuchFeature, "only the player's own board has a combat boost here");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            const json::object* feature = ConfiguredFeature(turn, *id, "combatBoost");
            if (!feature) return Refuse(NoSuchFeature, "no active extra feature " + *id + " of type combatBoost");
            const json::array* params = FindArray(*feature, "params");
            if (!params || params->size() < 3 || !(*params)[0].is_string() || !(*params)[1].is_string() || !(*params)[2].is_string())
                return ServerFault("the combat boost " + *id + " has no stat, amount and turns");
            json::object boost;
            boost["stat"] = (*params)[0].as_string();
            boost["amount"] = std::atoi((*params)[1].as_string().c_str());
            boost["turns"] = std::atoi((*params)[2].as_string().c_str());
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "combatBoost", used)) return std::move(*refused);
            CountUse(*used);
            Set(turn.state, "nextCombatBoost", boost);

            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            answer["nextCombatBoost"] = std::move(boost);
            return JsonReply(200, answer);
        });
    });

    // revive-capo {extraFeatureId, capoId, place}: an owned capo's energy to the cap of its level, on
    // the player's own board ("local"; raids are not played here).
    routes.Add("POST", "/dunvarro/v1/player/extra-feature/revive-capo", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        const auto body = BodyObject(request);
        if (!id || !body) return BadRequest("the body must be an object with the texts extraFeatureId, capoId and place");
        const std::string capoId = TextAt(*body, "capoId");
        const std::string place = TextAt(*body, "place");
        if (capoId.empty()) return BadRequest("the body must name the capoId");
        if (place != "local") return Refuse(NoSuchFeature, "only capos of the player's own board are revived here");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            json::object* capo = nullptr;
            for (auto& entry : ArrayAt(turn.state, "capos"))
                if (entry.is_object() && TextAt(entry.as_object(), "id") == capoId) capo = &entry.as_object();
            if (!capo) return Refuse(NoSuchFeature, "the player owns no capo " + capoId);
            const json::object& game = turn.config.Game();
            const int64_t caps = TableSize(game, "capoEnergyCaps");
            const int64_t level = IntAt(*capo, "level", 1);
            const int64_t cap = caps > 0 ? TableAt(game, "capoEnergyCaps", std::clamp<int64_t>(level - 1, 0, caps - 1), 0) : 0;
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "reviveCapo", used)) return std::move(*refused);
            CountUse(*used);
            Set(*capo, "energy", cap);
            Set(*capo, "nextEnergyChargeAt", "");

            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            answer["capoEnergy"] = cap;
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/extra-feature/reroll-card", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        const auto body = BodyObject(request);
        const auto card = body ? body->find("rerollCardId") : json::object::const_iterator{};
        if (!id || card == body->end() || !card->value().is_string() || card->value().as_string().empty())
            return BadRequest("the body must be an object with the texts extraFeatureId and rerollCardId");
        const std::string cardId(card->value().as_string());
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "rerollCard", used)) return std::move(*refused);
            const int64_t salt = IntAt(*used, "dailyAmountUsed");
            const auto newCard = RerollCard(turn, cardId, salt);
            if (!newCard) return Refuse(NotTheirCard, "the card " + cardId + " is not the player's");
            // Found again: the redraw may have added members to the state.
            used = FeatureState(ArrayAt(turn.state, "playerExtraFeatures"), *id);
            CountUse(*used);

            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            answer["cardId"] = json::string(*newCard);
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/extra-feature/combat-boost", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        const auto body = BodyObject(request);
        if (!id || !body) return BadRequest("the body must be an object with the texts extraFeatureId and place");
        if (TextAt(*body, "place") != "local") return Refuse(NoSuchFeature, "only boosts of the player's own board are sold here");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "combatBoost", used)) return std::move(*refused);
            const json::object* feature = ConfiguredFeature(turn, *id, "combatBoost");
            const json::array* params = FindArray(*feature, "params");
            auto param = [&](size_t index) {
                return params && index < params->size() && params->at(index).is_string() ? std::string(params->at(index).as_string()) : std::string();
            };
            json::object boost;
            boost["stat"] = json::string(param(0));
            boost["amount"] = std::atoll(param(1).c_str());
            boost["turns"] = std::atoll(param(2).c_str());
            CountUse(*used);
            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            turn.state["nextCombatBoost"] = boost;
            answer["nextCombatBoost"] = std::move(boost);
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/extra-feature/more-raid-reward", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto id = BodyFeatureId(request);
        if (!id) return BadRequest("the body must be an object with the text extraFeatureId");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            SettledFeatures(turn);  // before any reference into the state: it may add the states' member
            const json::array* last = FindArray(turn.state, "lastRaidRewards");
            if (!last || last->empty()) return Refuse(NoRaidReward, "the player has no finished raid's reward to give again");
            const json::array rewards = *last;
            json::object* used = nullptr;
            if (auto refused = UseFeature(turn, *id, "moreRaidReward", used)) return std::move(*refused);
            GrantRewards(turn.state, turn.config, rewards);
            used = FeatureState(ArrayAt(turn.state, "playerExtraFeatures"), *id);
            CountUse(*used);
            turn.state.erase("lastRaidRewards");
            json::object answer;
            answer["serverTime"] = turn.state.at("serverTime");
            answer["currencies"] = turn.state.at("currencies");
            answer["playerExtraFeature"] = *used;
            answer["rewards"] = rewards;
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
