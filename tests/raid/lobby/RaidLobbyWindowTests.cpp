// The raided pop-up and the raid lobby in the whole client's hidden window on software OpenGL: raids
// held at start-up show the raided pop-up; then the raid tile opens the lobby on its Random tab with the
// stand-in's candidates (avatar, level, name, bank reward, the guardians' attack); the Vendetta tab
// without raiders shows its empty text, the Friends tab keeps the entries before it.
// DV_RAIDED_SCREENSHOT and DV_LOBBY_SCREENSHOT name PNGs of the open pop-up and lobby.

#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/json/Json.h"
#include "platform/ui/Selectable.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/lobby/RaidSocialController.h"
#include "src/raid/suffered/RaidedNotifications.h"
#include "app/SpeechBoxTaps.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/WindowClient.h"
#include "tools/devserver/play/PlayRules.h"
#include "tools/devserver/play/RaidRules.h"

namespace {

using namespace DV::ViewController;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTurn = 1287;    // the fixture's turn
constexpr int kRaidTile = 15;  // board_04's raid tile

class RaidLobbyWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        frame = kFrame;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(270, 480));
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-raid-lobby-window", [this](DevServer::ServerOptions& options) {
            boost::json::value state;
            ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate_raided.json"), state));
            const auto rolls = DevServer::RollDice(7, kTurn);
            state.as_object()["playerAtTile"] = ((kRaidTile - rolls[0] - rolls[1]) % 40 + 40) % 40;
            options.gameStateFile = dir + "/state.json";
            std::ofstream(options.gameStateFile) << boost::json::serialize(state);
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachWindow();
    }
    static RaidSocialUI* Lobby() { return RaidSocialController::IsAlive() ? RaidSocialController::Instance()->raidSocialUI.Get() : nullptr; }
    static bool Shown(const Engine::Ref<Engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }
};

TEST_F(RaidLobbyWindow, TheRaidedPopUpThenTheRaidTilesLobbyWithItsTabsCandidatesAndGuardiansStrength) {
    // The automatic player presses late: the test looks at each screen first.
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 1, .movePause = 0.5, .choicePause = 10.0});
    ASSERT_TRUE(automatic);
    ASSERT_TRUE(Run([] {
        const PopupHasBeenRaided* popup = RaidedNotifications::IsAlive() ? RaidedNotifications::Instance()->uiRaided.Get() : nullptr;
        const bool curtain = TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress();
        return popup && popup->shown && !SpeechBoxTaps::AnyShown() && !curtain;
    }, "the raided pop-up", 240.0));
    player.RunFor(0.5, kFrame);
    const PopupHasBeenRaided* raided = RaidedNotifications::Instance()->uiRaided.Get();
    EXPECT_TRUE(raided->btnConfirm->GetGameObject()->ActiveInHierarchy());
    EXPECT_NE(std::string::npos, raided->txtHousesDestroyed->GetText().find(" / "));
    if (const char* path = std::getenv("DV_RAIDED_SCREENSHOT"); path && *path) {
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }
    ASSERT_TRUE(Run([] {
        return Lobby() && Lobby()->shown && Lobby()->EntriesFilled() && !RaidSocialController::Instance()->Opening() && !SpeechBoxTaps::AnyShown();
    }, "the filled lobby", 240.0));
    player.RunFor(0.5, kFrame);
    RaidSocialUI* lobby = Lobby();
    EXPECT_TRUE(Shown(lobby->imgRandomOn) && !Shown(lobby->imgRandomOff));
    EXPECT_TRUE(!Shown(lobby->imgVendettaOn) && Shown(lobby->imgVendettaOff));
    EXPECT_FALSE(Shown(lobby->goTextNotTagetsVendetta));
    EXPECT_FALSE(lobby->btnDebugRefreshList->GetGameObject()->ActiveSelf()) << "no refresh in production";
    const auto& targets = DevServer::RaidTargets();
    const auto entries = lobby->Entries();
    ASSERT_EQ(targets.size(), entries.size());
    for (RaidSocial_Target* entry : entries) {
        EXPECT_TRUE(entry->GetGameObject()->ActiveInHierarchy());
        EXPECT_EQ(RaidSocial_Target::LevelText(entry->candidate->profile ? entry->candidate->profile->level : 0), entry->txTargetLvl->GetText());
        EXPECT_NE("", entry->txTargetName->GetText());
        EXPECT_NE("0", entry->txtCoins->GetText());
        EXPECT_EQ(entry->candidate->gateDefense->empty(), entry->txAttack->GetText() == "0");
    }
    if (const char* path = std::getenv("DV_LOBBY_SCREENSHOT"); path && *path) {
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }

    // Vendetta: no one raided the player; Friends: the tab's look, the Vendetta entries (none) stay.
    lobby->btnVendetta->onClick.Invoke();
    player.RunFor(0.2, kFrame);
    EXPECT_TRUE(Shown(lobby->imgVendettaOn));
    EXPECT_TRUE(Shown(lobby->goTextNotTagetsVendetta));
    EXPECT_TRUE(lobby->Entries().empty());
    lobby->btnRandom->onClick.Invoke();
    player.RunFor(0.2, kFrame);
    EXPECT_EQ(targets.size(), lobby->Entries().size());
    lobby->btnFriends->onClick.Invoke();
    player.RunFor(0.2, kFrame);
    EXPECT_TRUE(Shown(lobby->imgFriendsOn) && !Shown(lobby->imgRandomOn));
    EXPECT_EQ(targets.size(), lobby->Entries().size()) << "the Friends tab keeps the entries before it";
    EXPECT_EQ(DV::Model::RaidType::Social, RaidSocialController::Instance()->TypeTarget());
    lobby->btnRandom->onClick.Invoke();

    // The automatic player's pick goes to raid.
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 240.0));
}

}  // namespace
