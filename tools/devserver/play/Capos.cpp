// The player's capos: their energy as the client counts it, the upgrade by one level, and the daily
// shard offers.
//
// PUT upgrade-capo {capoId, currentLevel, desiredLevel}: the step from level L to L + 1 costs the
// game table's "capoUpgradeShardCost" and "capoUpgradeScCost" at index L (the tables' length is the
// highest level); refused when the capo is not owned, the levels are not the server's, the capo is at
// its highest level, or shards or soft currency fall short. A capo below its new cap starts
// recovering.
//
// POST purchase-daily-offer/{order}: the day's offers are kept in the state's "dailyOffers" (made
// on first use, one per configured offer: the configured capos in turn, "maxShards" shards each). An
// offer is bought once: "sc" and "hc" prices are the configuration's "costPerShard" of that currency
// at the capo's rarity, times the shards; an "ad" offer is free here (the client has shown the
// video). The shards go to the owned capo, or to a new level-1 capo.
#include <chrono>

#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

namespace {

constexpr int64_t NoSuchCapo = 42280;        // the player owns no capo of that id
constexpr int64_t NotEnoughShards = 42281;   // the capo's shards do not cover the next level
constexpr int64_t NoSuchOffer = 42282;       // no daily offer of that order
constexpr int64_t OfferPurchased = 42283;    // the offer was bought already
constexpr std::chrono::seconds kEnergyMargin{5};

std::chrono::seconds Recovery(const PlayConfig& config) {
    return std::chrono::seconds(IntAt(config.Game(), "capoEnergyRecoveryTimeMins") * 60) + kEnergyMargin;
}

int64_t EnergyCap(const PlayConfig& config, int64_t level) {
    const int64_t size = TableSize(config.Game(), "capoEnergyCaps");
    if (size <= 0) return 0;
    return TableAt(config.Game(), "capoEnergyCaps", std::clamp<int64_t>(level - 1, 0, size - 1), 0);
}

json::object* OwnedCapo(json::object& state, const std::string& id) {
    for (auto& entry : ArrayAt(state, "capos"))
        if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

const json::object* ConfiguredCapo(const PlayConfig& config, const std::string& id) {
    if (const json::array* capos = config.Capos())
        for (const auto& entry : *capos)
            if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

// The kept offers of the day, made on first use.
json::array& DailyOffers(PlayTurn& turn) {
    json::array& offers = ArrayAt(turn.state, "dailyOffers");
    if (!offers.empty()) return offers;
    const json::object* daily = turn.config.DailyOffer();
    const json::array* capos = turn.config.Capos();
    const json::array* configured = daily ? FindArray(*daily, "offers") : nullptr;
    if (!configured || !capos || capos->empty()) return offers;
    size_t next = 0;
    for (const auto& entry : *configured) {
        if (!entry.is_object()) continue;
        const json::object& offer = entry.as_object();
        const json::value& capo = (*capos)[next++ % capos->size()];
        json::object kept;
        kept["order"] = IntAt(offer, "order");
        kept["capoId"] = json::string(capo.is_object() ? TextAt(capo.as_object(), "id") : std::string());
        kept["amount"] = IntAt(offer, "maxShards");
        kept["purchased"] = false;
        offers.push_back(std::move(kept));
    }
    return offers;
}

void StartRecovery(json::object& capo, const PlayConfig& config, SystemTime now) {
    if (IntAt(capo, "energy") < EnergyCap(config, IntAt(capo, "level", 1)) && TextAt(capo, "nextEnergyChargeAt").empty())
        Set(capo, "nextEnergyChargeAt", json::string(FormatDate(now + Recovery(config))));
}

}  // namespace

bool SettleCapoEnergy(json::object& state, const PlayConfig& config, SystemTime now) {
    json::value* capos = state.if_contains("capos");
    if (!capos || !capos->is_array()) return false;
    bool changed = false;
    const std::chrono::seconds period = Recovery(config);
    if (period <= kEnergyMargin) return false;
    for (auto& entry : capos->as_array()) {
        if (!entry.is_object()) continue;
        json::object& capo = entry.as_object();
        const int64_t cap = EnergyCap(config, IntAt(capo, "level", 1));
        const int64_t energy = IntAt(capo, "energy");
        const auto next = ParseDate(TextAt(capo, "nextEnergyChargeAt"));
        if (energy >= cap) {
            if (!TextAt(capo, "nextEnergyChargeAt").empty()) {
                Set(capo, "nextEnergyChargeAt", "");
                changed = true;
            }
            continue;
        }
        if (!next || *next > now) continue;
        const int64_t due = (now - *next) / period + 1;
        const int64_t refilled = std::min(cap, energy + due);
        Set(capo, "energy", refilled);
        Set(capo, "nextEnergyChargeAt", json::string(refilled >= cap ? std::string() : FormatDate(*next + due * period)));
        changed = true;
    }
    return changed;
}

void RegisterCapos(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/upgrade-capo", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto current = body ? BodyInt(*body, "currentLevel") : std::nullopt;
        const auto desired = body ? BodyInt(*body, "desiredLevel") : std::nullopt;
        const auto id = body ? body->find("capoId") : json::object::const_iterator{};
        if (!body || !current || !desired || id == body->end() || !id->value().is_string())
            return BadRequest("the body must be an object with the text capoId and the numbers currentLevel and desiredLevel");
        const std::string capoId(id->value().as_string());
        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object* capo = OwnedCapo(turn.state, capoId);
            if (!capo) return Refuse(NoSuchCapo, "the player owns no capo " + capoId);
            const int64_t level = IntAt(*capo, "level", 1);
            if (*current != level || *desired != level + 1)
                return Refuse(PlayCode::LevelMismatch, "the capo is at level " + std::to_string(level));
            const json::object& game = turn.config.Game();
            if (level >= TableSize(game, "capoUpgradeShardCost"))
                return Refuse(PlayCode::MaxLevel, "the capo is at its highest level");
            const int64_t shards = TableAt(game, "capoUpgradeShardCost", level, 0);
            if (IntAt(*capo, "shards") < shards) return Refuse(NotEnoughShards, "the capo has too few shards");
            if (auto refused = Pay(turn.state, TableAt(game, "capoUpgradeScCost", level, 0))) return std::move(*refused);
            capo = OwnedCapo(turn.state, capoId);
            Set(*capo, "shards", IntAt(*capo, "shards") - shards);
            Set(*capo, "level", level + 1);
            StartRecovery(*capo, turn.config, turn.now);
            const json::object upgraded = *capo;
            AdvanceTasks(turn.state, turn.config, turn.board, "upgradeCapoLevel", 1);

            json::object answer;
            answer["upgradedCapo"] = upgraded;
            answer["currencies"] = turn.state.at("currencies");
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/purchase-daily-offer/{order}", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto param = request.params.find("order");
        int64_t order = -1;
        try {
            size_t used = 0;
            if (param != request.params.end()) order = std::stoll(param->second, &used);
            if (param == request.params.end() || used != param->second.size()) order = -1;
        } catch (const std::exception&) {
            order = -1;
        }
        if (order < 0) return BadRequest("the offer's order must be a decimal number");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            ArrayAt(turn.state, "capos");  // before any reference into the state: it may add the member
            json::array& offers = DailyOffers(turn);
            json::object* offer = nullptr;
            for (auto& entry : offers)
                if (entry.is_object() && IntAt(entry.as_object(), "order", -1) == order) offer = &entry.as_object();
            const json::object* daily = turn.config.DailyOffer();
            const json::array* configured = daily ? FindArray(*daily, "offers") : nullptr;
            const json::object* config = nullptr;
            if (configured)
                for (const auto& entry : *configured)
                    if (entry.is_object() && IntAt(entry.as_object(), "order", -1) == order) config = &entry.as_object();
            if (!offer || !config) return Refuse(NoSuchOffer, "no daily offer " + std::to_string(order));
            if (offer->at("purchased").is_bool() && offer->at("purchased").as_bool())
                return Refuse(OfferPurchased, "the daily offer was bought already");
            const std::string capoId = TextAt(*offer, "capoId");
            const int64_t amount = IntAt(*offer, "amount");
            const std::string priceType = TextAt(*config, "priceType");
            if (priceType == "sc" || priceType == "hc") {
                const json::object* costs = FindObject(*daily, "costPerShard");
                const json::object* capoConfig = ConfiguredCapo(turn.config, capoId);
                const int64_t rarity = capoConfig ? IntAt(*capoConfig, "rarity", 1) : 1;
                const int64_t price = (costs ? TableAt(*costs, priceType, std::max<int64_t>(0, rarity - 1), 0) : 0) * amount;
                json::object& wallet = ObjectAt(turn.state, "currencies");
                if (IntAt(wallet, priceType) < price) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the price");
                Set(wallet, priceType, IntAt(wallet, priceType) - price);
            }
            Set(*offer, "purchased", true);
            json::object* capo = OwnedCapo(turn.state, capoId);
            if (!capo) {
                json::object fresh;
                fresh["id"] = json::string(capoId);
                fresh["level"] = 1;
                fresh["energy"] = EnergyCap(turn.config, 1);
                fresh["nextEnergyChargeAt"] = "";
                fresh["shards"] = 0;
                ArrayAt(turn.state, "capos").push_back(std::move(fresh));
                capo = OwnedCapo(turn.state, capoId);
            }
            Set(*capo, "shards", IntAt(*capo, "shards") + amount);
            AdvanceTasks(turn.state, turn.config, turn.board, "collectShard", amount);

            json::object dailyOffer;
            dailyOffer["serverTime"] = turn.state.at("serverTime");
            dailyOffer["offers"] = offers;
            json::object answer;
            answer["currencies"] = turn.state.at("currencies");
            answer["capos"] = turn.state.at("capos");
            answer["dailyOffer"] = dailyOffer;
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
