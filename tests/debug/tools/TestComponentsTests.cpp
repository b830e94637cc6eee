// The test and inspection components: the promise harness's keys through the input layer and the real
// promise registry, the pop-up trigger's keys, the hiding component and the two inspectors.

#include <gtest/gtest.h>

#include <clocale>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "src/debug/testcomponents/TestComponents.h"
#include "src/debug/testcomponents/Tool_ChangeRegion.h"
#include "src/ui/hud/CurrencyFormatter.h"

namespace {

using namespace std::chrono_literals;
using DV::DevDebug::TEMPFakePromises;
using Engine::KeyCode;
using QRV::Audio::P_SfxID;

// Drives the developer test components on a manually stepped player. Key presses travel through
// the engine's input queue to the promise harness and the pop-up trigger, while the culture switch
// and the hiding component act on activation and the two inspectors are called directly. Input,
// the promise registry and the application state outlive a test, so the fixture clears them around
// it. The pop-ups, the trigger and the culture switch are created inactive so that their fields
// are set before they start.
class TestComponents : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetState();
        Engine::Input::Reset();
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
    }
    void TearDown() override {
        Promise::Shutdown();
        player.reset();
        Engine::Input::Reset();
        Engine::Application::ResetState();
    }
    // One frame in which the key goes down, one in which it comes up.
    void Key(KeyCode key) {
        // Down and up go in separate frames, so a second call with the same key counts as a new
        // press. A call takes 2/64 s, which also runs down the promises.
        Engine::Input::QueueKey(key, true);
        player->StepFrames(1, 1.0 / 64.0);
        Engine::Input::QueueKey(key, false);
        player->StepFrames(1, 1.0 / 64.0);
    }
    static std::vector<std::string> Keys(const TEMPFakePromises& harness) {
        std::vector<std::string> keys;
        for (const auto& e : harness.promises) keys.push_back(e.key);
        return keys;
    }
    std::unique_ptr<Engine::Player> player;
    Engine::ScopedLogCapture logs;
};

// Q twice: two entries under "Pro1" (the registry holds the key once); its expiry takes both.
TEST_F(TestComponents, FakePromisesExpireByKey) {
    auto* harness = Engine::GameObject::Create("Harness")->AddComponent<TEMPFakePromises>();
    Key(KeyCode::Q);
    Key(KeyCode::Q);
    Key(KeyCode::W);
    EXPECT_EQ((std::vector<std::string>{"Pro1", "Pro1", "Pro2"}), Keys(*harness));
    // A status of -1 means that no promise runs under the key, as the cancel test shows.
    EXPECT_NE(-1.0, Promise::GetStatus("Pro1"));
    Key(KeyCode::E);
    // Pro1 runs for about 10 s and a few frames have passed since the first Q, so the time left
    // starts with 9.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[TEMPFakePromises] Promise Status: 9."));
    // 10.5 s outlasts Pro1 but not Pro2, and the further 5 s below outlast Pro2, so the two
    // expiries are seen apart.
    player->RunFor(10.5, 1.0 / 64.0);
    EXPECT_EQ((std::vector<std::string>{"Pro2"}), Keys(*harness));
    EXPECT_TRUE(logs.Sink().Contains("[TEMPFakePromises] >>> Remove: Pro1"));
    player->RunFor(5.0, 1.0 / 64.0);
    EXPECT_TRUE(harness->promises.empty());
    EXPECT_NE(std::string::npos, harness->debugText.find(" // Promise1 created\n"));
    harness->DeleteDebugText();
    EXPECT_TRUE(harness->debugText.empty());
}

// R cancels the second promise and every entry of its key; with too few promises the cancels do nothing.
TEST_F(TestComponents, FakePromisesCancelAndClear) {
    auto* harness = Engine::GameObject::Create("Harness")->AddComponent<TEMPFakePromises>();
    // W before Q puts Pro1 second in the list, so the test shows that R goes by position and not
    // by name.
    Key(KeyCode::W);
    Key(KeyCode::Q);
    Key(KeyCode::R);
    EXPECT_EQ((std::vector<std::string>{"Pro2"}), Keys(*harness));
    EXPECT_EQ(-1.0, Promise::GetStatus("Pro1"));
    EXPECT_TRUE(logs.Sink().Contains("[TEMPFakePromises]  // Cancel: Pro1"));
    Key(KeyCode::R);  // one promise: nothing
    // R and Cancel2 both need a second entry; with one left neither touches it, and Cancel1 then
    // takes it.
    harness->Cancel2();
    EXPECT_EQ((std::vector<std::string>{"Pro2"}), Keys(*harness));
    harness->Cancel1();
    EXPECT_TRUE(harness->promises.empty());
    harness->Cancel1();  // none: nothing
    Key(KeyCode::Q);
    Key(KeyCode::C);
    EXPECT_TRUE(harness->promises.empty());
}

// A pop-up that is open while a flag says so, for the trigger's keys.
class FlagPopUp : public PopUp {
public:
    // The visual calls set this flag and both state queries read it, so the pop-up counts as open
    // or closed at once, with no animation to wait for.
    bool shown = false;
    void PopInVisuals() override { shown = true; }
    void PopOutVisuals() override { shown = false; }
    bool CanBeClosed() override { return shown; }
    bool IsClosed() override { return !shown; }
};

TEST_F(TestComponents, TriggerKeysOpenAndSwapPopUps) {
    auto make = [](const char* name) {
        auto* object = Engine::GameObject::Create(name, nullptr, false);
        object->AddComponent<Engine::RectTransform>();
        auto* popup = object->AddComponent<FlagPopUp>();
        popup->useQueueOnOpen = false;
        object->SetActive(true);
        return popup;
    };
    FlagPopUp* a = make("A");
    FlagPopUp* b = make("B");
    FlagPopUp* c = make("C");
    auto* trigger = Engine::GameObject::Create("Trigger", nullptr, false)->AddComponent<DV::DevDebug::TesTrigger>();
    trigger->popupA = a;
    trigger->popupB = b;
    trigger->popupC = c;
    trigger->GetGameObject()->SetActive(true);
    Key(KeyCode::A);
    // Half a second is 32 frames, room for an opening or a swap to finish before the flags are
    // read.
    player->RunFor(0.5, 1.0 / 64.0);
    EXPECT_TRUE(a->shown);
    Key(KeyCode::Space);
    player->RunFor(0.5, 1.0 / 64.0);
    EXPECT_FALSE(a->shown);
    EXPECT_TRUE(b->shown);
    EXPECT_FALSE(c->shown);
    Key(KeyCode::D);
    player->RunFor(0.5, 1.0 / 64.0);
    EXPECT_TRUE(c->shown);
}

// The culture switch changes the separators the amount formatter shows, and nothing else: an unknown
// name keeps the current format, and the C library's locale never moves.
TEST_F(TestComponents, ChangeRegionSetsTheDisplayCulture) {
    using DV::ViewController::CurrencyFormatter;
    // With nullptr, setlocale reports the locale without changing it. The result is copied because
    // a later call may overwrite the buffer it returns.
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    struct Case {
        const char* region;
        bool known;
        const char* thousands;  // 9,999
        const char* tenK;       // 10,100
        const char* millions;   // 2,345,678
    };
    // The order matters: the culture set by one case stays for the next, which is what the two
    // rejected names check. Letter case is ignored, as "DE-de" shows, and the empty name is
    // accepted and brings back commas. The de-CH literal is split before 999 because a hex escape
    // would take in the digits that follow it.
    const Case cases[] = {
        {"es-ES", true, "9.999", "10,1 k", "2,3 M"},
        {"en-US", true, "9,999", "10.1 k", "2.3 M"},
        {"DE-de", true, "9.999", "10,1 k", "2,3 M"},
        {"de-CH", true, "9\xE2\x80\x99" "999", "10.1 k", "2.3 M"},
        {"es-MX", true, "9,999", "10.1 k", "2.3 M"},
        {"xx-YY", false, "9,999", "10.1 k", "2.3 M"},  // after es-MX: unchanged
        {"de", true, "9.999", "10,1 k", "2,3 M"},
        {"es_ES", false, "9.999", "10,1 k", "2,3 M"},  // not a culture name: the German format stays
        {"", true, "9,999", "10.1 k", "2.3 M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        // Cleared for each case, so the count below is 1 for an unknown name and 0 for a known
        // one.
        logs.Sink().Clear();
        auto* object = Engine::GameObject::Create("Region", nullptr, false);
        object->AddComponent<DV::DevDebug::Tool_ChangeRegion>()->region = c.region;
        object->SetActive(true);
        player->StepFrames(1, 1.0 / 64.0);
        EXPECT_EQ(c.known ? 0u : 1u, logs.Sink().Count(Engine::LogLevel::Error));
        EXPECT_EQ(c.thousands, CurrencyFormatter::Formatter(9999));
        // 9,999 is shown in full, whereas 10,100 is shortened to 10.1 k, so the cases cover both
        // the thousands and the decimal separator.
        EXPECT_EQ(c.tenK, CurrencyFormatter::Formatter(10100));
        EXPECT_EQ(c.millions, CurrencyFormatter::Formatter(2345678));
        EXPECT_EQ(cLocale, std::setlocale(LC_ALL, nullptr));
        Engine::Object::Destroy(object);
    }
}

TEST_F(TestComponents, DisableInBuildHidesItsObject) {
    auto* object = Engine::GameObject::Create("Hidden", nullptr, false);
    object->AddComponent<DV::DevDebug::DisableInBuild>();
    object->SetActive(true);
    // No frame is stepped: the object is already off when SetActive returns.
    EXPECT_FALSE(object->ActiveInHierarchy());
}

TEST_F(TestComponents, InspectorsListSoundIdsAndFonts) {
    auto* a = Engine::GameObject::Create("A");
    a->AddComponent<QRV::Audio::AudioSuscribeToUIButton>()->m_SFXID = P_SfxID::UI_BUTTON_DICE;
    auto* b = Engine::GameObject::Create("B", nullptr, false);  // inactive ones count
    b->AddComponent<QRV::Audio::AudioSuscribeToUIButton>()->m_SFXID = P_SfxID::MAIN_BUTTON_UI;
    b->AddComponent<QRV::Audio::AudioPlaySFXInterface>()->m_IDs = {P_SfxID::DICE_THROW, P_SfxID::UI_BUTTON_DICE, P_SfxID::TOKEN_MOVEMENT};
    auto* finder = Engine::GameObject::Create("Finder")->AddComponent<DV::DevDebug::AudioSuscribeToUIButtonFinder>();
    finder->FindComponents();
    // Five IDs on three components give four entries: UI_BUTTON_DICE occurs twice and keeps its
    // first place. The buttons' IDs come ahead of those from the other component.
    EXPECT_EQ((std::vector<P_SfxID>{P_SfxID::UI_BUTTON_DICE, P_SfxID::MAIN_BUTTON_UI, P_SfxID::DICE_THROW, P_SfxID::TOKEN_MOVEMENT}),
              finder->enumsUsed);
    EXPECT_EQ(2u, finder->buttons.size());

    std::string error;
    auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
    ASSERT_TRUE(font) << error;
    auto* canvas = Engine::GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto text = [&](const char* name, std::shared_ptr<Engine::Font> f) {
        auto* t = Engine::GameObject::Create(name, canvas->GetTransform())->AddComponent<Engine::Text>();
        t->m_Font = std::move(f);
        return t;
    };
    auto* t1 = text("T1", nullptr);
    auto* t2 = text("T2", font);
    auto* t3 = text("T3", nullptr);
    auto* fonts = canvas->AddComponent<DV::DevDebug::FontFinder>();
    fonts->FindTexts();
    fonts->FilterFonts();
    // Fonts are listed in the order they are first met, and a missing font forms a group of its
    // own: null from T1, then the loaded font from T2. fontRange runs parallel to fonts, so T3
    // joins T1 at index 0.
    ASSERT_EQ(2u, fonts->fonts.size());
    EXPECT_EQ(nullptr, fonts->fonts[0]);
    EXPECT_EQ(font, fonts->fonts[1]);
    ASSERT_EQ(2u, fonts->fontRange.size());
    EXPECT_EQ((std::vector<Engine::TextGraphic*>{t1, t3}), fonts->fontRange[0].range);
    EXPECT_EQ((std::vector<Engine::TextGraphic*>{t2}), fonts->fontRange[1].range);
    EXPECT_TRUE(fonts->tmpFonts.empty());
}

}  // namespace
