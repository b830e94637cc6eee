// The daily offers' price: the per-shard cost of the capo's rarity in the offer's currency, or -1.

#include <gtest/gtest.h>

#include "src/store/dailyoffer/DailyOfferService.h"

namespace {

using DV::ServerMediation::DailyOfferService;

// Joins a player's offers and a configuration by order number, then checks OfferCost against a
// table of expected prices. The offer names the capo, the callback turns it into a rarity, and the
// configured price type picks the cost list, read at rarity minus one. Orders 1 to 3 complete that
// chain; the others each break one link and expect -1.
TEST(DailyOfferCost, IsThePerShardCostOfTheRarityOrMinusOne) {
    DV::Model::DailyOfferState offers;
    // The list is unset until emplaced, and the lambda below pushes through it.
    offers.offers.emplace();
    auto offer = [&](int32_t order, const char* capo, int32_t amount) {
        auto data = std::make_shared<DV::Model::DailyOfferData>();
        data->order = order;
        data->capoId = capo;
        data->amount = amount;
        offers.offers->push_back(data);
    };
    offer(0, "capo_r1", 5);
    offer(1, "capo_r2", 10);
    offer(2, "capo_r3", 40);
    offer(3, "capo_r1", 20);
    offer(4, "capo_r9", 1);
    offer(5, "capo_r1", 1);
    offer(6, "capo_unknown", 1);
    offer(8, "capo_r2", 1);
    DV::Model::DailyOfferConfig config;
    config.costPerShard = std::make_shared<DV::Model::CostData>();
    // Rarity 1 reads the first entry, so order 1 (sc, rarity 2) costs 600 and order 2 (hc, rarity
    // 3) costs 12, with its amount of 40 left out of the price.
    config.costPerShard->sc = std::vector<int32_t>{250, 600, 1500};
    config.costPerShard->hc = std::vector<int32_t>{2, 5, 12};
    config.offers.emplace();
    for (auto [order, type] : std::vector<std::pair<int32_t, const char*>>{
             {0, "ad"}, {1, "sc"}, {2, "hc"}, {3, "hc"}, {4, "hc"}, {5, "gems"}, {6, "sc"}, {7, "hc"}}) {
        auto data = std::make_shared<DV::Model::OfferData>();
        data->order = order;
        data->priceType = type;
        config.offers->push_back(data);
    }
    // Rarity 9 lies past the three costs and 0 marks an unknown capo; both must give -1 rather
    // than an index outside the lists.
    auto rarity = [](const std::string& capo) {
        if (capo == "capo_r1") return 1;
        if (capo == "capo_r2") return 2;
        if (capo == "capo_r3") return 3;
        if (capo == "capo_r9") return 9;
        return 0;
    };
    struct Case {
        int32_t order;
        int32_t cost;
        const char* why;
    };
    const Case cases[] = {
        {0, -1, "an ad price"},
        {1, 600, "sc at rarity 2"},
        {2, 12, "hc at rarity 3, whatever the 40 shards"},
        {3, 2, "hc at rarity 1"},
        {4, -1, "a rarity past the costs"},
        {5, -1, "a price type that names none"},
        {6, -1, "a capo without configuration"},
        {7, -1, "an order the player has no offer of"},
        {8, -1, "an order without configuration"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cost, DailyOfferService::OfferCost(&offers, &config, c.order, rarity)) << c.why;
    EXPECT_EQ(-1, DailyOfferService::OfferCost(nullptr, &config, 1, rarity)) << "no offers loaded";
    EXPECT_EQ(-1, DailyOfferService::OfferCost(&offers, nullptr, 1, rarity)) << "no configuration";
}

}  // namespace
