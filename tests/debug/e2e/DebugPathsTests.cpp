// The debug overlay through the client's own set-up in a development run, headless on the recording
// drawing layer (what was drawn is read back and controls are pressed by caption), against the
// stand-in server's admin routes on loopback.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/tabs/DebugView_CheatsGS1.h"
#include "src/debug/wiring/DebugWiring.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/CurrencyUI.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using ClientSetupTesting::kFrame;
using DV::DevDebug::DebugView_Cheats;
using DV::DevDebug::RecordingDebugGui;
using DV::ServerMediation::GameStateService;

constexpr const char* kKey = "Zr8mQ2wLx5Vb9Tn3Kc7Hd1Fg4Js6Pa";  // a made-up key for this test

class DebugPaths : public ClientSetupTest {
protected:
    void Start(const char* env = "dev") {
        char pattern[] = "/tmp/dv-debugkey-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        keyDir = pattern;
        adminKeyFile = keyDir + "/admin.key";
        std::ofstream(adminKeyFile) << "serviceKey=" << kKey << "\n";
        ::chmod(adminKeyFile.c_str(), 0600);
        environment = env;
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
        ClientOptions options;
        options.adminKeyFile = adminKeyFile;
        std::string error;
        ASSERT_TRUE(ClientSetup::InstallDeveloperKeys(options, &error)) << error;
        StartGame({.moves = 1, .movePause = 1e6});
        ASSERT_TRUE(Run([] { return DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading &&
                                    GameStateService::Instance()->IsReady() && Engine::EventSystem::current() != nullptr; },
                        "the board"));
        gui = DV::DebugWiring::HeadlessGui();
        ASSERT_NE(nullptr, gui);
        player->RunFor(2 * kFrame, kFrame);
    }

    void TearDown() override {
        ClientSetupTest::TearDown();
        std::error_code ignored;
        if (!keyDir.empty()) std::filesystem::remove_all(keyDir, ignored);
    }

    // Presses a control by caption: armed for the next pass, read back one pass later.
    void Press(const std::string& caption, int occurrence = 0) {
        gui->Press(caption, occurrence);
        player->RunFor(2 * kFrame, kFrame);
        ASSERT_NE(std::optional<std::string>(caption), gui->PressMissed()) << "no control \"" << caption << "\" was drawn";
    }

    DebugView_Cheats* Tab(const char* name) const {
        return dynamic_cast<DebugView_Cheats*>(DV::DebugWiring::Controller()->FindView(name));
    }
    static std::string HudSoftCurrency() {
        auto* ui = DV::ViewController::CurrencyController::Instance()->currencyUI.Get();
        if (!ui || !ui->pregressSc) return {};
        if (ui->pregressSc->txt_progressValue) return ui->pregressSc->txt_progressValue->GetText();
        return ui->pregressSc->txtTMP_progressValue ? ui->pregressSc->txtTMP_progressValue->GetText() : std::string();
    }

    std::string keyDir;
    RecordingDebugGui* gui = nullptr;
};

// MAIN "+1000" soft currency, then "OVERWRITE GAME STATE": the PUT with the copy, "UPDATING SERVER..."
// while it is under way, the reload, the state-changed event and the HUD's new wallet; the game's UI
// is off while the row is open.
TEST_F(DebugPaths, MainEditsTheWalletAndTheGameShowsIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(gui->Shows(">>>"));
    EXPECT_FALSE(gui->Shows("MAIN")) << "the row opens with the toggle";
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    EXPECT_TRUE(gui->Shows("MAIN"));
    EXPECT_EQ(nullptr, Engine::EventSystem::current()) << "the game's UI is off while the row is open";
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    EXPECT_TRUE(gui->Shows("OVERALL EDITOR"));
    ASSERT_NO_FATAL_FAILURE(Press("PUT"));
    const int before = State().CurrencyState->SoftCurrency;
    const std::string hudBefore = HudSoftCurrency();
    ASSERT_TRUE(gui->Shows("[SOFT CURRENCY]: " + std::to_string(before)));
    ASSERT_NO_FATAL_FAILURE(Press("+1000"));
    const int edited = Tab("MAIN")->Copy().currencies->SoftCurrency;
    const auto board = DV::ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID);
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(std::clamp(before + 1000, 0, board->MaxSC), edited);
    EXPECT_EQ(before, State().CurrencyState->SoftCurrency) << "the live state is untouched until the write";
    EXPECT_TRUE(gui->Shows("[SOFT CURRENCY]: " + std::to_string(edited)));

    int changed = 0;
    GameStateService::Instance()->Container()->OnGameStateChanged.Add([&changed] { ++changed; });
    server->ClearRequests();
    gui->Press("OVERWRITE GAME STATE");
    bool sawUpdating = false;
    ASSERT_TRUE(Run([&] {
        sawUpdating = sawUpdating || gui->Shows("UPDATING SERVER...");
        return State().CurrencyState->SoftCurrency == edited && changed > 0;
    }, "the reloaded wallet"));
    EXPECT_TRUE(sawUpdating);
    const auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("PUT", requests[0].method);
    EXPECT_EQ("/dunvarro/v1/admin/player/game-state/" + *State().UserID, requests[0].path);
    EXPECT_EQ(kKey, requests[0].Header("x-tolmarine-service-account-key"));
    EXPECT_NE(std::string::npos, requests[0].body.find(R"("lastCombatResult":)" + std::to_string(static_cast<int>(State().LastCombatResult))));
    EXPECT_EQ(std::string::npos, requests[0].body.find("\"nextCombatBoost\":null"));
    EXPECT_EQ("GET", requests.at(1).method) << "then the state is loaded again";
    EXPECT_EQ(edited, server->Player().Get().gameState->at("currencies").at("sc").as_int64());
    player->RunFor(1.0, kFrame);
    EXPECT_NE(hudBefore, HudSoftCurrency()) << "the HUD shows the new wallet";

    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    EXPECT_FALSE(gui->Shows("OVERALL EDITOR"));
    EXPECT_NE(nullptr, Engine::EventSystem::current()) << "the game's UI is back once the row is closed";
    for (const auto& entry : logs.Sink().Entries()) EXPECT_EQ(std::string::npos, entry.message.find(kKey)) << entry.message;
}

// A refused write ends with the error dialog: no screen stuck on "UPDATING SERVER...", the copy kept.
TEST_F(DebugPaths, ARefusedWriteShowsTheErrorAndKeepsTheCopy) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Engine::Settings::Override(std::string(DV::DevDebug::ServiceKeyContainer::SETTING_ServiceKeyDev), "WrongWrongWrongWrongWrongWrong");
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    ASSERT_NO_FATAL_FAILURE(Press("PUT"));
    ASSERT_NO_FATAL_FAILURE(Press("+100", 1));  // hard currency
    const int edited = Tab("MAIN")->Copy().currencies->HardCurrency;
    const int live = State().CurrencyState->HardCurrency;
    gui->Press("OVERWRITE GAME STATE");
    ASSERT_TRUE(Run([] { return CustomMessageService::IsErrorOpen(); }, "the error dialog"));
    EXPECT_FALSE(Tab("MAIN")->IsUpdatingServer());
    player->RunFor(2 * kFrame, kFrame);
    EXPECT_FALSE(gui->Shows("UPDATING SERVER..."));
    EXPECT_EQ(edited, Tab("MAIN")->Copy().currencies->HardCurrency);
    EXPECT_EQ(live, State().CurrencyState->HardCurrency);
}

// Without a key the tab says so and sends nothing; in production nothing is drawn at all.
TEST_F(DebugPaths, WithoutAKeyOrInProductionNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Engine::Settings::Override(std::string(DV::DevDebug::ServiceKeyContainer::SETTING_ServiceKeyDev), "");
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    EXPECT_TRUE(gui->Shows("Missing Service Key!"));
    EXPECT_FALSE(gui->Shows("PUT"));
}

TEST_F(DebugPaths, AProductionRunDrawsAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start("prod"));
    EXPECT_TRUE(gui->Drawn().empty());
    gui->Press(">>>");
    player->RunFor(1.0, kFrame);
    EXPECT_TRUE(gui->Drawn().empty());
    EXPECT_FALSE(DV::DebugWiring::Controller()->GetGameObject()->ActiveSelf());
    for (const auto& request : server->Requests()) EXPECT_FALSE(request.path.starts_with("/dunvarro/v1/admin/")) << request.path;
}

}  // namespace
