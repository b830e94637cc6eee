// The carousel's swipe rules as tables, its card's moves (a pivot change keeps the rectangle in place,
// a move without easing takes the slot's place and turn at once, an eased move ends on the slot), and
// the authored strip against the largest hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <boost/json.hpp>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "src/cards/carousel/Carousell_CardComp.h"
#include "src/cards/carousel/CarousellConfig.h"

namespace {

using DV::Cards::Carousell_CardComp;
using DV::Cards::CarousellConfig;

// Checks the carousel on three levels: the swipe arithmetic as plain functions, one card moving to
// one slot in a small built scene, and the slot order in the authored template. The first needs no
// scene and the second steps a manual clock. The last reads JSON straight from disk, takes the
// largest hand from the deck configurations and walks the importance list one slot at a time,
// checking after each that the cards placed so far stay together and can still be turned.
TEST(CarouselSwipe, ASwipeIsMostlySidewaysAndLongEnough) {
    struct Case {
        glm::vec2 delta;
        bool swipe;
    };
    // The cases bracket both limits: 100 px sideways is too short and 101 is enough, 500 px up or
    // down is too much and 499.9 is not. Signs do not matter, and the two lengths are not compared
    // with each other, since (-101, 499) is a swipe.
    for (const Case& c : {Case{{101, 0}, true}, Case{{-101, 499}, true}, Case{{100, 0}, false}, Case{{300, 500}, false},
                          Case{{-300, -499.9f}, true}, Case{{0, 0}, false}})
        EXPECT_EQ(c.swipe, DV::Cards::IsSideSwipe(c.delta)) << c.delta.x << ", " << c.delta.y;
}

TEST(CarouselSwipe, LapsGrowWithTheSwipesLengthAndTheFrameTime) {
    const CarousellConfig config{.m_VelocityLerp = 6.0f, .m_ThresholdToChangeCard = 4.0f, .m_Sensibility = 3600.0f};
    // One step uses up 60 px at 60 frames a second: steps b = 0..n-1; a lap each time b > 4 x laps.
    struct Case {
        float magnitude, frameTime;
        int laps;
    };
    // At 60 frames a second 700 px take twelve steps, b = 0 to 11, with laps at b = 1, 5 and 9. At
    // 30 frames a second a step uses 120 px, so there are six steps and laps at 1 and 5 only. A
    // frame time of zero must still give an answer: 300 px make one lap, as at 60 frames a second.
    for (const Case& c : {Case{0.0f, 1 / 60.0f, 0}, Case{30.0f, 1 / 60.0f, 0}, Case{61.0f, 1 / 60.0f, 1}, Case{300.0f, 1 / 60.0f, 1},
                          Case{301.0f, 1 / 60.0f, 2}, Case{700.0f, 1 / 60.0f, 3}, Case{1200.0f, 1 / 60.0f, 5},
                          Case{700.0f, 1 / 30.0f, 2}, Case{300.0f, 0.0f, 1}})
        EXPECT_EQ(c.laps, DV::Cards::SwipeLaps(c.magnitude, config, c.frameTime)) << c.magnitude << " px, " << c.frameTime << " s";
}

// Slot and card are siblings of the same size, so their corners can coincide exactly. The slot is
// off the centre, turned by -10 degrees and has its pivot away from the middle, so a move that
// misses place, turn or pivot shows up.
class CarouselCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::GameObject* root = Engine::GameObject::Create("Strip");
        Engine::RectTransform::Of(root)->SetSizeDelta({1080, 1920});
        Engine::GameObject* slotObject = Engine::GameObject::Create("Slot");
        slotObject->GetTransform()->SetParent(root->GetTransform(), false);
        slot = Engine::RectTransform::Of(slotObject);
        slot->SetSizeDelta({440, 620});
        slot->SetAnchoredPosition({340, -200});
        slot->SetPivot({0.5f, 0.2f});
        slotObject->GetTransform()->SetLocalEulerAngles({0, 0, -10});
        Engine::GameObject* cardObject = Engine::GameObject::Create("Card");
        cardObject->GetTransform()->SetParent(root->GetTransform(), false);
        card = cardObject->AddComponent<Carousell_CardComp>();
        Engine::RectTransform::Of(cardObject)->SetSizeDelta({440, 620});
        player.StepFrames(1);
    }
    // Corners are compared index by index, so a rectangle covering the same area but turned half
    // round would fail.
    static void ExpectSameCorners(const std::array<glm::vec3, 4>& a, const std::array<glm::vec3, 4>& b) {
        for (size_t i = 0; i < 4; ++i) EXPECT_LT(glm::distance(a[i], b[i]), 0.01f) << "corner " << i;
    }

    Engine::Player player{Engine::ClockMode::Manual};
    // Plain pointers to engine objects that SetUp creates anew for each test; the fixture does not
    // delete them.
    Engine::RectTransform* slot = nullptr;
    Carousell_CardComp* card = nullptr;
};

TEST_F(CarouselCardTest, APivotChangeKeepsTheRectangleWhereItIsAlsoTurnedAndScaled) {
    // Uneven scale on top of the turn: the first change raises the pivot by 0.3 of 620 = 186
    // units, which is 223.2 after the scale of 1.2, along the slot's turned axis. A correction
    // that left out scale or turn would move the corners.
    slot->GetTransform()->SetLocalScale({0.8f, 1.2f, 1.0f});
    for (glm::vec2 pivot : {glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(1.0f, 0.3f), glm::vec2(0.5f, 0.2f)}) {
        // Taken anew each round, because every pivot starts from the one before; the last one
        // restores the slot's own.
        const auto before = slot->GetWorldCorners();
        Carousell_CardComp::SetPivot(slot, pivot);
        EXPECT_EQ(pivot, slot->GetPivot());
        ExpectSameCorners(before, slot->GetWorldCorners());
    }
}

TEST_F(CarouselCardTest, AMoveWithoutEasingTakesTheSlotsPlaceTurnAndPivotAtOnceAndAnEasedOneEndsThere) {
    // Taken before the move, as one reference for both checks: the slot must not shift and the
    // card must cover it.
    const auto slotCorners = slot->GetWorldCorners();
    card->MoveTo(slot, true);
    EXPECT_EQ(slot->GetPivot(), card->RectTransform()->GetPivot());
    ExpectSameCorners(slotCorners, slot->GetWorldCorners());  // the slot stays
    ExpectSameCorners(slotCorners, card->RectTransform()->GetWorldCorners());

    // Back to the middle at once, then eased onto the slot: each frame closes part of the distance.
    card->GetTransform()->SetPosition({540, 960, 0});
    card->GetTransform()->SetEulerAngles({0, 0, 0});
    card->m_Config.m_VelocityLerp = 6.0f;
    card->MoveTo(slot, false);
    EXPECT_TRUE(card->Moving());
    // Read after MoveTo, because a position is the pivot's place: a changed pivot would shift it
    // although the corners stay.
    const glm::vec3 target = slot->GetTransform()->GetPosition();
    float last = glm::distance(card->GetTransform()->GetPosition(), target);
    for (int frame = 0; frame < 5; ++frame) {
        player.Step();
        const float now = glm::distance(card->GetTransform()->GetPosition(), target);
        // The distance may stay equal but not grow; 0.01 allows for rounding.
        EXPECT_LE(now, last + 0.01f);
        last = now;
    }
    player.RunFor(1.0);
    EXPECT_FALSE(card->Moving());
    EXPECT_LT(glm::distance(card->GetTransform()->GetPosition(), target), 0.5f);
    // Angles may be reported from 0 to 360, where -10 reads as 350; taking off 360 makes the two
    // forms comparable.
    EXPECT_NEAR(-10.0f, card->GetTransform()->GetEulerAngles().z > 180 ? card->GetTransform()->GetEulerAngles().z - 360
                                                                       : card->GetTransform()->GetEulerAngles().z,
                0.1f);
}

}  // namespace

namespace {

// Gives the first child of that name, or null when there is none or no child list. The pointer
// leads into the parsed document, which must outlive it.
const boost::json::object* Child(const boost::json::object& node, std::string_view name) {
    if (const auto* children = node.if_contains("children"))
        for (const auto& child : children->as_array())
            if (child.as_object().at("name").as_string() == name) return &child.as_object();
    return nullptr;
}

// The object at a template path ("CardsSystem/A/B").
const boost::json::object* At(const boost::json::object& root, std::string_view path) {
    // The first name in the path stands for the root itself and is not checked. A name that is not
    // found makes the node null, which ends the loop and is returned.
    const boost::json::object* node = &root;
    size_t start = path.find('/');
    while (node && start != std::string_view::npos) {
        const size_t end = path.find('/', start + 1);
        // In "CardsSystem/A/B" the slashes are at 11 and 13, so the first name starts at 12 and is
        // 13 - 11 - 1 = 1 long. The last name has no slash after it and takes the rest.
        node = Child(*node, path.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
        start = end;
    }
    return node;
}

// Gives the first component of the type, or null. The node must have a component list, as a
// missing one throws.
const boost::json::object* Component(const boost::json::object& node, std::string_view type) {
    for (const auto& c : node.at("components").as_array())
        if (c.as_object().at("type").as_string() == type) return &c.as_object();
    return nullptr;
}

// A file that cannot be opened leaves the text empty, and parsing that throws, so the test fails
// rather than going on without data.
boost::json::value ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return boost::json::parse(text.str());
}

}  // namespace

// The authored strip holds the largest hand the configuration allows (free, paid and temporary slots
// at their caps): the centre is importance 0 and the action slot, every first n importance slots lie
// side by side, and there are slots enough for the first or the last card to reach the centre.
TEST(CarouselStrip, TheAuthoredStripHoldsTheLargestHandAndTurnsUntilEitherEndCardIsOnTheCentre) {
    const boost::json::value configs = ReadJson(std::string(DV_SOURCE_DIR) + "/tests/fixtures/configs.json");
    int largest = 0;
    for (const auto& deck : configs.at("deck").as_array()) {
        const auto& d = deck.as_object();
        // The caps are added within one deck and the maximum is taken over the decks, so caps of
        // different decks are never mixed.
        largest = std::max(largest, static_cast<int>(d.at("freeSlots").to_number<int64_t>() + d.at("paidSlotsCap").to_number<int64_t>() +
                                                     d.at("tempSlotsCap").to_number<int64_t>()));
    }
    // With a largest hand of 0 the size check further down would pass for any strip.
    ASSERT_GT(largest, 0);
    const boost::json::value tpl = ReadJson(std::string(DV_SOURCE_DIR) + "/content/cards/CardsSystem.template.json");
    const boost::json::object& root = tpl.at("root").as_object();
    const boost::json::object* carousel = At(root, "CardsSystem/CarouselCanvas/Carousel");
    ASSERT_TRUE(carousel);
    const boost::json::object* controller = Component(*carousel, "CarousellController");
    ASSERT_TRUE(controller);
    std::map<std::string, int> orderOf;
    // -1 means none found yet, which is how the loop notices a second action slot.
    int action = -1;
    for (const auto& entry : controller->at("m_DictionaryOrderedSlots").as_array()) {
        const std::string path(entry.at("m_SlotComp").as_string());
        const int order = static_cast<int>(entry.at("m_SlotIndex").to_number<int64_t>());
        orderOf[path] = order;
        const boost::json::object* slot = At(root, path);
        ASSERT_TRUE(slot) << path;
        const boost::json::object* comp = Component(*slot, "Carousell_SlotComp");
        ASSERT_TRUE(comp) << path;
        if (const auto* flag = comp->if_contains("m_IsActionSlot"); flag && flag->as_bool()) {
            EXPECT_EQ(-1, action) << "one action slot";
            action = order;
        }
    }
    const auto& importance = controller->at("m_DictionaryImportancySlots").as_array();
    ASSERT_GE(static_cast<int>(importance.size()), largest);
    std::vector<int> filled;
    for (int n = 0; n < static_cast<int>(importance.size()); ++n) {
        const auto& entry = importance[static_cast<size_t>(n)];
        // The list must be stored in order of importance, since the walk takes its first n entries
        // as the n most important.
        ASSERT_EQ(n, entry.at("m_SlotIndex").to_number<int64_t>());
        const std::string path(entry.at("m_SlotComp").as_string());
        ASSERT_TRUE(orderOf.count(path)) << path;
        filled.push_back(orderOf[path]);
        if (n == 0) {
            EXPECT_EQ(action, filled[0]) << "importance 0 is the action slot";
        }
        const auto [low, high] = std::minmax_element(filled.begin(), filled.end());
        // Cards side by side span one less than their number: orders 4, 5 and 6 give 6 - 4 = 2 for
        // n = 2. A gap makes the span larger, a repeated order smaller.
        EXPECT_EQ(n, *high - *low) << "the first " << n + 1 << " cards lie side by side";
        // Turning until the lowest card is on the centre moves the highest to high + (action - low).
        int maxOrder = 0, minOrder = 1 << 20;
        for (const auto& [p, o] : orderOf) maxOrder = std::max(maxOrder, o), minOrder = std::min(minOrder, o);
        // With the action slot at 5 and cards on 4 to 7, bringing the lowest to the centre moves
        // the highest to 7 + 1 = 8, which must still be a slot. The next check is the mirror: the
        // lowest goes to 4 - 2 = 2.
        EXPECT_LE(*high + (action - *low), maxOrder) << n + 1 << " cards";
        EXPECT_GE(*low - (*high - action), minOrder) << n + 1 << " cards";
    }
}
