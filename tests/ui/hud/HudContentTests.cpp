// The authored HUD: it loads, its parts are wired, and it shows the wallet and dice of the store.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/HudContent.h"

using namespace DV::ViewController;

TEST(HudContent, AuthoredHudShowsTheWallet) {
    Engine::Prefs::Use(nullptr);
    Engine::Player player;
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
    state.CurrencyState->SoftCurrency = 123456;
    state.CurrencyState->HardCurrency = 75;
    state.DiceAmount = 42;

    Engine::ScopedLogCapture log;
    Engine::GameObject* original = Engine::Catalogue::Template("ui/hud/CurrencyHUD", &error);
    ASSERT_TRUE(original) << error;
    Engine::GameObject* hudObject = Engine::Object::Instantiate(original);
    auto* hud = hudObject->GetComponent<CurrencyController>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud, CurrencyController::Instance());
    CurrencyUI* ui = hud->currencyUI.Get();
    ASSERT_TRUE(ui);
    for (bool wired : {bool(ui->textHc), bool(ui->textSc), bool(ui->textDice), bool(ui->btnAddHc), bool(ui->btnAddSc),
                       bool(ui->containerHC), bool(ui->containerSC), bool(ui->containerSettings), bool(ui->trickstersUI),
                       bool(ui->epicCoins_Presentation), bool(ui->epicDiamonds_Presentation), bool(ui->camEpicCurrencies)})
        EXPECT_TRUE(wired);
    EXPECT_FALSE(ui->camEpicCurrencies->IsEnabled()) << "the epic camera is on only while an item shows";
    ASSERT_TRUE(MasterParticleAttractor::IsAlive());
    auto* flights = MasterParticleAttractor::Instance();
    EXPECT_TRUE(flights->m_Coins_PS && flights->m_Diamonds_PS && flights->m_Dice_PS && flights->m_Shards_PS);
    EXPECT_EQ(ui->textSc->GetTransform()->GetParent(), flights->m_Coins_Target->GetParent());

    player.Step();
    hud->CustomStart();
    hud->ShowUI();
    hud->Refresh();
    player.RunFor(1.2);
    EXPECT_EQ("123.5K", ui->textSc->GetText());
    EXPECT_EQ("75", ui->textHc->GetText());
    EXPECT_EQ("42", ui->textDice->GetText());
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));

    // The epic coins grow in and the camera shows them.
    hud->NextRefreshActivateVFXEpicCoins();
    hud->Refresh();
    EXPECT_TRUE(ui->camEpicCurrencies->IsEnabled());
    player.RunFor(0.7);
    EXPECT_TRUE(ui->epicCoins_Presentation->m_scaleFadeInDone);

    Engine::Object::DestroyImmediate(hudObject);
    Engine::Catalogue::Clear();
}
