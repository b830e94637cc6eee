// The cards' rules that need no scene: the amount text (the last character of the first parameter),
// the card types read strictly by name, the catalogue's exact look-up, the store item of the next paid
// slot, and the full card view's outline colour from the card's colour.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/draw/CardsWorldParts.h"
#include "src/cards/draw/DrawCardActionsController.h"

namespace {

using namespace DV::Cards;

// Runs the small card rules as tables, calling each directly with values built on the spot. Most
// answer a miss with an empty result, so the tables mix good input with near misses, empty lists
// and absent ones. Only the slot look-up also checks a log line, and only the outline case needs
// an engine object, which it removes itself.
TEST(CardRules, TheAmountIsTheLastCharacterOfTheFirstParameter) {
    struct Case {
        DV::Model::List<std::string> params;
        std::string amount;
    };
    // "x10" gives "0", not "10": just one character is taken. An empty text, an empty list and no
    // list at all each give an empty amount.
    for (const Case& c : {Case{std::vector<std::string>{"move4", "board"}, "4"}, Case{std::vector<std::string>{"x10"}, "0"},
                          Case{std::vector<std::string>{"x1"}, "1"}, Case{std::vector<std::string>{""}, ""},
                          Case{std::vector<std::string>{}, ""}, Case{std::nullopt, ""}}) {
        DV::Model::CardConfig config;
        config.Params = c.params;
        EXPECT_EQ(c.amount, CardAmountText(&config));
    }
    EXPECT_EQ("", CardAmountText(nullptr));
}

TEST(CardRules, TypesAreReadStrictlyByName) {
    struct Case {
        const char* text;
        std::optional<CardType> type;
    };
    // A different case, a trailing space or a number in place of the name is refused, not mapped
    // to the nearest type.
    for (const Case& c : {Case{"freemove", CardType::freemove}, Case{"tilemove", CardType::tilemove},
                          Case{"trickster", CardType::trickster}, Case{"Freemove", std::nullopt}, Case{"0", std::nullopt},
                          Case{"3", std::nullopt}, Case{"", std::nullopt}, Case{"freemove ", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.type, ParseCardType(c.text));
    }
}

TEST(CardRules, TheCatalogueMatchesTheIdExactly) {
    CardData data;
    data.cardsInfo.push_back({.cardID = "card_01", .key_cardName = "first"});
    data.cardsInfo.push_back({.cardID = "card_02", .key_cardName = "second"});
    data.cardsInfo.push_back({.cardID = "card_02", .key_cardName = "shadowed"});
    ASSERT_TRUE(data.GetCardInfo("card_02"));
    EXPECT_EQ("second", data.GetCardInfo("card_02")->key_cardName) << "the first entry of an id";
    // The result points at the entry inside the list, not at a copy, so adding entries afterwards
    // may leave it dangling.
    EXPECT_EQ(&data.cardsInfo[0], data.GetCardInfo("card_01"));
    EXPECT_FALSE(data.GetCardInfo("CARD_01"));
    EXPECT_FALSE(data.GetCardInfo("card_0"));
    EXPECT_FALSE(data.GetCardInfo(""));
}

// Without a reward the item still has a rewards list, only an empty one, which is a different case
// from having no list.
DV::Model::Ref<DV::Model::StoreItemConfig> Item(const char* id, const char* type, DV::Model::Text subType, bool withReward = true) {
    auto item = std::make_shared<DV::Model::StoreItemConfig>();
    item->id = id;
    item->active = true;
    item->rewards.emplace();
    if (withReward) {
        auto reward = std::make_shared<DV::Model::RewardData>();
        reward->Type = type;
        reward->SubType = subType;
        reward->Amount = 1;
        item->rewards->push_back(reward);
    }
    return item;
}

TEST(CardRules, TheNextSlotIsTheFirstDeckSlotItemOfPaidSlotsPlusOne) {
    Engine::ScopedLogCapture logs;
    // Before the first match stand an item of another type with the same number, one without
    // rewards and one whose number cannot be read; the search must step over them all. The null
    // entry at the end is reached when nothing matches.
    DV::Model::RefList<DV::Model::StoreItemConfig> items{{Item("dice", "dice", std::string("1")), Item("empty", "deckSlot", std::nullopt, false),
                                                          Item("bad", "deckSlot", std::string("two")), Item("slot1", "deckSlot", std::string("1")),
                                                          Item("slot2", "deckSlot", std::string("2")), Item("slot2b", "deckSlot", std::string("2")),
                                                          nullptr}};
    struct Case {
        int paid;
        const char* id;
    };
    // The wanted number is paid + 1: 0 finds "1", and 1 finds "2", where slot2 wins over slot2b by
    // coming first. 2 and -1 would need "3" and "0", which no item has.
    for (const Case& c : {Case{0, "slot1"}, Case{1, "slot2"}, Case{2, nullptr}, Case{-1, nullptr}}) {
        SCOPED_TRACE(c.paid);
        auto found = NextSlotStoreItem(items, c.paid);
        if (!c.id) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(c.id, found->id.value_or(""));
        }
    }
    // The unreadable item is logged by its id and passed over; slot1 stands after it and is still
    // found.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[Cards] the deck slot item bad names no slot number: \"two\""));
    EXPECT_FALSE(NextSlotStoreItem(std::nullopt, 0));
}

TEST(CardRules, TheFullCardViewsOutlineIsTheCardsColourInEightBits) {
    Engine::GameObject* object = Engine::GameObject::Create("Card");
    auto* view = object->AddComponent<Card_Component>();
    struct Case {
        Engine::Color colour;
        Engine::Color32 outline;
    };
    // 0.5 x 255 = 127.5 rounds to the even 128; 0.498 x 255 = 126.99 to 127; out-of-range channels clamp.
    for (const Case& c : {Case{{0.5f, 0.498f, 1.2f, -0.1f}, {128, 127, 255, 0}}, Case{{1, 1, 1, 1}, {255, 255, 255, 255}},
                          Case{{0, 0.2f, 0.6f, 0.8f}, {0, 51, 153, 204}}}) {
        CardInfo info;
        info.textColor = c.colour;
        // One view is filled again for each case, so the outline must be replaced every time and
        // not kept from the first fill.
        view->FillData(info);
        EXPECT_EQ(c.outline, view->contextOutline);
    }
    // There is no fixture here to clean up, so the test removes its object itself.
    Engine::Object::DestroyImmediate(object);
}

}  // namespace
