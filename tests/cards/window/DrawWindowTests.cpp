// A club landing's card draw in the whole client's hidden window on software OpenGL, through its own
// set-up against the stand-in server on loopback: the deck stands on the board at the layout's deck
// position and throws its top card, the card arrives in front of the camera, the card face shows its
// name, amount and colour with the action buttons, and a mouse click on Reclaim flies it into the hand.
// Into a full hand, the extra slot's offer opens its pop-up and a click on Discard lets the card go.
// DV_CARD_DECK_SCREENSHOT, DV_CARD_FRONT_SCREENSHOT, DV_CARD_ACTIONS_SCREENSHOT and
// DV_CARD_SLOT_SCREENSHOT name PNGs of the deck, the card in front of the camera, the face with its
// actions and the slot's pop-up; DV_CARD_REVEAL_SCREENSHOT the reward reveal's single card.

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/json/Json.h"
#include "platform/net/CurlTransport.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UITest.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/reset/BoardReset.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/WindowClient.h"
#include "tools/devserver/Server.h"
#include "tools/devserver/play/PlayRules.h"


namespace {

using DV::Cards::CardsSystem;
using DV::Cards::CardsWorldController;
using Engine::Screen;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTurn = 1287;  // the fixture's turn
constexpr int kClub = 20;

int FromClub() {
    const auto rolls = DevServer::RollDice(7, kTurn);
    return ((kClub - rolls[0] - rolls[1]) % 40 + 40) % 40;
}

bool Drawn(Engine::GameObject* object) {
    auto* renderer = object ? object->GetComponent<Engine::Renderer>() : nullptr;
    return renderer && renderer->IsActiveAndEnabled() && !renderer->DrawnAssetName().empty();
}

class DrawWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        frame = kFrame;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(270, 480));
        ASSERT_EQ(1920, Screen::Height());
    }

    // The server's player stands before the club holding `hand` (3 free slots, none paid); the client
    // plays one move and stops its automatic player once the board is built.
    void Boot(boost::json::array hand) {
        boost::json::value state;
        ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
        boost::json::object& s = state.as_object();
        s["playerAtTile"] = FromClub();
        boost::json::object& deck = s["deck"].as_object();
        deck["cards"] = std::move(hand);
        deck["paidSlots"] = 0;
        deck["freeSlots"] = 3;
        deck["backupCard"] = "";
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-carddraw", [&](DevServer::ServerOptions& options) {
            options.gameStateFile = dir + "/state.json";
            std::ofstream(options.gameStateFile) << boost::json::serialize(state);
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient(OptionsForServer(), /*headless=*/true));
        AttachWindow();
        automatic = ClientSetup::StartGame({.moves = 1, .movePause = 0.5});
        ASSERT_TRUE(Run([] { return DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading &&
                                    CardsSystem::IsAlive() && CardsSystem::Instance()->cardsWorldController; },
                        "the board", 120.0));
        automatic->SetEnabled(false);  // the test presses the card's buttons with the mouse
        world = CardsSystem::Instance()->cardsWorldController.Get();
        ASSERT_TRUE(world->cardsDeck && world->cardsFrontOfCam && world->cardsUI);
    }

    void Save(const char* variable) {
        const char* path = std::getenv(variable);
        if (!path || !*path) return;
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }

    AutomaticPlayer* automatic = nullptr;
    CardsWorldController* world = nullptr;
};

TEST_F(DrawWindow, AClubLandingShowsTheDeckTheCardInFrontOfTheCameraItsFaceAndActionsAndReclaimTakesIt) {
    ASSERT_NO_FATAL_FAILURE(Boot(boost::json::array{"card_01"}));
    DV::Cards::CardsWorldDeck* deck = world->cardsDeck.Get();

    // The deck stands at the layout's deck position, drawn.
    const auto layout = DV::Construction::BoardCreator::Instance()->boardLayout;
    ASSERT_TRUE(layout);
    ASSERT_TRUE(deck->GetGameObject()->ActiveInHierarchy());
    const glm::vec3 at = deck->GetTransform()->GetPosition();
    EXPECT_NEAR(layout->m_DeckPosition.position.x, at.x, 1e-4f);
    EXPECT_NEAR(layout->m_DeckPosition.position.z, at.z, 1e-4f);
    EXPECT_TRUE(Drawn(deck->deckMesh->GetGameObject())) << "the deck's mesh";

    // The pick clip throws the card up, drawn, with its trail; the camera looks at the deck.
    Engine::GameObject* thrown = deck->billboardCard.Get();
    ASSERT_TRUE(Run([&] { return thrown->ActiveInHierarchy() && thrown->GetTransform()->GetLocalPosition().y > 1.0f; },
                    "the thrown card", 60.0));
    EXPECT_TRUE(Drawn(thrown->GetTransform()->Find("Face")->GetGameObject()));
    EXPECT_TRUE(deck->trailRenderer->emitting);
    EXPECT_GE(deck->trailRenderer->positionCount(), 2) << "the trail follows the thrown card";
    const glm::vec3 deckOnScreen = Engine::Camera::main()->WorldToViewportPoint(deck->deckMesh->GetPosition());
    EXPECT_TRUE(deckOnScreen.x > 0.0f && deckOnScreen.x < 1.0f && deckOnScreen.y > 0.0f && deckOnScreen.y < 1.0f &&
                deckOnScreen.z > 0.0f)
        << "the deck is in view: " << deckOnScreen.x << ", " << deckOnScreen.y;
    Save("DV_CARD_DECK_SCREENSHOT");

    // The card arrives in front of the camera, at the view's centre.
    DV::Cards::CardsWorldFrontOfCam* front = world->cardsFrontOfCam.Get();
    ASSERT_TRUE(Run([&] { return front->GetGameObject()->ActiveInHierarchy(); }, "the card in front of the camera"));
    player.RunFor(0.4, kFrame);
    ASSERT_TRUE(front->GetGameObject()->ActiveInHierarchy());
    ASSERT_TRUE(front->spriteIcon);
    EXPECT_TRUE(Drawn(front->spriteIcon->GetGameObject()));
    const glm::vec3 card = Engine::Camera::main()->WorldToViewportPoint(front->spriteIcon->GetTransform()->GetPosition());
    EXPECT_NEAR(0.5f, card.x, 0.05f);
    EXPECT_NEAR(0.5f, card.y, 0.12f);
    EXPECT_NEAR(front->distance, card.z, 0.2f) << "ahead of the camera";
    Save("DV_CARD_FRONT_SCREENSHOT");

    // The face with its texts and the action buttons.
    DV::Cards::CardsWorldUI* ui = world->cardsUI.Get();
    DV::Cards::DrawCardActionsController* actions = ui->redrawCardController.Get();
    ASSERT_TRUE(Run([&] { return ui->actionsPanel->ActiveInHierarchy() && world->ReclaimButtonShowed(); }, "the actions"));
    player.RunFor(0.5, kFrame);
    EXPECT_FALSE(front->GetGameObject()->ActiveInHierarchy()) << "the card in front of the camera made way for the face";
    const DV::Cards::CardInfo* info = CardsSystem::Instance()->cardData->GetCardInfo(ui->currCardId);
    ASSERT_TRUE(info);
    EXPECT_EQ(LanguageService::Instance()->GetMessageByKey(info->key_cardName), ui->m_TextCardName->GetText());
    EXPECT_EQ(info->textColor, ui->m_TextCardName->GetColor());
    EXPECT_NE(std::string::npos, ui->m_TextCardFormat->GetText().find(info->AmountCard)) << ui->m_TextCardFormat->GetText();
    EXPECT_TRUE(ui->m_CardBackground->GetSprite());
    ASSERT_TRUE(actions->btnReclaim && actions->btnReclaim->GetGameObject()->ActiveInHierarchy());
    Save("DV_CARD_ACTIONS_SCREENSHOT");

    int ends = 0;
    world->OnCardAnimEnd.Add([&] { ++ends; });
    Click(Engine::UITest::ScreenCentre(actions->btnReclaim->GetGameObject()));
    ASSERT_TRUE(Run([&] { return ends == 1; }, "the card into the hand"));
    EXPECT_FALSE(ui->cardFace->ActiveInHierarchy());
    const auto& hand = *DV::ServerMediation::GameStateService::Instance()->GameState()->DeckState->Cards;
    ASSERT_EQ(2u, hand.size());
    EXPECT_EQ(ui->currCardId, hand[1]);
}

}  // namespace

namespace {

TEST_F(DrawWindow, IntoAFullHandTheExtraSlotsOfferOpensItsPopUpAndAClickOnDiscardLetsTheCardGo) {
    ASSERT_NO_FATAL_FAILURE(Boot(boost::json::array{"card_01", "card_02", "card_03"}));
    DV::Cards::CardsWorldUI* ui = world->cardsUI.Get();
    DV::Cards::DrawCardActionsController* actions = ui->redrawCardController.Get();
    ASSERT_TRUE(Run([&] { return ui->actionsPanel->ActiveInHierarchy() && world->ReclaimButtonShowed(); }, "the actions", 60.0));
    player.RunFor(0.5, kFrame);
    EXPECT_FALSE(actions->btnReclaim->GetGameObject()->ActiveInHierarchy() && actions->btnReclaim->IsBntEnable())
        << "the card does not fit";
    ASSERT_TRUE(actions->btnDiscard->GetGameObject()->ActiveInHierarchy());
    ASSERT_TRUE(actions->btnExtraSlot->GetGameObject()->ActiveInHierarchy()) << "a next slot is on sale";

    Click(Engine::UITest::ScreenCentre(actions->btnExtraSlot->GetGameObject()));
    DV::Cards::PopupBuyExtraSlot* popup = actions->popupBuyExtraSlot.Get();
    ASSERT_TRUE(Run([&] { return popup->GetGameObject()->ActiveInHierarchy(); }, "the slot pop-up", 5.0));
    player.RunFor(0.6, kFrame);
    EXPECT_FALSE(popup->txtMessage->GetText().empty());
    ASSERT_TRUE(popup->btnConfirm && popup->btnConfirm->txtAmount);
    EXPECT_EQ("50", popup->btnConfirm->txtAmount->GetText()) << "the slot's price";
    Save("DV_CARD_SLOT_SCREENSHOT");
    Click(Engine::UITest::ScreenCentre(popup->btnClose->GetGameObject()));
    ASSERT_TRUE(Run([&] { return popup->IsClosed(); }, "the declined pop-up", 5.0));

    int ends = 0;
    world->OnCardAnimEnd.Add([&] { ++ends; });
    ASSERT_TRUE(actions->btnDiscard->GetGameObject()->ActiveInHierarchy()) << "the choice is still open";
    Click(Engine::UITest::ScreenCentre(actions->btnDiscard->GetGameObject()));
    ASSERT_TRUE(Run([&] { return ends == 1; }, "the discard"));
    EXPECT_FALSE(ui->cardFace->ActiveInHierarchy());
    const auto& hand = *DV::ServerMediation::GameStateService::Instance()->GameState()->DeckState->Cards;
    EXPECT_EQ((std::vector<std::string>{"card_01", "card_02", "card_03"}), hand);
}

// A single card rewarded shows in the reward reveal as the cards' full face: the catalogue's sprites,
// the localised name in the card's colour and the amount in its format.
TEST_F(DrawWindow, ARewardedCardShowsInTheRevealAsTheFullCardFace) {
    ASSERT_NO_FATAL_FAILURE(Boot(boost::json::array{"card_01"}));
    // The landing's draw first: its card taken.
    DV::Cards::CardsWorldUI* ui = world->cardsUI.Get();
    ASSERT_TRUE(Run([&] { return ui->actionsPanel->ActiveInHierarchy() && world->ReclaimButtonShowed(); }, "the actions", 60.0));
    player.RunFor(0.5, kFrame);
    Click(Engine::UITest::ScreenCentre(ui->redrawCardController->btnReclaim->GetGameObject()));
    ASSERT_TRUE(Run([&] { return !CardsSystem::Instance()->OnRunningCardsSteps; }, "the draw's end", 30.0));
    using DV::ViewController::ObtainRewardsController;
    ObtainRewardsController* reveal = ObtainRewardsController::Instance();
    int reclaimed = 0;
    reveal->OpenPopUpReward_Card(1, "card_04", [&] { ++reclaimed; });
    DV::ViewController::ObtainRewardsUI_PubGacha* popup = nullptr;
    ASSERT_TRUE(Run(
        [&] {
            popup = Engine::Object::FindObjectOfType<DV::ViewController::ObtainRewardsUI_PubGacha>();
            return popup && popup->btnReclaim && popup->btnReclaim->GetGameObject()->ActiveInHierarchy();
        },
        "the reveal's reclaim", 20.0));
    auto* card = dynamic_cast<DV::Cards::Card_Component*>(popup->card_Component.Get());
    ASSERT_TRUE(card) << "the single card's view is the cards' face";
    ASSERT_TRUE(card->GetGameObject()->ActiveInHierarchy());
    const DV::Cards::CardInfo* info = CardsSystem::Instance()->cardData->GetCardInfo("card_04");
    ASSERT_TRUE(info);
    EXPECT_EQ(LanguageService::Instance()->GetMessageByKey(info->key_cardName), card->m_TextCardName->GetText());
    EXPECT_EQ(info->textColor, card->m_TextCardName->GetColor());
    EXPECT_EQ("4", info->AmountCard);
    EXPECT_NE(std::string::npos, card->m_TextCardFormat->GetText().find('4')) << card->m_TextCardFormat->GetText();
    ASSERT_TRUE(card->m_CardBackground->GetSprite());
    EXPECT_EQ(info->spriteCard, card->m_CardBackground->GetSprite()->name);
    player.RunFor(0.5, kFrame);
    Save("DV_CARD_REVEAL_SCREENSHOT");
    Click(Engine::UITest::ScreenCentre(popup->btnReclaim->GetGameObject()));
    ASSERT_TRUE(Run([&] { return reclaimed == 1 && !card->GetGameObject()->ActiveInHierarchy(); }, "the reclaim", 10.0));
}

}  // namespace
