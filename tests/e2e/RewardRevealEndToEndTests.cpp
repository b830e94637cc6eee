// The reward reveal and the new-capo window in the whole client, in-process on the manual clock,
// against the stand-in server in play mode: a new player's session builds both; a gacha pack of the
// server's configuration is revealed and reclaimed through the screen, and one of the player's capos
// is presented on both pages; neither sends a request.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BuildInfo.h"
#include "app/ClientSession.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "tools/devserver/Server.h"

namespace {

using DV::ViewController::CapoUnlockController;
using DV::ViewController::ObtainRewardsController;

// A power of two is exact in binary floating point, so 64 such steps add up to exactly one second
// on the manual clock.
constexpr double kFrame = 1.0 / 64.0;

// Gives each test its own server, transport and player. The application state and the current
// transport are global, so they are set here and put back in TearDown.
class RevealEndToEnd : public ::testing::Test {
protected:
    // The order matters: the certificate file, host setting and token are read from the server
    // after it has started, and ResetState comes before the version, headless and language
    // settings so that it cannot undo them. The content root is set before the root catalogue is
    // loaded from it.
    void SetUp() override {
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .newPlayer = true});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        // Only a raw pointer is handed over; the fixture keeps ownership and must withdraw it
        // before the transport is destroyed.
        Engine::Net::SetCurrentTransport(curl.get());
        Engine::Application::ResetState();
        Engine::Application::SetVersion(BuildInfo::Version);
        Engine::Application::SetHeadless(true);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        ClientOptions options;
        options.serverHost = server->HostSetting();
        options.environment = "prod";
        ClientSetup::ApplyServerSettings(options);
        ClientSetup::InstallTokenSource(server->MintToken());
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        ASSERT_TRUE(ClientSetup::LoadRootCatalogue(&error)) << error;
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
    }
    // Runs even when SetUp stopped at a failed assertion, hence the test for a player that was
    // never made. The player lets go of the transport and is destroyed first, then the global
    // transport pointer is cleared, and only then do the transport and the server go.
    void TearDown() override {
        ClientSetup::Clear();
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Application::ResetState();
    }
    bool Run(const std::function<bool()>& condition, const char* what, double limit = 30.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }

    // Constructed with the fixture, before SetUp runs, so the error count at the end of the test
    // covers start-up as well. Declared first, it is also destroyed last.
    Engine::ScopedLogCapture logs;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
};

}  // namespace

TEST_F(RevealEndToEnd, ServerPackRevealedAndAnOwnedCapoPresented) {
    // Created inactive so that Configure has set the options before SetActive(true) lets the
    // session run.
    auto* object = Engine::GameObject::Create("ClientSession", nullptr, false);
    ClientSession* session = object->AddComponent<ClientSession>();
    session->Configure({.moves = 0});
    object->SetActive(true);
    // Straight after start-up, in the frame the reveal was built.
    ASSERT_TRUE(Run([&] { return session->CurrentPhase() == ClientSession::Phase::Finished; }, "start-up"));
    ASSERT_TRUE(ObtainRewardsController::IsAlive()) << "the session builds the reveal";
    ASSERT_TRUE(CapoUnlockController::IsAlive()) << "and the new-capo window";
    ObtainRewardsController* reveal = ObtainRewardsController::Instance();
    CapoUnlockController* capos = CapoUnlockController::Instance();
    auto* popup = reveal->obtainRewardsUI->rewardsPubGacha.Get();
    // Counted after start-up, whose own requests are therefore left out; the same number is
    // expected once both windows have closed.
    const size_t requests = server->Requests().size();

    // The server's second gacha pack: a capo's shards, coins and diamonds.
    const auto& packs = DV::ServerMediation::ConfigMediationService::Instance()->GachaPackConfig();
    ASSERT_TRUE(packs && packs->size() > 1);
    const auto& pack = *(*packs)[1];
    // Must be the index of the pack read above, since that pack's rewards are compared with the
    // cells shown.
    reveal->debug_GachaIDX = 1;
    reveal->DEBUG_SHOWGACHAPACK();
    ASSERT_TRUE(Run([&] { return popup->btnReclaim->GetGameObject()->ActiveInHierarchy(); }, "the cells"));
    size_t shown = 0;
    // Adds 1 for each active cell and 0 for an inactive one, so a container of five children with
    // three active gives 3. Spare cells may stay in the container as long as they are switched
    // off.
    for (Engine::Transform* cell : popup->rewardsContainer->Children()) shown += cell->GetGameObject()->ActiveSelf();
    EXPECT_EQ(pack.Rewards->size(), shown);
    EXPECT_EQ("ui/rewards/goldClosed", popup->briefCaseIconClosed->GetSprite()->name) << pack.ID.value_or("");
    EXPECT_TRUE(Engine::UITest::Click(popup->btnReclaim.Get()).ReachedTarget());
    // The reveal has to be gone before the capo is presented, so that the two do not overlap.
    ASSERT_TRUE(Run([&] { return !reveal->DisplayingRewardShard(); }, "the reveal closes"));

    // One of the new player's capos, presented again.
    const auto* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    ASSERT_TRUE(state->CapoStates && state->CapoStates->size() >= 2);
    // A copy, so the ID and level compared below stay those of this moment even if the game state
    // is replaced meanwhile.
    const DV::Model::CapoState owned = *(*state->CapoStates)[1];
    capos->ShowSpecificCapoUnlock(owned.CapoID.value_or(""));
    ASSERT_TRUE(capos->newCapo);
    auto* window = capos->capoUnlockUI.Get();
    ASSERT_TRUE(Run([&] { return window->CanBeClosed() && !window->IsClosed(); }, "the capo window"));
    // Kept in a variable because the formula call below takes a raw pointer from it.
    const auto config = DV::ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(owned.CapoID);
    ASSERT_TRUE(config);
    // These two texts are fixed, so they depend on which capo the new player has at index 1, on
    // the content and on the English language chosen in SetUp. Changing any of these means
    // changing them here.
    EXPECT_EQ("CAPO FIGHTER 02", window->txtCapoName->GetText()) << *config->CapoName;
    EXPECT_EQ("Rare", window->txtRarity->GetText());
    // The menu is locked while the window is up; the same button is checked again after the window
    // closes to show that the lock was released.
    EXPECT_FALSE(DV::ViewController::MenuController::Instance()->menuButtonLinks[0].menuButton->button->GetInteractable());
    auto* phrase = window->capoUnlockUI_CapoPhrase.Get();
    auto* stats = window->capoUnlockUI_CapoStats.Get();
    EXPECT_TRUE(Engine::UITest::Click(phrase->btnPassToCapoStats.Get()).ReachedTarget());
    // The expected damage is worked out from the capo's configuration and level, so a change of
    // balance needs no edit here. It is read after the press that passes from the phrase page to
    // the stats page.
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxAttack(config.get(), owned.Level)),
              stats->txtCapoDamage->GetText());
    EXPECT_TRUE(Engine::UITest::Click(stats->btnContinue.Get()).ReachedTarget());
    // Waits for the controller's done as well as the window's closing, so the menu button is not
    // checked halfway through the ending.
    ASSERT_TRUE(Run([&] { return capos->done && window->IsClosed(); }, "the presentation ends"));
    EXPECT_TRUE(DV::ViewController::MenuController::Instance()->menuButtonLinks[0].menuButton->button->GetInteractable());
    EXPECT_EQ(requests, server->Requests().size()) << "neither the reveal nor the presentation talks to the server";
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("ButtonProtectorController: ")) << "no double protection on the way";
}
