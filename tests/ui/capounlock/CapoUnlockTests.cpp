// The new-capo presentation on the game-state store and the manual clock: detection by count, one
// analytics event per new capo before the first window, capos presented one after another with their
// voices and particles, waits on NeedPause and the reward reveal, the menu locked meanwhile, and the
// live list taken as known at the end.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockSeams.h"
#include "src/ui/menu/MenuController.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/ui/audio/AudioRig.h"

using namespace DV::ViewController;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using Engine::GameObject;

namespace {

struct FakeView : ICapoUnlockView {
    std::vector<std::string>* log;
    bool open = false;
    void InjectData(const DV::Model::CapoConfig& capo) override { log->push_back("inject " + capo.CapoId.value_or("")); }
    void OpenCapoUnlock(Window*) override {
        open = true;
        log->push_back("open");
    }
    void Close() override {
        open = false;
        log->push_back("close");
    }
    bool IsClosed() override { return !open; }
};
struct FakeAnalytics : ICapoUnlockAnalytics {
    std::vector<std::string>* log;
    void Event_CapoUnlocked(const std::string& id, const std::string& rarity, const std::string& source) override {
        log->push_back("analytics " + id + " " + rarity + " " + source);
    }
};
struct FakeFetch : ICapoFetch {
    bool isReady = true;
    bool ready() const override { return isReady; }
    void GetUICapoData(const std::string& capoId, std::function<void(std::shared_ptr<Engine::Sprite>)> delivered) override {
        pending.emplace_back(capoId, std::move(delivered));
    }
    std::shared_ptr<Engine::Sprite> dummySpriteLoading() const override { return loading; }
    std::shared_ptr<Engine::Sprite> loading = Engine::Sprite::CreateSized("loading", 8, 8);
    std::vector<std::pair<std::string, std::function<void(std::shared_ptr<Engine::Sprite>)>>> pending;
};
struct FakeReveal : IRewardRevealState {
    bool showing = false;
    bool DisplayingRewardShard() const override { return showing; }
};

class CapoUnlockTest : public ::testing::Test {
protected:
    CapoUnlockTest() {
        Engine::Prefs::Use(nullptr);
        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        package->capo.emplace();
        for (auto [id, rarity] : {std::pair{"capo001", 1}, {"capo002", 3}, {"capo003", 2}, {"capo004", 0}}) {
            auto config = std::make_shared<DV::Model::CapoConfig>();
            config->CapoId = id;
            config->Rarity = rarity;
            package->capo->push_back(config);
        }
        auto* configs = ConfigMediationService::Instance();
        configs->SetConfigLoader(&loader);
        configs->InitializeService([configs] { configs->LoadConfigs(nullptr); });
        loader.Answer(package);
        state = GameStateService::Instance();
        state->InitializeService(nullptr);
        Own("capo001");

        view.log = analytics.log = &log;
        CapoUnlockNeighbours() = {.analytics = &analytics, .fetch = &fetch, .rewards = &reveal};
        auto* root = GameObject::Create("CapoUnlock", nullptr, false);
        controller = root->AddComponent<CapoUnlockController>();
        controller->unlockView = &view;
        for (auto* slot : {&controller->commonParticles, &controller->rareParticles, &controller->epicParticles}) {
            auto* object = GameObject::Create("Particles", root->GetTransform());
            *slot = object->AddComponent<UIParticlesImage>();
        }
        menuButton = GameObject::Create("StoreButton")->AddComponent<Engine::Button>();
        auto* menuBar = GameObject::Create("Menu", nullptr, false);
        auto* link = menuBar->AddComponent<MenuController>();
        auto* mb = menuButton->GetGameObject()->AddComponent<MenuButton>();
        mb->button = menuButton;
        link->menuButtonLinks.push_back({mb, nullptr, MenuCategory::store});
        menuBar->SetActive(true);
        root->SetActive(true);
        rig.Start();
        player.Step();
        controller->CustomStart();
    }
    ~CapoUnlockTest() override { CapoUnlockNeighbours() = {}; }

    void Own(const char* id) {
        auto capo = std::make_shared<DV::Model::CapoState>();
        capo->CapoID = id;
        auto& capos = state->GameState()->CapoStates;
        if (!capos) capos.emplace();
        capos->push_back(capo);
    }
    bool Played(QRV::Audio::P_SfxID id) {
        const auto& ids = rig.sources->m_SFX_PlayingID;
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    void RunUntilOpen() { ASSERT_TRUE(player.RunUntil([&] { return view.open; }, 2.0, "window open")); }

    Engine::Player player;
    Engine::ScopedLogCapture logs;
    AudioTest::Rig rig;
    CoreTestSupport::QueuedConfigLoader loader;
    GameStateService* state = nullptr;
    std::vector<std::string> log;
    FakeView view;
    FakeAnalytics analytics;
    FakeFetch fetch;
    FakeReveal reveal;
    CapoUnlockController* controller = nullptr;
    Engine::Button* menuButton = nullptr;
};

}  // namespace

// Two new capos: both analytics events first, then one window per capo in list order, each with its
// voice; the menu is locked meanwhile; at the end done is set and the live list is known.
TEST_F(CapoUnlockTest, TwoNewCaposInListOrder) {
    Own("capo003");
    Own("capo002");
    controller->CacheSource = DV::Model::RewardDataSource::LandOnPUB;
    controller->CheckForNewCapos(nullptr);
    EXPECT_TRUE(controller->newCapo);
    EXPECT_FALSE(controller->done);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("analytics capo003 rare LandOnPUB", log[0]);
    EXPECT_EQ("analytics capo002 epic LandOnPUB", log[1]);

    RunUntilOpen();
    EXPECT_EQ("inject capo003", log[2]);
    EXPECT_FALSE(menuButton->GetInteractable());
    player.RunFor(0.35);
    EXPECT_TRUE(Played(QRV::Audio::P_SfxID::NEW_CAPO));
    EXPECT_TRUE(Played(static_cast<QRV::Audio::P_SfxID>(57)));
    EXPECT_TRUE(logs.Sink().Contains("[Audio - Capo] capos voices playing capo003"));

    // A capo gained during the presentation is not presented, but counts as known afterwards.
    Own("capo004");
    controller->Continue();
    ASSERT_TRUE(player.RunUntil([&] { return std::count(log.begin(), log.end(), std::string("open")) == 2; }, 2.0,
                                 "second window"));
    EXPECT_EQ("close", log[log.size() - 3]);
    EXPECT_EQ("inject capo002", log[log.size() - 2]);
    player.RunFor(0.35);
    controller->Continue();
    ASSERT_TRUE(player.RunUntil([&] { return controller->done; }, 2.0, "done"));
    EXPECT_FALSE(controller->newCapo);
    EXPECT_TRUE(menuButton->GetInteractable());
    EXPECT_EQ(4u, controller->lastCapos.size());
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("open")), 2);

    controller->CheckForNewCapos(nullptr);
    EXPECT_FALSE(controller->newCapo);
    EXPECT_FALSE(controller->done);  // cleared by the check before comparing
}

// The presentation waits for NeedPause to clear and for the reward reveal to close; a fetch that
// never ends delays the capo by at most 5 s.
TEST_F(CapoUnlockTest, WaitsForPauseRevealAndFetch) {
    Own("capo002");
    controller->NeedPause(true);
    reveal.showing = true;
    fetch.isReady = false;
    controller->CheckForNewCapos(nullptr);
    player.RunFor(1.0);
    EXPECT_FALSE(view.open);
    controller->NeedPause(false);
    player.RunFor(1.0);
    EXPECT_FALSE(view.open);
    reveal.showing = false;
    RunUntilOpen();
    player.RunFor(4.9);
    EXPECT_FALSE(Played(QRV::Audio::P_SfxID::NEW_CAPO));
    player.RunFor(0.5);
    EXPECT_TRUE(Played(QRV::Audio::P_SfxID::NEW_CAPO));
}

// A manual request skips one check; ShowSpecificCapoUnlock presents an owned capo again.
TEST_F(CapoUnlockTest, ManualSkipAndSpecificCapo) {
    Own("capo002");
    controller->NextCheckCapoManually();
    controller->CheckForNewCapos(nullptr);
    EXPECT_FALSE(controller->newCapo);
    EXPECT_TRUE(log.empty());

    controller->CustomStart();  // capo002 now known
    controller->ShowSpecificCapoUnlock("capo002");
    EXPECT_TRUE(controller->newCapo);
    RunUntilOpen();
    EXPECT_EQ("inject capo002", log[log.size() - 2]);
}

// A new capo without configuration gets no window (logged) and is known afterwards.
TEST_F(CapoUnlockTest, UnknownCapoIsLoggedAndKnown) {
    Own("capo999");
    controller->CheckForNewCapos(nullptr);
    ASSERT_TRUE(player.RunUntil([&] { return controller->done; }, 2.0, "done"));
    EXPECT_FALSE(view.open);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(logs.Sink().Contains("[Chest] no configuration for the new capo capo999"));
    EXPECT_EQ(2u, controller->lastCapos.size());
}

TEST_F(CapoUnlockTest, RarityColours) {
    EXPECT_EQ(controller->coloraEpic, controller->GetRarityColor(3));
    EXPECT_EQ(controller->colorUncommon, controller->GetRarityColor(1));
    EXPECT_EQ((Engine::Color{0, 0, 0, 1}), controller->GetRarityColor(0));
    EXPECT_TRUE(logs.Sink().Contains("Rarity Unknown to set particle color "));
}
