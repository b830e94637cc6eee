// The daily capo-shard offers.
//
// The day's offers are kept in the state's "dailyOffers", one per configured offer (the configured
// capos in turn, "maxShards" shards each), drawn anew, none bought, once the server time reaches the
// kept reset ("dailyOffersResetAt"); the next reset is the game's "dailyResetUtcHour" of the
// following day (UTC).
//
// GET daily-offer: {serverTime, resetDateTime, offers}.
// POST purchase-daily-offer/{order}: an offer is bought once. "sc" and "hc" offers cost what the client
// shows: the configuration's "costPerShard" of that currency at the capo's rarity - 1, per shard and not
// multiplied by the shards; an "ad" offer is not charged (the client has shown the video). The shards
// go to the owned capo, or to a new level-1 capo. Refused for an unknown order (42284), an offer bought
// already (42283), a wallet short of the price (42210) or a price the configuration lacks (42285).
#include <chrono>

#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

namespace {

constexpr int64_t OfferPurchased = 42283;  // the offer was bought already
constexpr int64_t NoSuchOffer = 42284;     // no daily offer of that order
constexpr int64_t NoOfferPrice = 42285;    // the configuration has no cost for the capo's rarity

// The first reset after `now`: the next "dailyResetUtcHour" o'clock, UTC.
SystemTime NextReset(const PlayConfig& config, SystemTime now) {
    using namespace std::chrono;
    const int64_t hour = std::clamp<int64_t>(IntAt(config.Game(), "dailyResetUtcHour"), 0, 23);
    const auto day = floor<days>(now);
    SystemTime reset = day + hours(hour);
    if (reset <= now) reset += days(1);
    return reset;
}

const json::object* ConfiguredCapo(const PlayConfig& config, const std::string& id) {
    if (const json::array* capos = config.Capos())
        for (const auto& entry : *capos)
            if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

// The offers of the current day, drawn anew when the kept reset has passed.
json::array& DailyOffers(PlayTurn& turn) {
    json::array& offers = ArrayAt(turn.state, "dailyOffers");
    const auto reset = ParseDate(TextAt(turn.state, "dailyOffersResetAt"));
    if (!offers.empty() && reset && turn.now < *reset) return offers;
    offers.clear();
    Set(turn.state, "dailyOffersResetAt", json::string(FormatDate(NextReset(turn.config, turn.now))));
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

json::object OffersAnswer(PlayTurn& turn) {
    json::array& offers = DailyOffers(turn);
    json::object answer;
    answer["serverTime"] = turn.state.at("serverTime");
    answer["resetDateTime"] = turn.state.at("dailyOffersResetAt");
    answer["offers"] = offers;
    return answer;
}

}  // namespace

void RegisterDailyOffers(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/player/daily-offer", [](PlayEnvironment& env, const PlayRequest& request) {
        return PlayAction(env, request, [](PlayTurn& turn) { return JsonReply(200, OffersAnswer(turn)); });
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
                const int64_t rarity = capoConfig ? IntAt(*capoConfig, "rarity") : 0;
                if (!costs || rarity < 1 || rarity > TableSize(*costs, priceType))
                    return Refuse(NoOfferPrice, "no " + priceType + " cost for the rarity of " + capoId);
                const int64_t price = TableAt(*costs, priceType, rarity - 1, 0);
                json::object& wallet = ObjectAt(turn.state, "currencies");
                if (IntAt(wallet, priceType) < price) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the price");
                Set(wallet, priceType, IntAt(wallet, priceType) - price);
            }
            Set(*offer, "purchased", true);
            json::object* capo = nullptr;
            for (auto& entry : ArrayAt(turn.state, "capos"))
                if (entry.is_object() && TextAt(entry.as_object(), "id") == capoId) capo = &entry.as_object();
            if (!capo) {
                json::object fresh;
                fresh["id"] = json::string(capoId);
                fresh["level"] = 1;
                fresh["energy"] = TableAt(turn.config.Game(), "capoEnergyCaps", 0, 0);
                fresh["nextEnergyChargeAt"] = "";
                fresh["shards"] = 0;
                ArrayAt(turn.state, "capos").push_back(std::move(fresh));
                capo = &ArrayAt(turn.state, "capos").back().as_object();
            }
            Set(*capo, "shards", IntAt(*capo, "shards") + amount);
            AdvanceTasks(turn.state, turn.config, turn.board, "collectShard", amount);

            json::object answer;
            answer["currencies"] = turn.state.at("currencies");
            answer["capos"] = turn.state.at("capos");
            answer["dailyOffer"] = OffersAnswer(turn);
            answer["boardTasks"] = turn.state.at("boardTasks");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
