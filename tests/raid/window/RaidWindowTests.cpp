// A raid in the whole client's hidden window on software OpenGL, from a player state in raid: the raided
// board with the raid bar (the target's portrait, name and loot), the raid dice, and the result pop-up with
// the target's portrait, the loot, the broken buildings and its buttons, the doubling among them. DV_RAID_SCREENSHOT names a PNG of the open result pop-up.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Selectable.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/core/services/GameStateService.h"

#include "src/raid/bar/RaidBarPlayerRaidedInfo.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "src/raid/service/RaidMediationService.h"
#include "tests/support/WindowClient.h"

namespace {

using namespace DV::ViewController;

constexpr double kFrame = 1.0 / 60.0;

class RaidWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        // The rewarded videos play, so the doubling is offered.
        Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "window-app-key");
        frame = kFrame;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(270, 480));
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-raid-window", [](DevServer::ServerOptions& options) {
            options.gameStateFile = std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate_in_raid.json";
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachWindow();
    }
    void TearDown() override {
        ClientBoot::WindowClient::TearDown();
        Engine::Settings::ClearOverride(DV::AdsWiring::kAppKeySetting);
    }
};

TEST_F(RaidWindow, TheRaidedBoardShowsItsBarAndTheLapEndsInTheResultPopUp) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(automatic);
    ASSERT_TRUE(Run([] { return RaidBarPlayerRaidedInfo::IsAlive() && RaidBarPlayerRaidedInfo::Instance()->IsOpen(); }, "the raid bar",
                    240.0));
    RaidBarPlayerRaidedInfo* bar = RaidBarPlayerRaidedInfo::Instance();
    EXPECT_EQ(RaidBarPlayerRaidedInfo::PlayerName(DV::ServerMediation::RaidMediationService::Instance()->RaidState()->targetProfile.get()),
              bar->txtPlayerName->GetText());
    ASSERT_TRUE(Run([] {
        RaidResultPopUp* popup = RaidResultView_Controller::IsAlive() ? RaidResultView_Controller::Instance()->raidResultPopup.Get() : nullptr;
        return popup && popup->shown;
    }, "the result pop-up", 600.0));
    player.RunFor(0.1, kFrame);
    RaidResultPopUp* popup = RaidResultView_Controller::Instance()->raidResultPopup.Get();
    EXPECT_TRUE(popup->btnConfirm->GetGameObject()->ActiveInHierarchy()) << "the success layout";
    EXPECT_FALSE(popup->btnConfirmRetrat->GetGameObject()->ActiveInHierarchy());
    EXPECT_NE("", popup->textSC->GetText());
    EXPECT_EQ(bar->txtLoot->GetText(), popup->textSC->GetText()) << "the pop-up shows the loot the bar counted";
    EXPECT_NE(std::string::npos, popup->txt_housing->GetText().find("/15"));
    EXPECT_TRUE(popup->DoubleRewardShown()) << "the doubling is offered on a lap's end";
    EXPECT_TRUE(bar->targetAvatar->GetGameObject()->ActiveInHierarchy()) << "the target's portrait";
    EXPECT_NE(nullptr, bar->targetAvatar->imageCapoIcon->GetSprite()) << "the avatar capo's art";
    // The pop-up shows the same face: the target's avatar capo.
    const std::string avatar(DV::Model::TextOrEmpty(DV::ServerMediation::RaidMediationService::Instance()->RaidState()->targetProfile->avatar));
    ASSERT_TRUE(popup->targetAvatar);
    EXPECT_TRUE(popup->targetAvatar->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(avatar, popup->targetAvatar->CapoId);
    EXPECT_EQ(bar->targetAvatar->CapoId, popup->targetAvatar->CapoId);
    EXPECT_NE(nullptr, popup->targetAvatar->imageCapoIcon->GetSprite()) << "the avatar capo's art";
    if (const char* path = std::getenv("DV_RAID_SCREENSHOT"); path && *path) {
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }
    ASSERT_TRUE(Run([] { return !DV::ServerMediation::GameStateService::Instance()->GameState()->InRaidMode &&
                                !BoardControllerRaid::Instance()->Exiting(); }, "the own board", 240.0));
}

}  // namespace
