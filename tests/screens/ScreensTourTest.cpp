// A tour of the main screens: the whole client in-process, played by hand (no automatic player) in a
// phone-sized window on software OpenGL, against the stand-in server on loopback. The test presses
// what a person would (the guest choice, the terms, the settings, the profile, a task, a tap on each
// kind of tile) and at each screen writes a PNG for a person to look at (into $DV_SHOTS_DIR, else a
// temporary folder) and checks what a program can see: no localisation marker on any drawn text, no
// glyph of a drawn text outside its rectangle, no drawn picture without its image.

#include <gtest/gtest.h>

#include <boost/describe/enum_to_string.hpp>
#include <iostream>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UITest.h"
#include "platform/window/Window.h"
#include "platform/prefs/Settings.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/controller/AdvertOverlay.h"
#include "src/ads/controller/PopUpAdsUI.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/completion/CompletionPopUps.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tasks/TaskUnique.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/profile/ProfileUI.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/startup/wiring/ClientServices.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockUI.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "tests/support/WindowClient.h"

namespace {

// Where a drawn element breaks what a person reads, one line each.
std::vector<std::string> ScreenFaults() {
    std::vector<std::string> faults;
    const auto path = [](const Engine::Component* c) {
        std::string p;
        for (const Engine::Transform* t = c->GetGameObject()->GetTransform(); t; t = t->GetParent())
            p = "/" + t->GetGameObject()->GetName() + p;
        return p;
    };
    for (Engine::TextGraphic* text : Engine::Object::FindObjectsOfType<Engine::TextGraphic>()) {
        if (!text->IsDrawn() || text->EffectiveAlpha() <= 0.01f || text->m_Text.empty()) continue;
        const std::string shown = text->GetParsedText();
        if (shown.find("E: KNF") != std::string::npos || shown.find("E:TNF!") != std::string::npos)
            faults.push_back(path(text) + ": a localisation marker \"" + shown + "\"");
        const Engine::Font* font = text->EffectiveFont();
        const Engine::RectTransform* rect = text->ExistingRectTransform();
        if (!font || !rect) continue;
        const Engine::Rect r = rect->GetRect();
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        Engine::TextLayoutResult laid;
        Engine::LayoutText(*font, text->LayoutInput(r), laid);
        const float slack = 0.5f;
        for (const Engine::LaidGlyph& g : laid.glyphs) {
            if (g.codePoint == ' ') continue;
            const float right = g.x + font->Advance(g.codePoint, g.size);
            const float top = g.y + font->Ascent(g.size) * 0.8f, bottom = g.y - font->Descent(g.size) * 0.5f;
            if (g.x < r.x - slack || right > r.x + r.width + slack || bottom < r.y - slack || top > r.y + r.height + slack) {
                faults.push_back(path(text) + ": \"" + shown + "\" runs past its rectangle (" + std::to_string(int(r.width)) +
                                 " x " + std::to_string(int(r.height)) + ")");
                break;
            }
        }
    }
    for (Engine::Image* image : Engine::Object::FindObjectsOfType<Engine::Image>()) {
        if (!image->IsDrawn() || image->EffectiveAlpha() <= 0.01f) continue;
        // A flat panel is coloured; a picture without its image shows as a plain white square.
        const Engine::Sprite* sprite = image->GetSprite().get();
        const Engine::Color& c = image->GetColor();
        if ((!sprite || !sprite->texture || sprite->texture->pixels.empty()) && c.r > 0.9f && c.g > 0.9f && c.b > 0.9f)
            faults.push_back(path(image) + ": a white square where a picture belongs");
    }
    return faults;
}

// Pairs of pressable controls of different screens whose rectangles overlap on screen, so that one
// hides or takes the other's taps. Pop-ups open over the board are left out by the caller.
std::vector<std::string> OverlappingControls() {
    struct Control {
        std::string screen, name;
        Engine::Rect rect;
    };
    std::vector<Control> controls;
    for (Engine::Selectable* control : Engine::Object::FindObjectsOfType<Engine::Selectable>()) {
        if (!control->GetGameObject()->ActiveInHierarchy() || !control->IsInteractable()) continue;
        const auto* graphic = control->GetComponent<Engine::Graphic>();
        if (!graphic || !graphic->IsDrawn() || graphic->EffectiveAlpha() <= 0.01f) continue;
        const Engine::RectTransform* rect = control->GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        const Engine::Transform* root = control->GetTransform();
        while (root->GetParent()) root = root->GetParent();
        controls.push_back({root->GetGameObject()->GetName(), control->GetGameObject()->GetName(), rect->GetWorldRect()});
    }
    std::vector<std::string> faults;
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (a.screen == b.screen) continue;
            const float w = std::min(a.rect.xMax(), b.rect.xMax()) - std::max(a.rect.xMin(), b.rect.xMin());
            const float h = std::min(a.rect.yMax(), b.rect.yMax()) - std::max(a.rect.yMin(), b.rect.yMin());
            if (w > 1.0f && h > 1.0f)
                faults.push_back(a.screen + "/" + a.name + " overlaps " + b.screen + "/" + b.name);
        }
    return faults;
}

// Controls whose rectangle leaves the screen (partly hidden, partly out of reach).
std::vector<std::string> ControlsOffScreen() {
    std::vector<std::string> faults;
    const float width = static_cast<float>(Engine::Screen::Width()), height = static_cast<float>(Engine::Screen::Height());
    for (Engine::Selectable* control : Engine::Object::FindObjectsOfType<Engine::Selectable>()) {
        if (!control->GetGameObject()->ActiveInHierarchy()) continue;
        const auto* graphic = control->GetComponent<Engine::Graphic>();
        if (!graphic || !graphic->IsDrawn() || graphic->EffectiveAlpha() <= 0.01f) continue;
        const Engine::RectTransform* rect = control->GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        const Engine::Rect r = rect->GetWorldRect();
        if (r.xMin() < -0.5f || r.yMin() < -0.5f || r.xMax() > width + 0.5f || r.yMax() > height + 0.5f)
            faults.push_back(control->GetGameObject()->GetName() + " leaves the screen");
    }
    return faults;
}

// The background curtain is up and opaque: nothing of the board shows behind a full-screen window.
bool BackdropCovers() {
    if (!BackgroundCurtainController::IsAlive()) return false;
    const BackgroundCurtainUI* curtain = BackgroundCurtainController::Instance()->ui.Get();
    if (!curtain || !curtain->GetGameObject()->ActiveInHierarchy()) return false;
    const Engine::Image* image = curtain->GetComponent<Engine::Image>();
    return image && image->IsDrawn() && image->EffectiveAlpha() >= 0.99f;
}

class ScreensTour : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-tour", [this](DevServer::ServerOptions& options) {
            if (gameState.empty()) return;
            // a copy: the server writes its player back
            std::filesystem::copy_file(std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + gameState, dir + "/player.json");
            options.gameStateFile = dir + "/player.json";
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachRenderer();
    }

    // Writes the screen as NAME.png and records what is wrong on it.
    void Shot(const std::string& name) {
        const std::filesystem::path file = WindowClient::Shot(name);
        for (const std::string& fault : ScreenFaults()) faults[name].insert(fault);
        shots.push_back(file);
    }

    std::string gameState;  // a fixture of tests/fixtures for the server's player, else its own
    std::vector<std::filesystem::path> shots;
    std::map<std::string, std::set<std::string>> faults;
};

TEST_F(ScreensTour, TheMainScreensReadWhole) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 3, .byHand = true});
    ASSERT_TRUE(automatic);

    // By hand, the sign-in screen waits for the person.
    auto* signIn = dynamic_cast<DV::Startup::FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
    ASSERT_TRUE(signIn);
    ASSERT_TRUE(Run([&] { return signIn->m_ViewGo->ActiveInHierarchy(); }, "the sign-in screen"));
    Settle(3.0);
    EXPECT_TRUE(signIn->m_ViewGo->ActiveInHierarchy()) << "nobody pressed for the person";
    EXPECT_TRUE(server->Requests().empty());
    Shot("01-sign-in");
    ASSERT_TRUE(Engine::UITest::Click(signIn->m_BtnGuest.Get()).ReachedTarget());

    auto* terms = dynamic_cast<DV::Startup::TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
    ASSERT_TRUE(terms);
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveInHierarchy(); }, "the terms pop-up"));
    Settle();
    Shot("02-terms");
    ASSERT_TRUE(Engine::UITest::Click(terms->m_BtnContinue.Get()).ReachedTarget());

    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    ASSERT_TRUE(Run([&] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain's lift"));
    Settle(3.0);
    EXPECT_EQ(0, automatic->MovesApplied()) << "by hand: no automatic moves";
    EXPECT_FALSE(Engine::Application::QuitRequested()) << "by hand the run lasts until the person ends it";
    Shot("03-board");
    // The board's own screens (HUD, profile, tasks, dice panel, menu bar) share the screen without
    // covering each other's controls, and every control lies whole inside the screen.
    for (const std::string& fault : OverlappingControls()) faults["03-board"].insert(fault);
    for (const std::string& fault : ControlsOffScreen()) faults["03-board"].insert(fault);

    // A tap on one tile of each kind that has a pop-up.
    using DV::ViewController::BoardPopUpsController;
    const auto* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    ASSERT_TRUE(state);
    std::set<TileInfoType> seen;
    for (int tile = 0; tile < 64; ++tile) {
        auto* element = PresenterController::Instance()->GetBuilding(tile);
        if (!element || !element->isRevealed) continue;
        const TileInfoType kind = DV::ViewController::TileInfoTypeOf(element->TileType);
        if (kind == TileInfoType::none || !seen.insert(kind).second) continue;
        // The tile's own tap box, as a tap on it hands it over.
        DV::ViewController::TileInfoComp* box = nullptr;
        for (const auto& ref : DV::Construction::BoardCreator::Instance()->tapBoxes)
            if (ref.Get() && ref->TileIndex == tile) box = ref.Get();
        if (!box) continue;
        BoardPopUpsController::Instance()->ColliderOpenPanelHandler(box);
        Settle();
        if (!BoardPopUpsController::Instance()->lastPopUpOpened) continue;
        Shot("04-pop-up-" + std::string(boost::describe::enum_to_string(kind, "kind")));
        BoardPopUpsController::Instance()->CloseAll();
        Settle(1.0);
    }
    EXPECT_GE(seen.size(), 4u) << "the board has several kinds of tile";

    auto* settings = Engine::Object::FindObjectOfType<DV::Startup::SettingsUI>();
    ASSERT_TRUE(settings);
    // The HUD's settings button opens them.
    auto* hud = DV::ViewController::CurrencyController::Instance();
    ASSERT_TRUE(hud->currencyUI && hud->currencyUI->btnSettings);
    ASSERT_TRUE(Engine::UITest::Click(hud->currencyUI->btnSettings.Get()).ReachedTarget());
    Settle();
    // Exactly one language is marked: the saved one.
    const auto marked = [] {
        std::vector<Language> on;
        for (auto* choice : Engine::Object::FindObjectsOfType<DV::Startup::ChangeLanguage>(true))
            if (choice->toggle && choice->toggle->GetIsOn()) on.push_back(choice->m_language);
        return on;
    };
    EXPECT_EQ(std::vector<Language>{Language::English}, marked());
    Shot("05-settings");
    // Choosing Spanish changes the language at once and moves the mark; English again, back.
    const auto choice = [](Language language) -> Engine::Toggle* {
        for (auto* item : Engine::Object::FindObjectsOfType<DV::Startup::ChangeLanguage>(true))
            if (item->m_language == language) return item->toggle.Get();
        return nullptr;
    };
    ASSERT_TRUE(choice(Language::Spanish) && choice(Language::English));
    ASSERT_TRUE(Engine::UITest::Click(choice(Language::Spanish)).ReachedTarget());
    Settle(0.5);
    EXPECT_EQ(Language::Spanish, LanguageService::Instance()->CurrentLanguage());
    EXPECT_EQ(std::vector<Language>{Language::Spanish}, marked());
    Shot("05-settings-spanish");
    ASSERT_TRUE(Engine::UITest::Click(choice(Language::English)).ReachedTarget());
    Settle(0.5);
    EXPECT_EQ(std::vector<Language>{Language::English}, marked());
    settings->CloseSettings();
    Settle(1.0);

    auto* profile = Engine::Object::FindObjectOfType<DV::Startup::ProfileUI>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(Engine::UITest::Click(profile->btnPlayerProfile.Get()).ReachedTarget());
    Settle();
    Shot("06-profile");
    profile->CloseProfile();
    Settle(1.0);

    auto* task = Engine::Object::FindObjectOfType<DV::ViewController::TaskUnique>();
    ASSERT_TRUE(task);
    DV::ViewController::TaskController::Instance()->ShowTaskInfo(task);
    Settle();
    Shot("07-task");

    Settle(1.0);
    if (auto* info = DV::ViewController::TaskController::Instance()->InfoPopup()) info->Close();
    Settle(1.0);

    // The new-capo window, for one of the player's capos, over its opaque backdrop.
    using DV::ViewController::CapoUnlockController;
    ASSERT_TRUE(CapoUnlockController::IsAlive());
    auto* unlock = CapoUnlockController::Instance();
    const auto& capos = DV::ServerMediation::ConfigMediationService::Instance()->CapoConfig();
    ASSERT_TRUE(capos && !capos->empty() && capos->front());
    ASSERT_TRUE(unlock->capoUnlockUI);
    unlock->capoUnlockUI->InjectData(*capos->front());
    unlock->capoUnlockUI->OpenCapoUnlock(nullptr);
    ASSERT_TRUE(Run([&] { return !unlock->capoUnlockUI->IsClosed() && unlock->capoUnlockUI->CanBeClosed(); }, "the new-capo window"));
    Settle(1.0);
    Shot("08-new-capo");
    EXPECT_TRUE(BackdropCovers()) << "the board shows through behind the new-capo window";
    unlock->capoUnlockUI->Close();
    ASSERT_TRUE(Run([&] { return unlock->capoUnlockUI->IsClosed(); }, "the new-capo window's close"));
    Settle(1.0);
    EXPECT_FALSE(BackdropCovers()) << "the backdrop goes with the window";

    // A throw: the two dice land big enough to read on the board.
    ASSERT_TRUE(Engine::UITest::Click("Roll").ReachedTarget());
    std::vector<Engine::GameObject*> dice;
    ASSERT_TRUE(Run([&] {
        dice.clear();
        for (Engine::GameObject* die : {Engine::UITest::Find("Die0"), Engine::UITest::Find("Die1")})
            if (die && die->ActiveInHierarchy()) dice.push_back(die);
        return dice.size() == 2;
    }, "the dice"));
    Settle(1.0);
    Shot("09-dice");

    for (const auto& file : shots) std::cout << "screen: " << file.string() << "\n";
    for (const auto& [screen, list] : faults)
        for (const std::string& fault : list) ADD_FAILURE() << screen << ": " << fault;
}

// A board whose boss was killed: the board-completed pop-up with its button and reward, then its
// button and the next board's loading curtain with its text and bar.
class BoardEndTour : public ScreensTour {
protected:
    BoardEndTour() { gameState = "gamestate_boss_killed.json"; }
};

TEST_F(BoardEndTour, TheBoardCompletedPopUpAndTheNextBoardsCurtainReadWhole) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 3, .byHand = true});
    ASSERT_TRUE(automatic);
    ASSERT_NO_FATAL_FAILURE(SignInToTheBoard(automatic));

    using DV::ViewController::BoardCompletedController;
    ASSERT_TRUE(BoardCompletedController::IsAlive());
    auto* end = BoardCompletedController::Instance();
    auto* popUp = end->popUp_BoardCompleted.Get();
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(Run([&] { return popUp->IsOpen() && end->IsVisibleBtnNextBoard(); }, "the board-completed pop-up and its button"));
    Settle(1.0);
    Shot("10-board-completed");
    auto* button = end->m_GoToNextBoardUI.Get();
    ASSERT_TRUE(button && button->btnAffordable);
    EXPECT_TRUE(button->btnAffordable->GetGameObject()->ActiveInHierarchy());

    ASSERT_TRUE(Engine::UITest::Click(button->btnAffordable.Get()).ReachedTarget());
    auto* transitions = TransitionController::Instance();
    ASSERT_TRUE(Run([&] { return transitions->CurtainInProgress() && transitions->CurtainFull(); }, "the next board's curtain"));
    ActivityProgress* bar = transitions->LoadingBar();
    ASSERT_TRUE(bar && bar->m_Root && bar->m_ProgressContext);
    EXPECT_TRUE(bar->m_Root->ActiveInHierarchy()) << "the loading bar shows";
    EXPECT_FALSE(bar->m_ProgressContext->GetParsedText().empty()) << "a loading text shows";
    Shot("11-next-board-loading");
    ASSERT_TRUE(Run([&] { return !transitions->CurtainInProgress(); }, "the next board", 60.0));
    EXPECT_FALSE(bar->m_Root->ActiveInHierarchy());
    Settle(2.0);
    Shot("12-next-board");

    for (const auto& file : shots) std::cout << "screen: " << file.string() << "\n";
    for (const auto& [screen, list] : faults)
        for (const std::string& fault : list) ADD_FAILURE() << screen << ": " << fault;
}

}  // namespace

namespace {

// A board with one die left: the throw spends it and, a second later, the out-of-dice pop-up shows the
// free dice video, the dice pack with its price and the close button.
class OutOfDiceTour : public ScreensTour {
protected:
    OutOfDiceTour() { gameState = "gamestate_one_die.json"; }
};

TEST_F(OutOfDiceTour, TheOutOfDicePopUpReadsWhole) {
    Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "tour-app-key");
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 3, .byHand = true});
    ASSERT_TRUE(automatic);
    ASSERT_NO_FATAL_FAILURE(SignInToTheBoard(automatic));
    auto* ads = DV::Ads::AdsController::Instance();
    ASSERT_TRUE(Run([&] { return ads->IsReady; }, "the ads"));
    auto* popUp = ads->popUpAdsUI ? ads->popUpAdsUI->popUp.Get() : nullptr;
    ASSERT_TRUE(popUp) << "the ads rig is built with the board";
    EXPECT_FALSE(popUp->GetGameObject()->ActiveInHierarchy()) << "hidden once the ads are ready";
    Settle(1.0);
    Shot("13-board-with-ad-buttons");
    ASSERT_TRUE(Engine::UITest::Click("Roll").ReachedTarget());
    ASSERT_TRUE(Run([&] { return DV::ServerMediation::GameStateService::Instance()->GameState()->DiceAmount == 0; }, "the last die"));
    // The dice button pressed with no die left: out of dice.
    Engine::GameObject* roll = Engine::UITest::Find("Roll");
    ASSERT_TRUE(roll);
    ASSERT_TRUE(Run([&] { return roll->GetComponent<Engine::Button>()->IsInteractable(); }, "the move's end"));
    Settle(0.5);
    ASSERT_TRUE(Engine::UITest::Click("Roll").ReachedTarget());
    player.RunFor(0.5, frame);
    EXPECT_TRUE(popUp->IsClosed()) << "not before a second has passed";
    ASSERT_TRUE(Run([&] { return popUp->CanBeClosed() && !popUp->IsClosed(); }, "the out-of-dice pop-up"));
    Settle(1.0);
    EXPECT_EQ("30", popUp->HCCostTxt->GetText());
    EXPECT_EQ("x8", popUp->HCDicesAmount->GetText());
    ASSERT_TRUE(popUp->boardDice);
    EXPECT_TRUE(popUp->boardDice->IsOffered()) << "the dice video is offered";
    EXPECT_FALSE(popUp->freebtnDisabled->ActiveSelf());
    Shot("13-out-of-dice");

    // The free video: the full-window stand-in advert, with the game paused while it counts down.
    auto* sdk = DV::AdsWiring::StandIn();
    ASSERT_TRUE(Engine::UITest::Click(popUp->boardDice->m_button.Get()).ReachedTarget());
    DV::Ads::AdvertOverlay* advert = nullptr;
    ASSERT_TRUE(Run([&] {
        advert = Engine::Object::FindObjectOfType<DV::Ads::AdvertOverlay>();
        return advert && advert->IsShowing();
    }, "the advert"));
    Settle(1.0);
    EXPECT_TRUE(sdk->IsGamePaused());
    Shot("14-advert");
    // Closed early: no reward, the game goes on.
    ASSERT_TRUE(Engine::UITest::Click(advert->btnClose.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return !sdk->IsShowing(); }, "the advert's close"));
    Settle(1.0);
    EXPECT_FALSE(sdk->IsGamePaused());
    EXPECT_EQ(0, DV::ServerMediation::GameStateService::Instance()->GameState()->DiceAmount) << "closed early earns nothing";
    for (const auto& file : shots) std::cout << "screen: " << file.string() << "\n";
    for (const auto& [screen, list] : faults)
        for (const std::string& fault : list) ADD_FAILURE() << screen << ": " << fault;
}

}  // namespace
