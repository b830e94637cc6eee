// The authored HUD: it loads, its parts are wired, and it shows the wallet and dice of the store.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/audio/AudioSources.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/HudContent.h"
#include "src/ui/hud/UIParticleCurrencyFall.h"

using namespace DV::ViewController;

namespace {
// One long test builds the HUD from its authored content and plays it in simulated time. Balances
// go into the game state, Refresh carries them to the texts, and the player's steps move the
// animations on. Clicks pass through the input system to the buttons, and RecordingStore notes
// what reaches the store. Neighbours, content types and catalogues are set up before the template
// is instantiated, and the shared settings are reset at the end.
struct RecordingStore : IStoreShortcuts {
    void SimulatePressStoreButtonVisual() override { calls.push_back("press store"); }
    void Open(StoreSection section) override { calls.push_back("open " + std::to_string(static_cast<int>(section))); }
    std::vector<std::string> calls;
};
}  // namespace

TEST(HudContent, AuthoredHudShowsTheWallet) {
    Engine::Prefs::Use(nullptr);
    Engine::Screen::SetSize(1080, 1920);
    Engine::Input::Reset();
    Engine::Player player;
    RecordingStore store;
    // Hands over the address of a local object, so the link is cut again at the end of the test,
    // while the store still exists.
    CurrencyController::SetNeighbours({.store = &store});
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    QRV::Audio::RegisterAudioContent();
    RegisterHudContent();
    std::string error;
    ASSERT_TRUE(Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/hud/catalogue.json", &error)) << error;
    ASSERT_TRUE(Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/audio/catalogue.json", &error)) << error;

    auto* camera = Engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    auto* service = DV::ServerMediation::GameStateService::Instance();
    service->InitializeService(nullptr);
    auto& state = *service->GameState();
    state.CurrencyState = std::make_shared<DV::Model::CurrencyState>();
    // The three amounts differ, so a text wired to the wrong balance shows up in the checks below.
    state.CurrencyState->SoftCurrency = 123456;
    state.CurrencyState->HardCurrency = 75;
    state.DiceAmount = 42;

    // Capturing starts before the template is built, so the later count of errors also covers
    // loading and wiring.
    Engine::ScopedLogCapture log;
    Engine::GameObject* original = Engine::Catalogue::Template("ui/hud/CurrencyHUD", &error);
    ASSERT_TRUE(original) << error;
    Engine::GameObject* hudObject = Engine::Object::Instantiate(original);
    auto* hud = hudObject->GetComponent<CurrencyController>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud, CurrencyController::Instance());
    CurrencyUI* ui = hud->currencyUI.Get();
    ASSERT_TRUE(ui);
    // Each reference is turned into a bool, so one loop can check fields of different types.
    for (bool wired : {bool(ui->textHc), bool(ui->pregressSc), bool(ui->textDice), bool(hud->animPlayer), bool(hud->toolTipSc), bool(ui->btnAddHc), bool(ui->btnAddSc),
                       bool(ui->containerHC), bool(ui->containerSC), bool(ui->containerSettings), bool(ui->trickstersUI),
                       bool(ui->epicCoins_Presentation), bool(ui->epicDiamonds_Presentation), bool(ui->camEpicCurrencies)})
        EXPECT_TRUE(wired);
    EXPECT_FALSE(ui->camEpicCurrencies->IsEnabled()) << "the epic camera is on only while an item shows";
    ASSERT_TRUE(MasterParticleAttractor::IsAlive());
    auto* flights = MasterParticleAttractor::Instance();
    EXPECT_TRUE(flights->m_Coins_PS && flights->m_Diamonds_PS && flights->m_Dice_PS && flights->m_Shards_PS);
    // The coins' landing point and the balance bar share a parent, which ties the flight's target
    // to the bar's place in the layout.
    EXPECT_EQ(ui->pregressSc->GetTransform()->GetParent(), flights->m_Coins_Target->GetParent());

    player.Step();
    hud->CustomStart();
    // This cap also supplies the tooltip's number further down: 500000 is shown as "Max 500K".
    hud->SetMaxSc(500000);
    hud->ShowUI();
    hud->Refresh();
    // Checked before any time passes. The 1.2 seconds that follow must be enough for the opening
    // animation to reach its end, progress 1.
    EXPECT_TRUE(hud->IsBusyOpeningOrClosing()) << "the strip animates in";
    player.RunFor(1.2);
    EXPECT_FALSE(hud->IsBusyOpeningOrClosing());
    EXPECT_EQ(1.0f, hud->animPlayer->GetProgress01());
    // 123456 is 123.456 thousand, which to one decimal is "123.5K".
    EXPECT_EQ("123.5K", ui->pregressSc->txt_progressValue->GetText());
    // The balance is about a quarter of the cap, but only a fill above zero is required here.
    EXPECT_GT(ui->pregressSc->img_progressValue->GetFillAmount(), 0.0f);
    EXPECT_EQ("75", ui->textHc->GetText());
    EXPECT_EQ("42", ui->textDice->GetText());
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));

    // The epic coins grow in and the camera shows them.
    hud->NextRefreshActivateVFXEpicCoins();
    // The camera was off after loading. It is expected on right after this Refresh, before any
    // time has run, while the growing-in gets 0.7 seconds to finish.
    hud->Refresh();
    EXPECT_TRUE(ui->camEpicCurrencies->IsEnabled());
    player.RunFor(0.7);
    EXPECT_TRUE(ui->epicCoins_Presentation->m_scaleFadeInDone);

    // A building drops a coin: one of the authored pool's instances rises over the point.
    hud->DropCurrencyParticleOverBuilding({3, 0, 2}, CurrencyType::SC);
    ASSERT_TRUE(ui->particlesDropOverBuilding);
    UIParticleCurrencyFall* coin = nullptr;
    // The list may hold empty entries and idle instances, so both are passed over. If several were
    // active, the last one would be taken.
    for (auto& instance : ui->particlesDropOverBuilding->getList())
        if (instance && instance->GetGameObject()->ActiveSelf()) coin = instance.Get();
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->GetGameObject()->ActiveSelf());
    // The instance must have kept the world point given to the drop call, not merely have become
    // active.
    EXPECT_EQ(glm::vec3(3, 0, 2), coin->worldUIComp->lastCachedTarget);

    // A finger on the diamonds' shortcut: the store opens at its section, with the button's click sound.
    Engine::GameObject* audio = Engine::Object::Instantiate(Engine::Catalogue::Template("ui/audio/AudioManager"));
    // A frame runs between creating the audio manager and the click whose sound is checked.
    player.Step();
    const auto click = Engine::UITest::Click(ui->btnAddHc.Get());
    EXPECT_TRUE(click.ReachedTarget());
    // Comparing the whole vector fixes the order and the number of calls: the press visual first,
    // then one opening with section value 1.
    EXPECT_EQ((std::vector<std::string>{"press store", "open 1"}), store.calls);
    EXPECT_EQ(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN, QRV::Audio::AudioSources::Instance()->m_SFX_PlayingID[0]);

    // A finger on the bar: the tooltip opens naming the board's cap, then closes itself.
    GlobeTooltip* tip = hud->toolTipSc.Get();
    EXPECT_FALSE(tip->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Engine::UITest::Click(ui->pregressSc->GetComponent<Engine::Button>()).ReachedTarget());
    EXPECT_TRUE(tip->GetGameObject()->ActiveSelf());
    EXPECT_EQ("Max 500K", tip->txt->GetText());
    // The tooltip is at full scale 0.3 seconds after the click. Another 2.5 seconds, with no
    // further input, must bring it back to scale zero.
    player.RunFor(0.3);
    EXPECT_FLOAT_EQ(1.0f, tip->GetTransform()->GetLocalScale().x);
    player.RunFor(2.5);
    EXPECT_FLOAT_EQ(0.0f, tip->GetTransform()->GetLocalScale().x);

    // Clears the pointer to the local store before the HUD is destroyed and the store goes out of
    // scope.
    CurrencyController::SetNeighbours({});
    Engine::Object::DestroyImmediate(audio);
    Engine::Object::DestroyImmediate(hudObject);
    // The objects made from the templates are destroyed first, then the catalogue that supplied
    // them is emptied.
    Engine::Catalogue::Clear();
    Engine::Input::Reset();
    Engine::Screen::Reset();
}
