// The events window in the running client, in a window on software OpenGL, against the stand-in
// server with a running event: the menu bar's events button opens it; the information tab counts down
// to the end and its rules button opens the rules with the three best-paid missions; the rewards tab
// lists the player's ladder with its progress bar, claims a reached free reward through the server and
// shows it claimed; the premium cells need the pass; the premium pass pop-up shows the hard-currency
// price. Each screen is written as a PNG (DV_SHOTS_DIR, else the temporary folder's dv-shots).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITest.h"
#include "platform/window/Window.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventPopupsViewController.h"
#include "src/events/window/EventsController.h"
#include "src/events/window/PopupEventInfo.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/menu/MenuController.h"
#include "tests/support/WindowClient.h"



namespace {

using namespace DV::ViewController;
using DV::Events::ItemStatus;
using DV::ServerMediation::EventService;

class EventsWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-events"));
        // The fixture player's bracket (levels 4 to 6) has milestones at 200, 400, ...: 250 points reach the first.
        std::string error;
        ASSERT_TRUE(server->StartEvent({{"id", "ev_window"}, {"template", "event_noir"}, {"theme", "raid_scoring_1"},
                                        {"startsInMinutes", -60}, {"lastsMinutes", 3000}, {"playerScore", 250}},
                                       &error))
            << error;
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachRenderer();
    }
    Engine::Button* MenuButton(MenuCategory category) {
        for (const auto& link : MenuController::Instance()->menuButtonLinks)
            if (link.menuCategory == category && link.menuButton) return link.menuButton->button.Get();
        return nullptr;
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& request : server->Requests())
            if (request.path == "/dunvarro/v1/" + path) ++n;
        return n;
    }

};

TEST_F(EventsWindow, TheMenusEventsButtonOpensTheWindowWhoseRewardsTabClaimsAReachedMilestone) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 0, .byHand = true});
    ASSERT_TRUE(automatic);
    ASSERT_NO_FATAL_FAILURE(SignInToTheBoard(automatic));
    Settle(2.0);
    ASSERT_TRUE(EventsController::IsAlive()) << "brought up with the board";
    auto* controller = EventsController::Instance();
    EXPECT_TRUE(controller->hasCurrentEvent);
    EXPECT_TRUE(MenuController::Instance()->ToogleShowEvents()) << "the events button shows";
    Engine::Button* events = MenuButton(MenuCategory::evetns);
    ASSERT_TRUE(events);
    ASSERT_TRUE(Engine::UITest::Click(events).ReachedTarget());
    EventsUI* ui = controller->eventsUI.Get();
    ASSERT_TRUE(Run([&] { return ui->CanBeClosed(); }, "the events window"));
    Settle(1.0);
    EXPECT_EQ("Noir Nights", ui->txtTitle->GetText());
    EXPECT_NE(std::string::npos, controller->mainModule->timerEnds->txtTimer->GetText().find("Ends in")) << controller->mainModule->timerEnds->txtTimer->GetText();
    EXPECT_NE(std::string::npos, controller->mainModule->txtContext->GetText().find("Raid rival boards"));
    Shot("events-info");

    // The rules: the three best-paid missions of raid_scoring_1 (bank 50, gate 20, vendetta 15).
    ASSERT_TRUE(Engine::UITest::Click(controller->mainModule->btnMoreInfo.Get()).ReachedTarget());
    PopupEventInfo* rules = controller->mainModule->popupMoreInfo.Get();
    ASSERT_TRUE(Run([&] { return rules->CanBeClosed(); }, "the rules"));
    Settle(0.5);
    EXPECT_EQ("Rob a bank", rules->missions[0].txtMission->GetText());
    EXPECT_EQ("+50", rules->missions[0].txtAmount->GetText());
    EXPECT_EQ("Win a gate battle", rules->missions[1].txtMission->GetText());
    EXPECT_EQ("Start a vendetta", rules->missions[2].txtMission->GetText());
    Shot("events-rules");
    ASSERT_TRUE(Engine::UITest::Click(rules->btnGotit.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return rules->IsClosed(); }, "the rules' close"));

    // The rewards tab: ten milestones of bracket 2, the bar from 200 to 400.
    controller->AutoOpenRewardsTab();
    Settle(1.0);
    EventsRewardsModule* rewards = controller->rewardsModule.Get();
    ASSERT_EQ(10u, rewards->milestonesList.size());
    EXPECT_GE(rewards->RowsInPool(), 10);
    EventRewardsStageRow* first = rewards->milestonesList[0].Get();
    EXPECT_EQ(ItemStatus::Enable, first->itemFree->curretStatus);
    EXPECT_FALSE(first->itemFree->iconLocked->ActiveInHierarchy()) << "claimable: no lock";
    EXPECT_TRUE(first->itemPremium->iconLocked->ActiveInHierarchy()) << "the pass is needed";
    EXPECT_EQ(ItemStatus::Disable, first->itemPremium->curretStatus) << "no pass";
    EXPECT_EQ(ItemStatus::Locked, rewards->milestonesList[1]->itemFree->curretStatus);
    EXPECT_EQ("50", rewards->progressation->txt_progressValue->GetText());
    EXPECT_EQ("200", rewards->progressation->txt_totalValue->GetText());
    EXPECT_TRUE(rewards->btnPremium->GetInteractable());
    Shot("events-rewards");

    ASSERT_TRUE(Engine::UITest::Click(first->itemFree->btnClaim.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return first->itemFree->curretStatus == ItemStatus::Claimed; }, "the claim"));
    EXPECT_EQ(1, Count("player/collect-reward"));
    EXPECT_TRUE(first->allowPressButtons);
    Settle(3.0);
    // A press on a claimed cell sends nothing.
    Engine::UITest::Click(first->itemFree->btnClaim.Get());
    Settle(0.5);
    EXPECT_EQ(1, Count("player/collect-reward"));

    // The pass pop-up of the hard-currency item.
    ASSERT_TRUE(Run([&] { return ui->CanBeClosed(); }, "the events window again", 20.0));
    controller->AutoOpenRewardsTab();
    Settle(0.5);
    ASSERT_TRUE(Engine::UITest::Click(rewards->btnPremium.Get()).ReachedTarget());
    auto* premium = EventPopupsViewController::Instance()->eventPurchasePremiumPopup.Get();
    ASSERT_TRUE(Run([&] { return premium->CanBeClosed(); }, "the pass pop-up"));
    Settle(0.5);
    EXPECT_FALSE(premium->iapMode);
    EXPECT_EQ("300", premium->txtPrice->GetText());
    EXPECT_TRUE(premium->imgCurrency->GetGameObject()->ActiveInHierarchy());
    Shot("events-pass");
    ASSERT_TRUE(Engine::UITest::Click(premium->closeBtn.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return premium->IsClosed(); }, "the pass pop-up's close"));
    EXPECT_EQ(0, Count("player/purchase-store-item"));
}

}  // namespace
