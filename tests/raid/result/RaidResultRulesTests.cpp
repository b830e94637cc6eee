// The extra lap's price and button by laps bought and wallet.

#include <gtest/gtest.h>

#include "src/raid/result/RaidResultPopUp.h"

namespace {

using DV::ViewController::RaidResultPopUp;

TEST(RaidResultRules, TheExtraLapCostsTheEntryOfTheLapsBoughtAndTheButtonNeedsTheWalletAndALapLeft) {
    const std::vector<int32_t> prices{50, 100, 200};
    struct Case {
        std::vector<int32_t> prices;
        int bought;
        int hc;
        int price;
        bool available;
    } cases[] = {
        {prices, 0, 50, 50, true},
        {prices, 1, 99, 100, false},
        {prices, 2, 200, 200, true},
        {prices, 3, 1000, 200, false},  // past the end: the last price, and no lap left
        {prices, 7, 1000, 200, false},
        {{}, 0, 1000, 0, false},        // no prices: nothing to buy
    };
    for (const Case& c : cases) {
        const int price = RaidResultPopUp::ExtraLapPrice(c.prices, c.bought);
        EXPECT_EQ(c.price, price) << "bought " << c.bought;
        EXPECT_EQ(c.available, RaidResultPopUp::ExtraLapAvailable(c.hc, price, c.bought, static_cast<int>(c.prices.size())))
            << "bought " << c.bought << ", hc " << c.hc;
    }
}

}  // namespace
