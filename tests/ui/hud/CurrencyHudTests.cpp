// The currency HUD on the game-state store: refreshes with skipping and epic presentations, counting
// after reward flights, raid loot, toggles kept across board loads, the trickster row, the store
// shortcuts and the epic camera's wait.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/UIParticleCurrencyFall.h"
#include "src/ui/animation/UIAnimation.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/ui/audio/AudioRig.h"

using namespace DV::ViewController;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using Engine::GameObject;
using Engine::Ref;

namespace {

struct FakeStore : IStoreShortcuts {
    void SimulatePressStoreButtonVisual() override { calls.push_back("press store"); }
    void Open(StoreSection section) override { calls.push_back("open " + std::to_string(static_cast<int>(section))); }
    std::vector<std::string> calls;
};
struct FakeRaid : IRaidLoot {
    const std::vector<DV::Model::RewardData>* Rewards() const override { return running ? &rewards : nullptr; }
    void IncrementSC(int value) override { shown.push_back(value); }
    bool running = true;
    std::vector<DV::Model::RewardData> rewards;
    std::vector<int> shown;
};
struct FakeTrickster : ITricksterRow {
    void InitTricksterCurrencyUI() override { ++inits; }
    int inits = 0;
};
struct FakeCameras : ICameraHub {
    bool camInTransition() const override { return blending; }
    bool blending = false;
};

class CurrencyHudTest : public ::testing::Test {
protected:
    CurrencyHudTest() {
        Engine::Prefs::Use(nullptr);
        LoadConfigs(true);
        state = GameStateService::Instance();
        state->InitializeService(nullptr);
        auto& s = *state->GameState();
        s.CurrentBoardID = "board_01";
        s.CurrentStageID = 2;  // visual level 3
        s.DiceAmount = 12;
        s.CurrencyState = std::make_shared<DV::Model::CurrencyState>();
        s.CurrencyState->SoftCurrency = 1000;
        s.CurrencyState->HardCurrency = 50;

        auto* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<Engine::Camera>();
        BuildAttractor();
        BuildHud();
        CurrencyController::SetNeighbours({&store, &raid, &trickster, &cameras});
        player.Step();
        hud->CustomStart();
    }
    ~CurrencyHudTest() override { CurrencyController::SetNeighbours({}); }

    void LoadConfigs(bool withTrickster) {
        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        auto board = std::make_shared<DV::Model::BoardConfig>();
        board->BoardID = "board_01";
        board->MaxSC = 50000;
        package->board = DV::Model::RefList<DV::Model::BoardConfig>::value_type{board};
        if (withTrickster) {
            auto card = std::make_shared<DV::Model::CardConfig>();
            card->ID = "trickster";
            card->UnlockedAtBoardLevel = 2;
            package->card = DV::Model::RefList<DV::Model::CardConfig>::value_type{card};
        }
        auto* configs = ConfigMediationService::Instance();
        configs->SetConfigLoader(&loader);
        configs->InitializeService([configs] { configs->LoadConfigs(nullptr); });
        loader.Answer(package);
    }
    void BuildAttractor() {
        auto* object = GameObject::Create("Attractor", nullptr, false);
        attractor = object->AddComponent<MasterParticleAttractor>();
        auto* ps = GameObject::Create("Diamonds", object->GetTransform())->AddComponent<Engine::ParticleSystem>();
        ps->main.startLifetime = 1.0f;
        ps->main.loop = false;
        ps->main.playOnAwake = false;
        ps->emission.burstCount = 4;
        ps->emission.rateOverTime = 0;
        attractor->m_Diamonds_PS = ps;
        attractor->m_Diamonds_Target = GameObject::Create("HcCounter")->GetTransform();
        object->SetActive(true);
    }
    Engine::Text* TextObject(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent->GetTransform())->AddComponent<Engine::Text>();
    }
    void BuildHud() {
        auto* root = GameObject::Create("CurrencyHUD", nullptr, false);
        ui = root->AddComponent<CurrencyUI>();
        ui->containerSC = GameObject::Create("SC", root->GetTransform());
        ui->containerHC = GameObject::Create("HC", root->GetTransform());
        ui->containerSettings = GameObject::Create("Settings", root->GetTransform());
        ui->trickstersUI = GameObject::Create("Tricksters", root->GetTransform());
        ui->textHc = TextObject("HcText", ui->containerHC.Get());
        auto* barObject = GameObject::Create("Bar", ui->containerSC->GetTransform());
        bar = barObject->AddComponent<ProgressBar>();
        bar->img_progressValue = barObject->AddComponent<Engine::Image>();
        bar->img_progressValue->SetFillAmount(0.0f);
        bar->txt_progressValue = TextObject("ScText", barObject);
        ui->pregressSc = bar;
        // The appear animation scales the strip from nothing to full size.
        strip = GameObject::Create("Strip", root->GetTransform());
        strip->AddComponent<UIAnimationScale>()->scaleOverLifetime = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        animation = root->AddComponent<UIAnimationPlayer>();
        animation->animationLifetime = 0.3f;
        auto* tip = GameObject::Create("Tooltip", ui->containerSC->GetTransform());
        tooltip = tip->AddComponent<GlobeTooltip>();
        tooltip->prefix = "Max";
        tooltip->txt = GameObject::Create("Text", tip->GetTransform())->AddComponent<Engine::RichText>();
        ui->textDice = TextObject("DiceText", root);
        ui->btnAddHc = GameObject::Create("AddHc", ui->containerHC->GetTransform())->AddComponent<Engine::Button>();
        ui->btnAddSc = GameObject::Create("AddSc", ui->containerSC->GetTransform())->AddComponent<Engine::Button>();
        ui->camEpicCurrencies = GameObject::Create("EpicCamera")->AddComponent<Engine::Camera>();
        ui->camEpicCurrencies->SetEnabled(false);
        for (const char* name : {"FallFromPanel", "DropOverBuilding"}) {
            GameObject* coin = GameObject::CreateTemplate(name);
            coin->AddComponent<WorldUIComp>();
            coin->AddComponent<UIParticleCurrencyFall>()->lifeTime = 1.25f;
            coin->SetActive(false);
            (std::string(name) == "FallFromPanel" ? ui->Pref_UIParticle_SC_FallFromPanel : ui->Pref_UIParticle_SC_DropOverBuilding) = coin;
        }
        auto* coins = GameObject::Create("EpicCoins", root->GetTransform())->AddComponent<ItemPresentation>();
        auto* diamond = GameObject::Create("EpicDiamond", root->GetTransform())->AddComponent<ItemPresentation>();
        for (auto* item : {coins, diamond}) item->m_ScalePivot = item->GetTransform();
        ui->epicCoins_Presentation = coins;
        ui->epicDiamonds_Presentation = diamond;
        hud = root->AddComponent<CurrencyController>();
        hud->currencyUI = ui;
        hud->animPlayer = animation;
        hud->toolTipSc = tooltip;
        root->SetActive(true);
        hud->OnRefreshDone.Add([this] { ++refreshes; });
    }
    void SetWallet(int sc, int hc) {
        state->GameState()->CurrencyState->SoftCurrency = sc;
        state->GameState()->CurrencyState->HardCurrency = hc;
    }
    std::string HcText() const { return ui->textHc->GetText(); }

    Engine::Player player;
    CoreTestSupport::QueuedConfigLoader loader;
    GameStateService* state = nullptr;
    MasterParticleAttractor* attractor = nullptr;
    CurrencyUI* ui = nullptr;
    CurrencyController* hud = nullptr;
    FakeStore store;
    FakeRaid raid;
    FakeTrickster trickster;
    FakeCameras cameras;
    UIAnimationPlayer* animation = nullptr;
    GameObject* strip = nullptr;
    ProgressBar* bar = nullptr;
    GlobeTooltip* tooltip = nullptr;
    int refreshes = 0;
};

}  // namespace

// A diamond flight, then a refresh: the counter holds until the flight is half-way, then counts for
// about a second; HC_POP_ONCE sounds as the flight starts; a second refresh restarts from the value
// then on display.
TEST_F(CurrencyHudTest, WalletRefreshDuringAFlight) {
    AudioTest::Rig rig;
    rig.Start();
    hud->Refresh();
    player.RunFor(1.1);
    EXPECT_EQ("50", HcText());

    attractor->PlayParticles(MasterParticleAttractor::Diamonds, {0, 0, 0}, false);
    const auto& ids = rig.sources->m_SFX_PlayingID;
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), QRV::Audio::P_SfxID::HC_POP_ONCE));
    SetWallet(1000, 1050);
    hud->Refresh();
    EXPECT_EQ(2, refreshes);
    player.RunFor(0.45);
    EXPECT_TRUE(attractor->Busy());
    EXPECT_EQ(50, ui->hc);
    player.RunFor(0.1);  // half-way: the count begins
    EXPECT_FALSE(attractor->Busy());
    player.RunFor(0.5);
    EXPECT_GT(ui->hc, 300);
    EXPECT_LT(ui->hc, 800);
    const int midway = ui->hc;

    SetWallet(1000, 2050);
    hud->Refresh();  // replaces the running count, from what is shown now
    player.Step();
    EXPECT_GE(ui->hc, midway);
    EXPECT_LT(ui->hc, midway + 100);
    player.RunFor(0.5);
    EXPECT_GT(ui->hc, midway + 400);
    player.RunFor(0.6);
    EXPECT_EQ(2050, ui->hc);
    EXPECT_EQ("2,050", HcText());
}

// The soft currency goes to the bar: the cap as total, the balance as progress, filled by the bar
// over its steps; the tooltip names the cap; a balance above the cap raises the bar's total.
TEST_F(CurrencyHudTest, SoftCurrencyBar) {
    hud->Refresh();
    EXPECT_EQ(50000.0f, bar->total());
    EXPECT_EQ(1000.0f, bar->progress());
    EXPECT_EQ(0.0f, bar->img_progressValue->GetFillAmount()) << "the bar fills over time";
    EXPECT_EQ("1,000", bar->txt_progressValue->GetText());
    EXPECT_EQ("Max 50K", tooltip->txt->GetText());
    EXPECT_EQ("12", ui->textDice->GetText());
    player.RunFor(1.0);
    EXPECT_NEAR(0.02f, bar->img_progressValue->GetFillAmount(), 0.001f);

    SetWallet(80000, 50);
    hud->Refresh();
    EXPECT_EQ(80000.0f, bar->total());
    player.RunFor(1.0);
    EXPECT_NEAR(1.0f, bar->img_progressValue->GetFillAmount(), 0.01f);
    EXPECT_EQ("80K", bar->txt_progressValue->GetText());

    // Not progressive: the bar shows the amount at once.
    hud->SetSC(25000, false);
    EXPECT_NEAR(0.5f, bar->img_progressValue->GetFillAmount(), 0.001f);
}

// A skipped refresh changes nothing and says nothing; an epic presentation armed before it plays on
// the next one, with its sound 0.05 s later.
TEST_F(CurrencyHudTest, IgnoredRefreshKeepsTheEpicArmed) {
    AudioTest::Rig rig;
    rig.Start();
    Engine::ScopedLogCapture log;
    hud->NextRefreshActivateVFXEpicCoins();
    hud->IgnoreNextRefresh();
    SetWallet(7000, 90);
    hud->Refresh();
    player.RunFor(1.2);
    EXPECT_EQ(0, refreshes);
    EXPECT_EQ(0.0f, bar->progress());
    EXPECT_EQ(0, ui->hc);
    EXPECT_TRUE(hud->activateEpicCoinsVFX);
    EXPECT_FALSE(ui->camEpicCurrencies->IsEnabled());

    hud->Refresh();
    EXPECT_EQ(1, refreshes);
    EXPECT_FALSE(hud->activateEpicCoinsVFX);
    EXPECT_TRUE(ui->camEpicCurrencies->IsEnabled());
    EXPECT_TRUE(log.Sink().Contains("[WTF]: AppearEpicSC "));
    EXPECT_TRUE(log.Sink().Contains("[WTF]: camEpicCurrencies True"));
    auto playing = [&](QRV::Audio::P_SfxID id) {
        const auto& ids = rig.sources->m_SFX_PlayingID;
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    EXPECT_TRUE(playing(QRV::Audio::P_SfxID::SC_RECEIVE));
    EXPECT_FALSE(playing(QRV::Audio::P_SfxID::INTRO_COIN_ANIMATION));
    player.RunFor(0.07);
    EXPECT_TRUE(playing(QRV::Audio::P_SfxID::INTRO_COIN_ANIMATION));

    // Retiring the coins turns the epic camera off once they have gone.
    hud->RetireEpicSC();
    EXPECT_TRUE(log.Sink().Contains("[WTF]: RetireEpicSC "));
    player.RunFor(0.6);
    EXPECT_FALSE(ui->camEpicCurrencies->IsEnabled());
    EXPECT_TRUE(log.Sink().Contains("[WTF]: camEpicCurrencies False"));
}

// Retiring the diamond disarms only the diamond.
TEST_F(CurrencyHudTest, RetireEpicHCDisarmsOnlyTheDiamond) {
    hud->NextRefreshActivateVFXEpicCoins();
    hud->NextRefreshActivateVFXEpicDiamonds();
    hud->RetireEpicHC(true);
    EXPECT_TRUE(hud->activateEpicCoinsVFX);
    EXPECT_FALSE(hud->activateEpicDiamondsVFX);
    hud->Refresh(false, true);  // hard currency omitted: only the coins
    EXPECT_FALSE(hud->activateEpicCoinsVFX);
}

// Raid loot: the first "sc" reward, half to even; small changes show at once, larger ones count.
TEST_F(CurrencyHudTest, RaidLoot) {
    auto reward = [](const char* sub, float amount) {
        DV::Model::RewardData r;
        r.Type = "currency";
        r.SubType = sub;
        r.Amount = amount;
        return r;
    };
    raid.rewards = {reward("hc", 99), reward("sc", 1234.5f), reward("sc", 5)};
    hud->RefreshRaid();
    player.RunFor(1.2);
    EXPECT_EQ(1234, ui->raidSc);
    EXPECT_EQ(1234, raid.shown.back());
    EXPECT_GT(raid.shown.size(), 30u) << "a change of 1234 counts";

    struct Case { float amount; int expected; size_t steps; };
    const Case cases[] = {{1238.0f, 1238, 2}, {1243.0f, 1243, 40}, {2.5f, 2, 40}};
    for (const auto& c : cases) {
        raid.shown.clear();
        raid.rewards = {reward("sc", c.amount)};
        hud->RefreshRaid();
        player.RunFor(1.2);
        EXPECT_EQ(c.expected, ui->raidSc) << c.amount;
        if (c.steps == 2) EXPECT_EQ((std::vector<int>{c.expected}), raid.shown) << "shown at once";
        else EXPECT_GT(raid.shown.size(), 30u) << c.amount;
    }
    raid.rewards = {reward("hc", 7)};
    hud->RefreshRaid();
    player.RunFor(1.2);
    EXPECT_EQ(0, ui->raidSc);
}

// Hiding and showing the whole HUD plays the appear animation backward and forward and leaves the
// other toggles alone; the remembered toggles come back at the next board load.
TEST_F(CurrencyHudTest, TogglesKeptAcrossBoardLoads) {
    EXPECT_EQ(0.0f, strip->GetTransform()->GetLocalScale().x) << "hidden until shown";
    hud->ShowUI();
    EXPECT_TRUE(hud->IsBusyOpeningOrClosing());
    player.RunFor(0.4);
    EXPECT_FALSE(hud->IsBusyOpeningOrClosing());
    EXPECT_EQ(1.0f, strip->GetTransform()->GetLocalScale().x);

    hud->ToggleShowHC(false);
    hud->ToggleShowSettings(false);
    hud->ToggleShowUI(false);
    EXPECT_TRUE(animation->playBackwards);
    player.RunFor(0.15);
    EXPECT_TRUE(hud->IsBusyOpeningOrClosing());
    EXPECT_NEAR(0.5f, strip->GetTransform()->GetLocalScale().x, 0.1f);
    player.RunFor(0.25);
    EXPECT_EQ(0.0f, strip->GetTransform()->GetLocalScale().x);
    hud->ToggleShowUI(false);  // no change: nothing plays
    EXPECT_FALSE(hud->IsBusyOpeningOrClosing());
    hud->HideUI();  // already hidden: nothing plays
    EXPECT_FALSE(hud->IsBusyOpeningOrClosing());
    hud->ToggleShowUI(true);
    EXPECT_FALSE(animation->playBackwards);
    player.RunFor(0.4);
    EXPECT_EQ(1.0f, strip->GetTransform()->GetLocalScale().x);
    EXPECT_FALSE(hud->ToggleShowHC());
    EXPECT_TRUE(hud->ToggleShowSC());
    EXPECT_FALSE(hud->ToggleShowSettings());

    // A board load brings the authored layout back; CustomStart applies the switches again.
    for (auto* object : {ui->containerHC.Get(), ui->containerSC.Get(), ui->containerSettings.Get()}) object->SetActive(true);
    hud->ignoreRefresh = true;
    hud->CustomStart();
    EXPECT_FALSE(hud->ignoreRefresh);
    EXPECT_EQ(50000, hud->maxScValue);
    EXPECT_FALSE(ui->containerHC->ActiveSelf());
    EXPECT_TRUE(ui->containerSC->ActiveSelf());
    EXPECT_FALSE(ui->containerSettings->ActiveSelf());

    hud->SetInteraction_AllBtns(false);
    EXPECT_FALSE(ui->btnAddSc->IsInteractable());
    EXPECT_FALSE(ui->btnAddHc->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(hud->ToggleShowHCShortcut());
    hud->ResetInteractionState();
    EXPECT_TRUE(ui->btnAddSc->IsInteractable()) << "back to the state before the switch";
}

// The trickster row shows past its unlock level; a package without its configuration hides it.
TEST_F(CurrencyHudTest, TricksterRow) {
    hud->ShowUI();
    EXPECT_TRUE(ui->trickstersUI->ActiveSelf());
    EXPECT_EQ(1, trickster.inits);

    state->GameState()->CurrentStageID = 0;  // visual level 1, below the unlock
    hud->ShowUI();
    EXPECT_FALSE(ui->trickstersUI->ActiveSelf());

    LoadConfigs(false);
    state->GameState()->CurrentStageID = 5;
    Engine::ScopedLogCapture log;
    hud->ShowUI();
    EXPECT_FALSE(ui->trickstersUI->ActiveSelf());
    EXPECT_EQ(1, trickster.inits);
    EXPECT_TRUE(log.Sink().ContainsSubstring("\"trickster\""));
}

// The shortcuts open the store at their sections, the menu's store button shown pressed first.
TEST_F(CurrencyHudTest, StoreShortcuts) {
    ui->btnAddHc->onClick.Invoke();
    ui->btnAddSc->onClick.Invoke();
    EXPECT_EQ((std::vector<std::string>{"press store", "open 1", "press store", "open 2"}), store.calls);
}

// The HUD follows the store: a wallet change refreshes it, a state change updates the dice.
TEST_F(CurrencyHudTest, FollowsTheGameStateStore) {
    SetWallet(3000, 75);
    state->Container()->OnCurrenciesChanged();
    EXPECT_EQ(1, refreshes);
    EXPECT_EQ(3000.0f, bar->progress());
    state->GameState()->DiceAmount = 11;
    state->Container()->OnGameStateChanged();
    EXPECT_EQ("11", ui->textDice->GetText());
    player.RunFor(1.2);
    EXPECT_EQ("75", HcText());
}

// The epic camera's wait: queued, after the camera hub stops blending, then 2 s.
TEST_F(CurrencyHudTest, TravelWaitsForTheCameras) {
    Engine::ScopedLogCapture log;
    ui->camEpicCurrencies->SetEnabled(true);
    cameras.blending = true;
    hud->TravelCoinsWorldToUI({10, 20, 0});
    hud->TravelDiamondsWorldToUI({0, 0, 0});
    EXPECT_TRUE(log.Sink().Contains("[WTF]: TravelCoins (10.00, 20.00, 0.00)"));
    EXPECT_TRUE(log.Sink().Contains("[WTF]: _TravelCoins (10.00, 20.00, 0.00)"));
    player.RunFor(3.0);
    EXPECT_TRUE(ui->camEpicCurrencies->IsEnabled());
    cameras.blending = false;
    player.RunFor(1.9);
    EXPECT_TRUE(ui->camEpicCurrencies->IsEnabled());
    player.RunFor(0.2);
    EXPECT_FALSE(ui->camEpicCurrencies->IsEnabled());
    EXPECT_TRUE(log.Sink().Contains("[WTF]: camEpicCurrencies False"));
    EXPECT_TRUE(ui->worldToUIHandle.IsRunning()) << "the diamonds' wait runs after the coins'";
}

// Falling coins: five of each made on the first frame; each drop takes a free one (the pool grows by
// five when none is), anchors it at the world point, and it rises from there until its lifetime ends.
TEST_F(CurrencyHudTest, FallingCoins) {
    ASSERT_TRUE(ui->particlesFallFromPanel && ui->particlesDropOverBuilding);
    EXPECT_EQ(5, ui->particlesFallFromPanel->LenghtPool());
    EXPECT_EQ(5, ui->particlesDropOverBuilding->LenghtPool());
    for (int i = 0; i < 6; ++i) hud->DropCurrencyParticleFromPanel({1.0f * i, 0, 0}, CurrencyType::SC);
    hud->DropCurrencyParticleOverBuilding({0, 0, 5}, CurrencyType::HC);
    EXPECT_EQ(10, ui->particlesFallFromPanel->LenghtPool());
    EXPECT_EQ(5, ui->particlesDropOverBuilding->LenghtPool());
    int active = 0;
    for (auto& coin : ui->particlesFallFromPanel->getList()) active += coin->GetGameObject()->ActiveSelf();
    EXPECT_EQ(6, active);

    UIParticleCurrencyFall* last = ui->particlesFallFromPanel->Last();
    player.RunFor(0.6);
    const glm::vec3 rising = last->worldUIComp->lastCachedTarget;
    EXPECT_FLOAT_EQ(5.0f, rising.x);
    EXPECT_GT(rising.y, 0.5f);
    EXPECT_LT(rising.y, 1.5f);
    player.RunFor(0.7);  // past the lifetime: back in the pool
    EXPECT_FALSE(last->GetGameObject()->ActiveSelf());
    EXPECT_NEAR(2.0f, last->worldUIComp->lastCachedTarget.y, 0.1f);
}
