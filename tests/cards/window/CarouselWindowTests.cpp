// The hand row and the carousel in the whole client's hidden window on software OpenGL, through its own
// set-up against the stand-in server on loopback, played with SDL mouse events: the row shows the
// hand's miniatures; a click on its button opens the carousel over the board with the cards fanned on
// their slots; the centre card follows the mouse held and dragged upwards and, released above the use
// threshold, plays (a trickster card raises the charge icons on the currency bar). DV_CAROUSEL_SCREENSHOT
// names a PNG of the open carousel with the card held, DV_TRICKSTERS_SCREENSHOT one after the play.

#include <SDL2/SDL.h>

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
#include "platform/core/Transform.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UITest.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/cards/trickster/TricksterCurrencyUI.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/support/WindowClient.h"


namespace {

using DV::Cards::CardsHandController;
using DV::Cards::CarousellController;
using Engine::Screen;

constexpr double kFrame = 1.0 / 60.0;

class CarouselWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        frame = kFrame;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(270, 480));
        ASSERT_EQ(1920, Screen::Height());
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-carousel"));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachWindow();
    }

    void Save(const char* variable) {
        const char* path = std::getenv(variable);
        if (!path || !*path) return;
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }
};

TEST_F(CarouselWindow, TheRowsButtonOpensTheCarouselAndTheCentreCardFollowsTheMouseAndPlaysWhenReleasedHigh) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 0});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the start-up", 120.0));
    ASSERT_EQ(0, automatic->ExitCode());
    ASSERT_TRUE(Run([&] { return DV::Construction::BoardCreator::Instance()->Ready && !TransitionController::Instance()->CurtainInProgress(); },
                    "the built board", 30.0));
    player.RunFor(1.0, kFrame);
    DV::Cards::CardsHandUI* row = CardsHandController::Instance()->cardsHandUI.Get();
    CarousellController* carousel = CardsHandController::Instance()->Carousell();
    ASSERT_TRUE(row && carousel);
    // The fixture's hand: card_04, card_02, card_03 (a trickster card).
    ASSERT_EQ(3u, row->miniaturesCardsPool.size());
    EXPECT_EQ("card_04", row->miniaturesCardsPool[0]->CardId);
    for (auto& miniature : row->miniaturesCardsPool) EXPECT_TRUE(miniature->GetGameObject()->ActiveInHierarchy());

    Click(Engine::UITest::ScreenCentre(row->btnCards->GetGameObject()));
    ASSERT_TRUE(carousel->isOpened) << "the row's button opens the carousel";
    player.RunFor(0.5, kFrame);
    EXPECT_EQ("03/04", carousel->txtCardsCounter->GetText());
    ASSERT_EQ(3u, carousel->m_CardsCompPool.size());
    // Turn to the trickster card (importance 2, left of the centre) with a click on it.
    DV::Cards::Carousell_CardComp* trickster = carousel->CardAtImportance(2);
    ASSERT_TRUE(trickster);
    const glm::vec2 visible = glm::vec2(trickster->GetTransform()->GetPosition()) + glm::vec2(-150.0f, 0.0f);
    Click(visible);
    player.RunFor(0.6, kFrame);
    ASSERT_EQ(trickster, carousel->CardAtImportance(0)) << "the clicked card turned to the centre";

    // Held and dragged upwards, the card follows the mouse.
    const glm::vec2 from = Engine::UITest::ScreenCentre(trickster->GetGameObject());
    const glm::vec2 to(from.x, carousel->m_ThresholdUseCard->GetTransform()->GetPosition().y + 200.0f);
    PushMotion(WindowPoint(from));
    player.Step(kFrame);
    PushButton(SDL_MOUSEBUTTONDOWN, WindowPoint(from));
    player.Step(kFrame);
    for (int i = 1; i <= 10; ++i) {
        PushMotion(WindowPoint(from + (to - from) * (static_cast<float>(i) / 20.0f)));
        player.Step(kFrame);
    }
    const glm::vec2 half = from + (to - from) * 0.5f;
    EXPECT_NEAR(half.y, trickster->GetTransform()->GetPosition().y, 4.0f);
    Save("DV_CAROUSEL_SCREENSHOT");
    for (int i = 11; i <= 20; ++i) {
        PushMotion(WindowPoint(from + (to - from) * (static_cast<float>(i) / 20.0f)));
        player.Step(kFrame);
    }
    PushButton(SDL_MOUSEBUTTONUP, WindowPoint(to));
    const int before = DV::ServerMediation::GameStateService::Instance()->GameState()->BankState->TricksterCharges;
    ASSERT_TRUE(Run([&] { return !carousel->isOpened; }, "the card's play"));
    ASSERT_TRUE(Run([&] { return !CardsHandController::Instance()->EffectRunning() && row->miniaturesCardsPool.size() == 2; },
                    "the trickster card's effect"));
    const int after = DV::ServerMediation::GameStateService::Instance()->GameState()->BankState->TricksterCharges;
    EXPECT_EQ(before + 1, after);
    auto* view = TricksterViewController::Instance();
    ASSERT_TRUE(view->trickstersUI);
    EXPECT_EQ(after, view->trickstersUI->previousAmount) << "the charge icons show the new count";
    player.RunFor(1.0, kFrame);
    int shown = 0;
    for (auto& icon : view->trickstersUI->tricksters) shown += icon && icon->image && icon->image->IsEnabled() ? 1 : 0;
    EXPECT_EQ(after, shown);
    Save("DV_TRICKSTERS_SCREENSHOT");
}

}  // namespace
