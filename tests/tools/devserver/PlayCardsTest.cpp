// Play mode's cards: a club landing draws a seeded card unlocked at the board's level into the hand,
// or as the backup card of a full hand; a move card plays a move without a die and its landing rules;
// the trickster card adds a bank charge up to the maximum; a redraw pays its feature and replaces the
// card; a deck slot bought with game currency raises the paid slots.

#include "tests/tools/devserver/PlayFixture.h"

#include "tools/devserver/play/PlayRules.h"

namespace PlayTest {
namespace {

constexpr int kClubTile = 20;  // every fixture board has its club there

// The tests rely on the dice of a turn following from the seed and the turn number: the next roll
// can be worked out, and the token placed where that roll carries it to the wanted tile. Prepare
// does this and sets the hand; Move or a card request then plays the turn, and the checks read the
// answer and the stored state.
class PlayCardsTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
    }
    // Calls the server's own dice function with the fixture's seed, so the sum is the distance the
    // dice move of `turn` will make.
    int Sum(int64_t turn) const {
        const auto rolls = DevServer::RollDice(seed, turn);
        return rolls[0] + rolls[1];
    }
    // The token where the next dice move lands on `tile`; the hand holds `cards`.
    void Prepare(int tile, std::vector<std::string> cards, int paidSlots = 0) {
        // The turn is read inside the edit because the position fits only the roll of that turn;
        // if a request advances the turn before the move, the token lands elsewhere.
        Edit([&](json::object& s) {
            const int64_t turn = Int(s.at("turn"));
            // C++ keeps the sign of a remainder, hence the second + 40 and % 40. For tile 3 and a
            // sum of 9, -6 % 40 is -6 and becomes 34; then 34 + 9 = 43, which is tile 3 again.
            s["playerAtTile"] = ((tile - Sum(turn)) % 40 + 40) % 40;
            json::array hand;
            for (const auto& c : cards) hand.emplace_back(json::string(c));
            json::object& deck = s["deck"].as_object();
            deck["cards"] = std::move(hand);
            deck["paidSlots"] = paidSlots;
            // Clearing the temporary slots and the backup card leaves the free slots plus
            // `paidSlots` as the room in the hand, whatever an earlier step left behind.
            deck["tempSlots"] = 0;
            deck["backupCard"] = "";
        });
    }
    // Takes the turn from the current state, so repeated moves each name the turn the state is at.
    Answer Move() { return Get("player/next-move?currentTurn=" + std::to_string(Int(State().at("turn")))); }
    static std::vector<std::string> Hand(const json::object& deck) {
        std::vector<std::string> cards;
        for (const auto& c : deck.at("cards").as_array()) cards.emplace_back(c.as_string());
        return cards;
    }
    static int64_t Unlock(const std::string& id) { return Int(FindById("card", id).at("unlockAtBoardLevel")); }
};

TEST_F(PlayCardsTest, AClubLandingDrawsAnUnlockedCardIntoTheHandOrAsTheBackupOfAFullHand) {
    const int64_t level = Int(FindById("board", "board_04").at("level"));
    // Room in the hand (3 free slots, 2 cards): the card joins it.
    Prepare(kClubTile, {"card_01", "card_02"});
    Answer answer = Move();
    ASSERT_EQ(200, answer.status) << answer.body;
    ASSERT_EQ(kClubTile, Int(answer.Object().at("playerAtTile")));
    const std::string drawn(answer.Object().at("clubCard").as_string());
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(Unlock(drawn), level) << "only cards unlocked at the board's level are drawn";
    const json::object& deck = answer.Object().at("deck").as_object();
    // A drawn card goes to the end of the hand. `deck` refers into `answer`, so its checks must
    // stay before `answer` is assigned again.
    EXPECT_EQ((std::vector<std::string>{"card_01", "card_02", drawn}), Hand(deck));
    EXPECT_EQ("", deck.at("backupCard").as_string());
    EXPECT_EQ(drawn, State().at("lastDrawnCard").as_string());

    // A full hand (3 free + 1 paid slot, 4 cards): the card is the backup card, the hand unchanged.
    Prepare(kClubTile, {"card_01", "card_02", "card_03", "card_04"}, 1);
    answer = Move();
    ASSERT_EQ(200, answer.status) << answer.body;
    const std::string backup(answer.Object().at("clubCard").as_string());
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(backup, answer.Object().at("deck").as_object().at("backupCard").as_string());
    EXPECT_EQ(4u, Hand(answer.Object().at("deck").as_object()).size());

    // The next move elsewhere draws nothing and leaves no backup card.
    Edit([&](json::object& s) { s["playerAtTile"] = ((3 - Sum(Int(s.at("turn")))) % 40 + 40) % 40; });
    answer = Move();
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ("", answer.Object().at("clubCard").as_string());
    EXPECT_EQ("", answer.Object().at("deck").as_object().at("backupCard").as_string());
}

TEST_F(PlayCardsTest, TheDrawIsSeededByTheTurn) {
    Prepare(kClubTile, {});
    const int64_t turn = Int(State().at("turn"));
    // The whole game state is copied because the first move changes the hand and the token as well
    // as the turn; putting back the turn alone would replay a different position.
    const auto state = server->Player().Get().gameState;
    const std::string first(Move().Object().at("clubCard").as_string());
    // The same turn replayed from the same state draws the same card.
    ASSERT_TRUE(server->Player().Modify([&](DevServer::PlayState& s) { s.gameState = state; }));
    EXPECT_EQ(turn, Int(State().at("turn")));
    EXPECT_EQ(first, std::string(Move().Object().at("clubCard").as_string()));
}

TEST_F(PlayCardsTest, AMoveCardMovesItsDistanceWithTheLandingRulesAndLeavesTheHand) {
    // card_04 is "move4": from tile 38 of 40 it wraps to tile 2.
    Prepare(0, {"card_01", "card_04", "card_04"});
    // Overrides the tile Prepare worked out for a dice move, since a card's distance does not
    // depend on the roll. With 38 as the one unlocked tile, the tiles added by the move can be
    // told apart.
    Edit([](json::object& s) {
        s["playerAtTile"] = 38;
        s["unlockedTiles"] = json::array{38};
    });
    const json::object before = State();
    const json::object& board = FindById("board", "board_04");
    Answer answer = Post("player/use-card", R"({"cardId": "card_04"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"moveAmount", "playerAtTile", "currencies", "businesses", "boardTasks", "clubCard",
                                        "activeCards", "unlockedTiles", "deck", "gachaPackId", "extraLandIncome", "turn",
                                        "bank", "pubRewards"}),
              Keys(answer.Object()));
    EXPECT_EQ(4, Int(answer.Object().at("moveAmount")));
    EXPECT_EQ(2, Int(answer.Object().at("playerAtTile")));
    EXPECT_EQ((std::vector<std::string>{"card_01", "card_04"}), Hand(answer.Object().at("deck").as_object()))
        << "one copy leaves the hand";
    EXPECT_EQ(Int(before.at("turn")) + 1, Int(answer.Object().at("turn")));
    const json::object after = State();
    EXPECT_EQ(Int(before.at("diceAmount")), Int(after.at("diceAmount"))) << "a card costs no die";
    // Tile 2 is a housing of the board: three passes and the landing, with the housing's income.
    const int64_t landExtra = Int(answer.Object().at("extraLandIncome").as_object().at("sc"));
    // Tiles 39, 0 and 1 are passed and 2 is landed on, hence three times scOnPass and once
    // scOnLand. The extra land income is taken from the answer, so the check is that it reaches
    // the wallet, not how large it is.
    EXPECT_EQ(Int(before.at("currencies").as_object().at("sc")) + 3 * Int(board.at("scOnPass")) + Int(board.at("scOnLand")) + landExtra,
              Int(after.at("currencies").as_object().at("sc")));
    std::vector<int64_t> unlocked;
    for (const auto& t : after.at("unlockedTiles").as_array()) unlocked.push_back(Int(t));
    // The list is in tile order, not in the order walked (39, 0, 1, 2).
    EXPECT_EQ((std::vector<int64_t>{0, 1, 2, 38, 39}), unlocked);

    // A move card that ends on the club draws a card there.
    Edit([](json::object& s) { s["playerAtTile"] = kClubTile - 4; });
    answer = Post("player/use-card", R"({"cardId": "card_04"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(kClubTile, Int(answer.Object().at("playerAtTile")));
    const std::string drawn(answer.Object().at("clubCard").as_string());
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ((std::vector<std::string>{"card_01", drawn}), Hand(answer.Object().at("deck").as_object()));
}

TEST_F(PlayCardsTest, TheTricksterCardAddsABankChargeUpToTheMaximum) {
    const int64_t max = Int(Configs().at("game").as_object().at("maxTricksterCharges"));
    struct Case {
        int64_t charges;
        int64_t expected;
    };
    // The rows are a first charge, the step onto the maximum and a bank already full. At the
    // maximum the use still succeeds and the card is still spent, but the count stays at max.
    for (const Case& c : {Case{0, 1}, Case{max - 1, max}, Case{max, max}}) {
        SCOPED_TRACE(c.charges);
        Prepare(0, {"card_03"});
        // A fixed tile replaces the one worked out from the dice, so the answer can be checked to
        // leave the token at 7 with a moveAmount of 0.
        Edit([&](json::object& s) {
            s["bank"].as_object()["trickster"] = c.charges;
            s["playerAtTile"] = 7;
        });
        const Answer answer = Post("player/use-card", R"({"cardId": "card_03"})");
        ASSERT_EQ(200, answer.status) << answer.body;
        EXPECT_EQ(0, Int(answer.Object().at("moveAmount")));
        EXPECT_EQ(7, Int(answer.Object().at("playerAtTile")));
        EXPECT_EQ(c.expected, Int(answer.Object().at("bank").as_object().at("trickster")));
        EXPECT_TRUE(Hand(answer.Object().at("deck").as_object()).empty());
        EXPECT_EQ(c.expected, Int(State().at("bank").as_object().at("trickster")));
    }
}

TEST_F(PlayCardsTest, UseRefusals) {
    // The unknown id has to be in the hand: it then passes as a held card and is refused under its
    // own code (42281), whereas card_02 is not held at all (42280).
    Prepare(0, {"card_01", "card_unknown"});
    const json::object before = State();
    struct Case {
        const char* body;
        int status;
        int64_t code;
    };
    for (const Case& c : {Case{R"({"cardId": "card_02"})", 422, 42280}, Case{R"({"cardId": "card_unknown"})", 422, 42281},
                          Case{R"({"cardId": ""})", 400, 40000}, Case{R"({})", 400, 40000}}) {
        SCOPED_TRACE(c.body);
        const Answer answer = Post("player/use-card", c.body);
        EXPECT_EQ(c.status, answer.status) << answer.body;
        EXPECT_EQ(c.code, answer.Code());
    }
    EXPECT_EQ(before.at("deck"), State().at("deck")) << "a refused use keeps the hand";
    EXPECT_EQ(before.at("turn"), State().at("turn"));

    // During a raid the token stands on the raided board: no card is played.
    Edit([](json::object& s) { s["inRaid"] = true; });
    const Answer raiding = Post("player/use-card", R"({"cardId": "card_01"})");
    EXPECT_EQ(422, raiding.status) << raiding.body;
    EXPECT_EQ(42282, raiding.Code());
    EXPECT_EQ(before.at("deck"), State().at("deck"));
    EXPECT_EQ(before.at("playerAtTile"), State().at("playerAtTile"));
}

TEST_F(PlayCardsTest, ARedrawPaysItsFeatureAndReplacesTheCard) {
    const json::object& feature = FindById("extraFeature", "rerollCard");
    // The wallet checks below read hc, so a feature priced in another currency has to stop the
    // test here.
    ASSERT_EQ("hc", feature.at("priceType").as_string());
    Prepare(0, {"card_01", "card_02"});
    const int64_t hc = Int(State().at("currencies").as_object().at("hc"));
    Answer answer = Post("player/extra-feature/reroll-card", R"({"extraFeatureId": "rerollCard", "rerollCardId": "card_02"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"serverTime", "currencies", "playerExtraFeature", "cardId"}), Keys(answer.Object()));
    const std::string card(answer.Object().at("cardId").as_string());
    EXPECT_NE("card_02", card);
    EXPECT_EQ(1, Int(answer.Object().at("playerExtraFeature").as_object().at("dailyAmountUsed")));
    EXPECT_EQ(hc - Int(feature.at("price")), Int(State().at("currencies").as_object().at("hc")));
    EXPECT_EQ((std::vector<std::string>{"card_01", card}), Hand(State().at("deck").as_object()));

    // The backup card of a full hand is redrawn in its place.
    Edit([](json::object& s) { s["deck"].as_object()["backupCard"] = "card_05"; });
    answer = Post("player/extra-feature/reroll-card", R"({"extraFeatureId": "rerollCard", "rerollCardId": "card_05"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(answer.Object().at("cardId").as_string(), State().at("deck").as_object().at("backupCard").as_string());

    // A card that is not held gives 42280, the same code as trying to play one. In the request
    // after it card_01 is held, so 42260 comes from the wrong feature id.
    answer = Post("player/extra-feature/reroll-card", R"({"extraFeatureId": "rerollCard", "rerollCardId": "card_09"})");
    EXPECT_EQ(422, answer.status);
    EXPECT_EQ(42280, answer.Code());
    answer = Post("player/extra-feature/reroll-card", R"({"extraFeatureId": "fillBankSegment", "rerollCardId": "card_01"})");
    EXPECT_EQ(422, answer.status);
    EXPECT_EQ(42260, answer.Code()) << "only the rerollCard feature redraws";
}

TEST_F(PlayCardsTest, ADeckSlotBoughtWithGameCurrencyRaisesThePaidSlots) {
    const json::object& slot = FindById("storeItem", "com.dunvarro.store.deckslot_1");
    Edit([](json::object& s) { s["deck"].as_object()["paidSlots"] = 0; });
    const int64_t hc = Int(State().at("currencies").as_object().at("hc"));
    Answer answer = Post("player/purchase-store-item",
                         R"({"store": "google", "storeItemId": "com.dunvarro.store.deckslot_1", "receipt": ""})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ((std::vector<std::string>{"rewards", "currencies", "boardTasks"}), Keys(answer.Object()));
    EXPECT_EQ("deckSlot", answer.Object().at("rewards").as_array().at(0).as_object().at("type").as_string());
    EXPECT_EQ(hc - Int(slot.at("price")), Int(answer.Object().at("currencies").as_object().at("hc")));
    // The purchase answer has no deck among its fields, so the new slot count is read from the
    // full state.
    const Answer full = Get("player/game-state");
    ASSERT_EQ(200, full.status) << full.body;
    EXPECT_EQ(1, Int(full.Object().at("deck").as_object().at("paidSlots"))) << "the next full state carries the slot";

    struct Case {
        const char* item;
        int paidSlots;
        int64_t hc;
        int64_t code;
    };
    // The first three rows carry 1000 hc or more, so their codes do not come from the wallet; the
    // last has room for a slot but only 49 hc, which is below the price.
    for (const Case& c : {Case{"com.dunvarro.store.deckslot_2", 1, 1000, 42291},   // the phone's store sells it
                          Case{"com.dunvarro.store.deckslot_3", 2, 100000, 42290},  // not on sale
                          Case{"com.dunvarro.store.deckslot_1", 2, 1000, 42292},    // every paid slot held (cap 2)
                          Case{"com.dunvarro.store.deckslot_1", 0, 49, 42210}}) {   // the wallet is short
        SCOPED_TRACE(c.item);
        // Slots and wallet are set for each row, so finding the same figures afterwards shows that
        // the refusal neither added a slot nor took hc.
        Edit([&](json::object& s) {
            s["deck"].as_object()["paidSlots"] = c.paidSlots;
            s["currencies"].as_object()["hc"] = c.hc;
        });
        answer = Post("player/purchase-store-item", std::string(R"({"store": "google", "storeItemId": ")") + c.item + R"(", "receipt": ""})");
        EXPECT_EQ(422, answer.status) << answer.body;
        EXPECT_EQ(c.code, answer.Code());
        EXPECT_EQ(c.paidSlots, Int(State().at("deck").as_object().at("paidSlots")));
        EXPECT_EQ(c.hc, Int(State().at("currencies").as_object().at("hc")));
    }
}

}  // namespace
}  // namespace PlayTest
