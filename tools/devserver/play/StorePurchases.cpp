// The store: store items, briefcases and the capo shard roster.
//
// POST "player/purchase-store-item" {"store","storeItemId","receipt"}:
//   - a non-empty receipt acknowledges a phone-store purchase of an active "iap" item: the purchase
//     token must carry the stand-in store's signature, name this item and never have been granted
//     (a used one: 42282; any other bad token: 42293). Used tokens are kept, hashed, in the state's
//     "usedPurchaseTokens" across restarts. Without a purchase key every receipt is refused (42293).
//   - an empty receipt buys an active "sc" or "hc" item with game currency, charging its price
//     (a phone-store item refused: 42291; too little currency: 42210).
//   Either way the item's rewards are granted: currency, dice, shards (a new capo at level 1 when
//   not owned), chests are only told; a "deckSlot" reward adds to "paidSlots" up to the deck's
//   "paidSlotsCap" (42292 past it); an "eventPremium" reward gives the pass to the player's state in the
//   active event of its template (42297 when there is none).
// POST "player/purchase-chest" {"chestId"} charges the chest's "cost" in hc and draws its "shards"
//   shards one by one: a rarity by "probs", then a capo of that rarity; the shards go to the owned
//   capos or unlock new ones. The draws come from a generator seeded with the server's seed and the
//   count of chests bought so far.
// GET "player/shard-roster" lists the roster of the rotation (below) with the player's purchases; POST "player/purchase-shard-roster" {"capoId","rotation",
//   "currentPurchasedAmount"} buys one shard for the entry's cost in hc (42294 for a stale rotation
//   or count, 42295 for an unknown capo).
#include <openssl/evp.h>

#include <algorithm>
#include <random>

#include "platform/sdk/purchasing/PurchaseTokens.h"
#include "tools/devserver/play/LiveEvents.h"
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

namespace {

constexpr int64_t NoSuchStoreItem = 42290;     // no active store item of that id
constexpr int64_t NotSoldHere = 42291;         // the item is not sold this way (phone store / game currency)
constexpr int64_t NoSlotLeft = 42292;          // the deck holds every paid slot it may have
constexpr int64_t ReceiptAlreadyUsed = 42282;  // the purchase token was granted before
constexpr int64_t BadReceipt = 42293;          // the purchase token is not the stand-in store's, or for another item
constexpr int64_t StaleRoster = 42294;         // the roster's rotation or the purchase count is not the server's
constexpr int64_t NoSuchRosterCapo = 42295;    // the roster has no such capo
constexpr int64_t NoSuchChest = 42296;         // no chest of that id
constexpr int64_t NoEventForPass = 42297;      // a premium pass of a template no active event of the player has

std::optional<std::string> BodyString(const PlayRequest& request, std::string_view key) {
    const auto body = BodyObject(request);
    if (!body) return std::nullopt;
    const json::value* value = body->if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->as_string());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

const json::object* ActiveStoreItem(const PlayConfig& config, const std::string& id) {
    if (const json::array* items = config.StoreItems())
        for (const auto& entry : *items) {
            if (!entry.is_object() || TextAt(entry.as_object(), "id") != id) continue;
            const json::value* active = entry.as_object().if_contains("active");
            return active && active->is_bool() && active->as_bool() ? &entry.as_object() : nullptr;
        }
    return nullptr;
}

json::object* OwnedCapo(json::object& state, const std::string& id) {
    for (auto& entry : ArrayAt(state, "capos"))
        if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

int64_t FirstEnergyCap(const PlayConfig& config) {
    return TableSize(config.Game(), "capoEnergyCaps") > 0 ? TableAt(config.Game(), "capoEnergyCaps", 0, 0) : 0;
}

// Adds shards to an owned capo or makes the capo at level 1.
void GrantShards(PlayTurn& turn, const std::string& capoId, int64_t amount) {
    if (capoId.empty() || amount <= 0) return;
    ArrayAt(turn.state, "capos");
    json::object* capo = OwnedCapo(turn.state, capoId);
    if (!capo) {
        json::object fresh;
        fresh["id"] = json::string(capoId);
        fresh["level"] = 1;
        fresh["energy"] = FirstEnergyCap(turn.config);
        fresh["nextEnergyChargeAt"] = "";
        fresh["shards"] = 0;
        ArrayAt(turn.state, "capos").push_back(std::move(fresh));
        capo = OwnedCapo(turn.state, capoId);
    }
    AddClamped(*capo, "shards", amount);
    AdvanceTasks(turn.state, turn.config, turn.board, "collectShard", amount);
}

// Grants an item's rewards; a refusal when its deck slots do not fit.
std::optional<Reply> GrantItem(PlayTurn& turn, const json::object& item) {
    json::object& state = turn.state;
    const json::array* rewards = FindArray(item, "rewards");
    int64_t slots = 0;
    if (rewards)
        for (const auto& reward : *rewards)
            if (reward.is_object() && TextAt(reward.as_object(), "type") == "deckSlot")
                slots += static_cast<int64_t>(DoubleAt(reward.as_object(), "amount"));
    if (slots > 0) {
        json::object& deck = ObjectAt(state, "deck");
        const json::object* deckConfig = turn.config.Deck(TextAt(turn.board, "deckId"));
        const int64_t cap = deckConfig ? IntAt(*deckConfig, "paidSlotsCap") : 0;
        if (IntAt(deck, "paidSlots") + slots > cap) return Refuse(NoSlotLeft, "the deck holds every paid slot it may have");
        Set(deck, "paidSlots", IntAt(deck, "paidSlots") + slots);
    }
    if (!rewards) return std::nullopt;
    for (const auto& reward : *rewards) {
        if (!reward.is_object()) continue;
        const json::object& r = reward.as_object();
        const auto amount = static_cast<int64_t>(DoubleAt(r, "amount"));
        const std::string type = TextAt(r, "type");
        const std::string subType = TextAt(r, "subType");
        if (type == "currency" && (subType == "sc" || subType == "hc")) AddClamped(ObjectAt(state, "currencies"), subType, amount);
        if (type == "dice") AddClamped(state, "diceAmount", amount);
        if (type == "shard") GrantShards(turn, subType, amount);
    }
    return std::nullopt;
}

Reply StoreItemAnswer(PlayTurn& turn, const json::object& item) {
    const json::array* rewards = FindArray(item, "rewards");
    json::object answer;
    answer["rewards"] = rewards ? json::value(*rewards) : json::value(json::array());
    answer["currencies"] = turn.state.at("currencies");
    answer["boardTasks"] = turn.state.contains("boardTasks") ? turn.state.at("boardTasks") : json::value(nullptr);
    return JsonReply(200, answer);
}

Reply PurchaseStoreItem(PlayEnvironment& env, const PlayRequest& request) {
    const auto itemId = BodyString(request, "storeItemId");
    if (!itemId) return BadRequest("the body must be an object with the text storeItemId");
    const std::string receipt = BodyString(request, "receipt").value_or("");
    const Engine::Purchasing::PurchaseKey* key = env.purchaseKey;
    return PlayAction(env, request, [&](PlayTurn& turn) {
        const json::object* item = ActiveStoreItem(turn.config, *itemId);
        if (!item) return Refuse(NoSuchStoreItem, "no active store item " + *itemId);
        const std::string priceType = TextAt(*item, "priceType");
        if (!receipt.empty()) {
            if (priceType != "iap") return Refuse(NotSoldHere, "the store item " + *itemId + " is not sold through the phone's store");
            std::string product;
            if (!key || key->Verify(receipt, &product) != Engine::Purchasing::PurchaseKey::Verdict::Valid || product != *itemId)
                return Refuse(BadReceipt, "the receipt is not a purchase of " + *itemId);
            const std::string hashed = Sha256Hex(receipt);
            json::array& used = ArrayAt(turn.state, "usedPurchaseTokens");
            if (std::any_of(used.begin(), used.end(), [&](const json::value& v) { return v.is_string() && v.as_string() == hashed; }))
                return Refuse(ReceiptAlreadyUsed, "the receipt was granted before");
            used.push_back(json::string(hashed));
        } else {
            if (priceType != "sc" && priceType != "hc")
                return Refuse(NotSoldHere, "the store item " + *itemId + " is sold through the phone's store");
            const int64_t price = IntAt(*item, "price");
            json::object& wallet = ObjectAt(turn.state, "currencies");
            if (IntAt(wallet, priceType) < price) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the price");
            Set(wallet, priceType, IntAt(wallet, priceType) - price);
        }
        if (auto refused = GrantItem(turn, *item)) return std::move(*refused);
        // A premium pass goes to the player's state in the active event of its template.
        if (const json::array* rewards = FindArray(*item, "rewards"))
            for (const auto& reward : *rewards) {
                if (!reward.is_object() || TextAt(reward.as_object(), "type") != "eventPremium") continue;
                const std::string templateId = TextAt(reward.as_object(), "subType");
                const auto events = env.events ? env.events->Snapshot() : std::vector<LiveEvents::Entry>{};
                if (!ActivateEventPremium(turn.state, events, templateId, turn.now))
                    return Refuse(NoEventForPass, "no active event of the template " + templateId + " holds a state of the player");
            }
        return StoreItemAnswer(turn, *item);
    });
}

const json::object* Chest(const std::string& id, const json::object& root) {
    const json::array* chests = FindArray(root, "chest");
    if (chests)
        for (const auto& entry : *chests)
            if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    return nullptr;
}

Reply PurchaseChest(PlayEnvironment& env, const PlayRequest& request) {
    const auto chestId = BodyString(request, "chestId");
    if (!chestId) return BadRequest("the body must be an object with the text chestId");
    std::string why;
    const auto config = env.configs.Get(env.configsFile, &why);
    if (!config) return ServerFault("the configuration package cannot be read: " + why);
    const json::object* chest = Chest(*chestId, config->Root());
    if (!chest) return Refuse(NoSuchChest, "no chest " + *chestId);
    const uint64_t seed = env.diceSeed;
    return PlayAction(env, request, [&](PlayTurn& turn) {
        const int64_t cost = IntAt(*chest, "cost");
        json::object& wallet = ObjectAt(turn.state, "currencies");
        if (IntAt(wallet, "hc") < cost) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the chest");
        Set(wallet, "hc", IntAt(wallet, "hc") - cost);
        const int64_t bought = IntAt(turn.state, "chestsPurchased");
        Set(turn.state, "chestsPurchased", bought + 1);
        std::mt19937_64 random(seed * 1000003u + static_cast<uint64_t>(bought));
        std::vector<double> probs;
        if (const json::array* p = FindArray(*chest, "probs"))
            for (const auto& v : *p) probs.push_back(v.is_number() ? v.to_number<double>() : 0.0);
        // Capos by rarity (1 uncommon, 2 rare, 3 epic).
        std::vector<std::vector<std::string>> byRarity(std::max<size_t>(probs.size(), 1));
        if (const json::array* capos = turn.config.Capos())
            for (const auto& entry : *capos) {
                if (!entry.is_object()) continue;
                const int64_t rarity = IntAt(entry.as_object(), "rarity", 1);
                if (rarity >= 1 && static_cast<size_t>(rarity) <= byRarity.size())
                    byRarity[rarity - 1].push_back(TextAt(entry.as_object(), "id"));
            }
        std::vector<std::pair<std::string, int64_t>> drawn;
        const int64_t shards = std::max<int64_t>(1, IntAt(*chest, "shards", 1));
        for (int64_t i = 0; i < shards; ++i) {
            size_t rarity = 0;
            if (!probs.empty()) rarity = std::discrete_distribution<size_t>(probs.begin(), probs.end())(random);
            const auto& pool = byRarity[rarity].empty() ? byRarity[0] : byRarity[rarity];
            if (pool.empty()) break;
            const std::string& capo = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
            auto found = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.first == capo; });
            if (found == drawn.end()) drawn.emplace_back(capo, 1);
            else ++found->second;
        }
        json::array answerShards;
        for (const auto& [capo, amount] : drawn) {
            GrantShards(turn, capo, amount);
            answerShards.push_back(json::object{{"amount", amount}, {"capoId", capo}});
        }
        AdvanceTasks(turn.state, turn.config, turn.board, "openCapoChest", 1);
        json::object answer;
        answer["shards"] = std::move(answerShards);
        answer["currencies"] = turn.state.at("currencies");
        answer["boardTasks"] = turn.state.contains("boardTasks") ? turn.state.at("boardTasks") : json::value(nullptr);
        return JsonReply(200, answer);
    });
}

// The roster of the rotation: one capo of each rarity, taken in turn from the configured capos;
// a shard costs "shardCostsHc" at its rarity plus "shardCostsIncrement" per shard bought this rotation.
json::object RosterAnswer(const json::object& roster, const PlayConfig& config, const json::object& state, SystemTime now) {
    using namespace std::chrono;
    const int64_t period = std::max<int64_t>(1, IntAt(roster, "refreshTimeMins", 480));
    const int64_t minutes = duration_cast<std::chrono::minutes>(now.time_since_epoch()).count();
    const int64_t rotation = minutes / period;
    const SystemTime next = SystemTime(std::chrono::minutes((rotation + 1) * period));
    const json::object* purchases = FindObject(state, "rosterPurchases");
    const bool current = purchases && IntAt(*purchases, "rotation", -1) == rotation;
    json::array capos;
    for (int64_t rarity = 1; rarity <= TableSize(roster, "shardCostsHc"); ++rarity) {
        std::vector<std::string> pool;
        if (const json::array* all = config.Capos())
            for (const auto& entry : *all)
                if (entry.is_object() && IntAt(entry.as_object(), "rarity", 1) == rarity) pool.push_back(TextAt(entry.as_object(), "id"));
        if (pool.empty()) continue;
        const std::string& id = pool[static_cast<size_t>(rotation % static_cast<int64_t>(pool.size()))];
        const int64_t times = current ? IntAt(*purchases, id) : 0;
        const int64_t cost = TableAt(roster, "shardCostsHc", rarity - 1, 0) + times * TableAt(roster, "shardCostsIncrement", rarity - 1, 0);
        capos.push_back(json::object{{"capoId", id}, {"cost", cost}, {"purchasedAmount", times}});
    }
    return json::object{{"nextUpdate", FormatDate(next)}, {"serverTime", FormatDate(now)}, {"rotation", rotation},
                        {"capos", std::move(capos)}};
}

const json::object* Roster(const json::object& root) { return FindObject(root, "shardRoster"); }

}  // namespace

void RegisterStorePurchases(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/purchase-store-item", PurchaseStoreItem);
    routes.Add("POST", "/dunvarro/v1/player/purchase-chest", PurchaseChest);

    routes.Add("GET", "/dunvarro/v1/player/shard-roster", [](PlayEnvironment& env, const PlayRequest& request) {
        std::string why;
        const auto config = env.configs.Get(env.configsFile, &why);
        if (!config) return ServerFault("the configuration package cannot be read: " + why);
        const json::object* roster = Roster(config->Root());
        if (!roster) return ServerFault("the configuration has no shardRoster");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            return JsonReply(200, RosterAnswer(*roster, turn.config, turn.state, turn.now));
        });
    });

    routes.Add("POST", "/dunvarro/v1/player/purchase-shard-roster", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto capoId = BodyString(request, "capoId");
        const auto rotation = body ? BodyInt(*body, "rotation") : std::nullopt;
        const auto count = body ? BodyInt(*body, "currentPurchasedAmount") : std::nullopt;
        if (!capoId || !rotation || !count)
            return BadRequest("the body must be an object with the text capoId and the numbers rotation and currentPurchasedAmount");
        std::string why;
        const auto config = env.configs.Get(env.configsFile, &why);
        if (!config) return ServerFault("the configuration package cannot be read: " + why);
        const json::object* roster = Roster(config->Root());
        if (!roster) return ServerFault("the configuration has no shardRoster");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            const json::object listed = RosterAnswer(*roster, turn.config, turn.state, turn.now);
            const json::object* entry = nullptr;
            for (const auto& e : listed.at("capos").as_array())
                if (TextAt(e.as_object(), "capoId") == *capoId) entry = &e.as_object();
            if (!entry) return Refuse(NoSuchRosterCapo, "the roster has no capo " + *capoId);
            if (*rotation != IntAt(listed, "rotation") || *count != IntAt(*entry, "purchasedAmount"))
                return Refuse(StaleRoster, "the roster changed");
            const int64_t cost = IntAt(*entry, "cost");
            json::object& wallet = ObjectAt(turn.state, "currencies");
            if (IntAt(wallet, "hc") < cost) return Refuse(PlayCode::NotEnoughCurrency, "the wallet does not cover the shard");
            Set(wallet, "hc", IntAt(wallet, "hc") - cost);
            json::object& purchases = ObjectAt(turn.state, "rosterPurchases");
            if (IntAt(purchases, "rotation", -1) != *rotation) purchases = json::object{{"rotation", *rotation}};
            Set(purchases, *capoId, IntAt(purchases, *capoId) + 1);
            GrantShards(turn, *capoId, 1);
            json::object answer;
            answer["rotation"] = *rotation;
            answer["purchased"] = json::object{{"capoId", *capoId}, {"cost", cost}, {"purchasedAmount", *count + 1}};
            answer["currencies"] = turn.state.at("currencies");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
