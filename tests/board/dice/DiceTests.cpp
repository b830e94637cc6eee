// The dice roller: sprite rotation and seeded spot picking as tables, and throws of two six-faced
// dice built in the test (faces with sprite renderers, one recorded clip of half a second).

#include <gtest/gtest.h>

#include <set>

#include "platform/anim/AnimationClip.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "src/board/dice/Dice.h"

using namespace DiceRoller;

namespace {

TEST(DiceRules, FaceZeroCarriesTheValue) {
    struct Case { int value, face, faces, sprite; };
    // The sprite index is (value - 1 + face) modulo the number of faces. Value 3 on face 5 of six
    // gives (2 + 5) % 6 = 1, and value 2 on face 1 of four gives (1 + 1) % 4 = 2. The last case
    // has no faces, where the modulo would divide by zero, and must give 0.
    for (const Case c : {Case{1, 0, 6, 0}, Case{6, 0, 6, 5}, Case{6, 1, 6, 0}, Case{4, 3, 6, 0}, Case{3, 5, 6, 1},
                         Case{2, 1, 4, 2}, Case{5, 0, 0, 0}}) {
        EXPECT_EQ(c.sprite, SpriteIndexForFace(c.value, c.face, c.faces)) << c.value << "/" << c.face << "/" << c.faces;
    }
}

// Each spot's x is its own index, so a picked position tells which spot it was. The radii grow as
// 0.1, 0.2, 0.3 and so on; without them the radius list stays empty while the spots remain.
std::shared_ptr<DV::Data::DiceBoardSpots> Spots(int count, bool radii = true) {
    auto spots = std::make_shared<DV::Data::DiceBoardSpots>();
    for (int i = 0; i < count; ++i) {
        spots->m_LandingSpots.push_back({static_cast<float>(i), 0.2f, 0.0f});
        if (radii) spots->m_freedomRadius.push_back(0.1f * static_cast<float>(i + 1));
    }
    return spots;
}

TEST(DiceSpots, EachThrowTakesFreeSpotsUntilNoneIsLeft) {
    DiceSpotsHandler handler(Spots(3), std::make_shared<Engine::RandomGenerator>(7));
    std::set<float> taken;
    for (int i = 0; i < 3; ++i) {
        const SpotAndRad spot = handler.GetRandomSpot();
        taken.insert(spot.spot.x);
        // Checks that spot and radius come from the same index: the spot at x = 2 must bring 0.3.
        EXPECT_NEAR(0.1f * (spot.spot.x + 1.0f), spot.rad, 1e-5f);  // the spot's own radius
    }
    // Three different x values from three picks mean that no spot was handed out twice.
    EXPECT_EQ(3u, taken.size());
    EXPECT_EQ(3, handler.OccupiedSpots());
    Engine::ScopedLogCapture log;
    // The fourth request finds nothing free. It gets the origin with a radius of 1 as a fallback
    // and a log entry; the origin can't be mistaken for spot 0, which lies at height 0.2.
    const SpotAndRad none = handler.GetRandomSpot();
    EXPECT_EQ(glm::vec3(0.0f), none.spot);
    EXPECT_EQ(1.0f, none.rad);
    EXPECT_TRUE(log.Sink().ContainsSubstring("All spots occupied"));
    handler.ClearUsedSpots();
    EXPECT_EQ(0, handler.OccupiedSpots());
    // Clearing frees the marks but keeps one for each spot, so the list is still three long.
    EXPECT_EQ(std::vector<bool>(3, false), handler.IsSpotUsed());
}

TEST(DiceSpots, TheSameSeedPicksTheSameSpotsAndMissingRadiiReadZero) {
    auto order = [](uint64_t seed) {
        DiceSpotsHandler handler(Spots(5, false), std::make_shared<Engine::RandomGenerator>(seed));
        std::vector<float> picked;
        for (int i = 0; i < 5; ++i) {
            const SpotAndRad spot = handler.GetRandomSpot();
            // A spot without an authored radius reads 0, which differs from the fallback of 1 for
            // a request that finds no spot.
            EXPECT_EQ(0.0f, spot.rad);
            picked.push_back(spot.spot.x);
        }
        return picked;
    };
    // Every call builds its own handler and generator, so equal lists show that the order depends
    // on the seed alone.
    EXPECT_EQ(order(42), order(42));
    // Without any spot data the handler must still answer, with the same fallback as when all
    // spots are taken.
    DiceSpotsHandler empty(nullptr);
    Engine::ScopedLogCapture log;
    EXPECT_EQ(1.0f, empty.GetRandomSpot().rad);
}

// Builds two dice by hand below one thrower, each with a visual child and six faces. All
// generators have fixed seeds, so a throw runs the same way each time.
class DiceTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    DieThrower* thrower = nullptr;
    std::shared_ptr<SpriteSetData> sprites = std::make_shared<SpriteSetData>();
    // The sprites in order of value, so the position in this list is the sprite index that
    // FaceSprite() returns.
    std::vector<std::shared_ptr<Engine::Sprite>> faces;

    void SetUp() override {
        // six sprites by value and one recorded throw, as a catalogue names them
        std::string error;
        // The clip's curve is bound to the path "Visual", which is the name of the child object
        // created below. Renaming one without the other would leave the roll without a target.
        ASSERT_TRUE(Engine::Catalogue::LoadText(R"({
            "sprites": {"test/d1": {"width": 8, "height": 8}, "test/d2": {"width": 8, "height": 8},
                        "test/d3": {"width": 8, "height": 8}, "test/d4": {"width": 8, "height": 8},
                        "test/d5": {"width": 8, "height": 8}, "test/d6": {"width": 8, "height": 8}},
            "clips": {"test/roll": {"length": 0.5, "curves": [{"path": "Visual", "property": "localEulerAngles.x",
                      "curve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 360}]}}]}}})",
                                                std::string(DV_SOURCE_DIR), "the dice test", &error)) << error;
        auto data = std::make_shared<DieData>();
        // With a single variant the choice of clip doesn't depend on the seed, so a test can name
        // the clip it expects.
        data->m_AnimationVariants.push_back({"test/roll"});
        for (int v = 1; v <= 6; ++v) {
            sprites->m_Sprites.push_back({"test/d" + std::to_string(v)});
            faces.push_back(Engine::Catalogue::Get<Engine::Sprite>("test/d" + std::to_string(v)));
            ASSERT_TRUE(faces.back());
        }
        Engine::GameObject* root = Engine::GameObject::Create("Dice");
        thrower = root->AddComponent<DieThrower>();
        thrower->random = std::make_shared<Engine::RandomGenerator>(3);
        // No delay between the dice, so both are thrown within the call to ThrowDice() and can be
        // checked before a frame has run.
        thrower->m_MaxDelayBetweenDice = 0.0f;
        for (int d = 0; d < 2; ++d) {
            Engine::GameObject* dieObject = Engine::GameObject::Create("Die" + std::to_string(d), root->GetTransform());
            Engine::GameObject* visual = Engine::GameObject::Create("Visual", dieObject->GetTransform());
            for (int f = 0; f < 6; ++f) {
                Engine::GameObject* face = Engine::GameObject::Create("Face" + std::to_string(f), visual->GetTransform());
                face->AddComponent<Engine::SpriteRenderer>();
            }
            auto* die = dieObject->AddComponent<Die>();
            // One data object is shared by both dice, so a change made through one of them reaches
            // the other too.
            die->m_DiceData = data;
            die->m_SpriteSet = sprites;
            die->random = std::make_shared<Engine::RandomGenerator>(11 + d);
            // Comes after the visual and the faces have been created and attached, because it
            // collects the parts that exist at that moment.
            die->CollectAuthoredParts();
            thrower->m_AvailableDice.push_back(die);
        }
        player.Step();  // the thrower's start
        // Five spots for two dice leave enough room that a throw never falls back to the origin.
        thrower->Initialize(std::make_shared<DiceSpotsHandler>(Spots(5), std::make_shared<Engine::RandomGenerator>(5)));
    }
    void TearDown() override { Engine::Catalogue::Clear(); }
    Die* DieAt(int i) const { return thrower->m_AvailableDice[static_cast<size_t>(i)]; }
    // Face i's sprite index in the set, read back from what its renderer shows (-1 for none).
    int FaceSprite(int die, int face) const {
        const auto& shown = DieAt(die)->LocalFaces()[static_cast<size_t>(face)].m_Renderers.front()->GetSprite();
        // Compares pointers and not names, which works because the catalogue hands out the same
        // sprite object to the dice and to this test.
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i] == shown) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(DiceTest, DiceLandOnTheirValuesAndTellWhenDone) {
    EXPECT_FALSE(DieAt(0)->m_DieVisual->ActiveSelf());  // hidden until thrown
    int landed = 0;
    // The throw sets values, faces and clip at once, so all checks up to the next RunUntil() are
    // made without stepping the player.
    thrower->ThrowDice({4, 2}, [&] { ++landed; });
    EXPECT_FALSE(thrower->canGetInput());
    EXPECT_EQ(4, DieAt(0)->shownValue);
    EXPECT_EQ(2, DieAt(1)->shownValue);
    for (int face = 0; face < 6; ++face) {
        // For a 4, face 0 shows index 3, face 2 shows index 5 and face 3 wraps round to index 0.
        EXPECT_EQ((3 + face) % 6, FaceSprite(0, face)) << face;  // face 0 shows the 4
        EXPECT_EQ((1 + face) % 6, FaceSprite(1, face)) << face;
    }
    EXPECT_TRUE(DieAt(0)->IsAnimating());
    EXPECT_EQ("test/roll", DieAt(0)->m_TempClip->name);
    EXPECT_TRUE(DieAt(0)->m_DieVisual->ActiveSelf());
    // each die stands within its spot's radius, turned about the vertical axis only
    for (int d = 0; d < 2; ++d) {
        const glm::vec3 at = DieAt(d)->GetTransform()->GetPosition();
        // The spots are one unit apart and the largest radius is 0.5, so the nearest whole x names
        // the spot. A die near x = 2 may then be up to 0.3 away from it.
        const float spotX = std::round(at.x);
        EXPECT_LE(glm::length(at - glm::vec3(spotX, 0.2f, 0.0f)), 0.1f * (spotX + 1.0f) + 1e-4f);
        const glm::vec3 euler = DieAt(d)->GetTransform()->GetEulerAngles();
        // Brings the angle into one positive turn before it is compared with 0.
        EXPECT_NEAR(0.0f, std::fmod(euler.x + 360.0f, 360.0f), 1e-3f);
    }
    thrower->ThrowDice({1, 1});  // a throw while one runs does nothing
    EXPECT_EQ(4, DieAt(0)->shownValue);
    ASSERT_TRUE(player.RunUntil([&] { return landed == 1; }, 2.0, "the dice"));
    EXPECT_TRUE(thrower->canGetInput());
    // The spots are given back when the throw ends, so later throws find all five free again.
    EXPECT_EQ(0, thrower->m_DiceSpotsHandler->OccupiedSpots());
    EXPECT_FALSE(DieAt(0)->IsAnimating());
}

TEST_F(DiceTest, OddValuesAreHandledWithoutAThrowOfThatDie) {
    Engine::ScopedLogCapture log;
    // Three values for two dice refuse the whole throw. Input stays open, which allows the next
    // throw to follow directly.
    thrower->ThrowDice({1, 2, 3});  // more values than dice
    EXPECT_TRUE(thrower->canGetInput());
    bool landed = false;
    // Neither die rolls here, yet the throw must still finish and call back, or the thrower would
    // stay blocked.
    thrower->ThrowDice({0, 9}, [&] { landed = true; });
    EXPECT_FALSE(DieAt(0)->m_DieVisual->ActiveSelf());  // 0 leaves the die hidden
    EXPECT_TRUE(DieAt(1)->m_DieVisual->ActiveSelf());   // above the faces: shown, not thrown
    EXPECT_FALSE(DieAt(1)->IsAnimating());
    // The message begins with the name of the die's object, so the log tells which die was given
    // the value.
    EXPECT_TRUE(log.Sink().ContainsSubstring("Die1: Value assigned is larger than die capacity"));
    ASSERT_TRUE(player.RunUntil([&] { return landed; }, 1.0, "the throw"));
}

TEST_F(DiceTest, ThrownClipsComeFromTheDiesData) {
    // The data is shared, so this takes the clips from both dice. Die 0 is the one checked, and
    // the wait below shows that the throw ends without any animation.
    DieAt(0)->m_DiceData->m_AnimationVariants.clear();  // none authored: the die shows its value
    thrower->ThrowDice({5, 6});
    EXPECT_EQ(nullptr, DieAt(0)->m_TempClip);
    EXPECT_FALSE(DieAt(0)->IsAnimating());
    ASSERT_TRUE(player.RunUntil([&] { return thrower->canGetInput(); }, 1.0, "the throw"));
}

}  // namespace
