// The whole client in a hidden window on software OpenGL, through its own set-up (ClientSetup and the
// wiring folders) against the stand-in server on loopback, on the manual clock: once the automatic
// player has made its move, SDL mouse clicks on the built board open the pop-up of the business,
// housing, bank and tile tapped, anchored at the building view's pivot and inside the screen (also
// while the board is dragged), and a click on the dice button closes the open pop-up and throws the
// dice with the focus camera on the dice zone. DV_TAPS_SCREENSHOT names a PNG of the opened pop-up.

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/describe/enum_to_string.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Layers.h"
#include "platform/net/CurlTransport.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/Housing.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/dicepanel/DiceUI.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/tapinfo/WorldPopUpTileInfo.h"
#include "src/board/token/TokenController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/canvas/BoardCameraHub.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/widgets/ButtonPressedNotify.h"
#include "tests/support/WindowClient.h"


namespace {

using namespace DV::ViewController;
using Engine::Screen;

constexpr double kFrame = 1.0 / 60.0;

bool Shown(const WorldPopUp* popUp) {
    return popUp && popUp->IsOpened() && popUp->GetGameObject()->ActiveInHierarchy() && !popUp->IsPlayShow();
}

// Every corner of the pop-up's rectangle on the screen (a unit of slack for rounding).
::testing::AssertionResult InsideScreen(const WorldPopUp* popUp) {
    const auto* rect = popUp->GetGameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return ::testing::AssertionFailure() << "no rectangle";
    for (const glm::vec3& corner : rect->GetWorldCorners()) {
        if (corner.x < -1.0f || corner.y < -1.0f || corner.x > Screen::Width() + 1.0f || corner.y > Screen::Height() + 1.0f)
            return ::testing::AssertionFailure() << "a corner at (" << corner.x << ", " << corner.y << ") is off the "
                                                 << Screen::Width() << " x " << Screen::Height() << " screen";
    }
    return ::testing::AssertionSuccess();
}

class ClientTapWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        frame = kFrame;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(270, 480));
        ASSERT_EQ(1920, Screen::Height());
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-taps"));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachWindow();
    }

    glm::vec2 Landed(glm::vec2 screen) const {
        const glm::ivec2 at = WindowPoint(screen);
        return window.ToScreen(static_cast<float>(at.x), static_cast<float>(at.y));
    }

    static bool OverUI(glm::vec2 screen) {
        const Engine::EventSystem* events = Engine::EventSystem::current();
        return !events || events->IsPointerOverUI(screen);
    }

    // A revealed element of that kind whose tap box a click can reach: on screen, not under UI, and the
    // first box the ray from the camera meets.
    struct Target {
        TileInfoComp* box = nullptr;
        BoardElementBase* element = nullptr;
        glm::vec2 at{0.0f};
    };
    std::optional<Target> Tappable(TileInfoType kind) const {
        Engine::Camera* camera = BoardCameraHub::MainCamera();
        if (!camera) return std::nullopt;
        const float margin = 80.0f;
        for (const auto& ref : DV::Construction::BoardCreator::Instance()->tapBoxes) {
            TileInfoComp* box = ref.Get();
            if (!box) continue;
            BoardElementBase* element = PresenterController::Instance()->GetBuilding(box->TileIndex);
            if (!element || !element->isRevealed || TileInfoTypeOf(element->TileType) != kind) continue;
            if (!HasState(kind, box->TileIndex)) continue;  // a building without a state opens nothing
            const glm::vec3 projected = camera->WorldToScreenPoint(box->GetTransform()->GetPosition());
            if (projected.z <= 0.0f) continue;
            const glm::vec2 at = Landed(glm::vec2(projected));
            if (at.x < margin || at.y < margin || at.x > Screen::Width() - margin || at.y > Screen::Height() - margin) continue;
            if (OverUI(at)) continue;
            Engine::RaycastHit hit;
            const Engine::LayerMask layer = Engine::LayerMask::GetMask({"TileInfo"});
            if (!Engine::Physics::Raycast(camera->ScreenPointToRay(at), hit, Engine::Physics::Infinity, layer)) continue;
            if (!hit.collider || hit.collider->GetGameObject() != box->GetGameObject()) continue;
            return Target{box, element, at};
        }
        return std::nullopt;
    }

    static bool HasState(TileInfoType kind, int tile) {
        const DV::Model::GameState& state = *DV::ServerMediation::GameStateService::Instance()->GameState();
        if (kind == TileInfoType::Business) return state.GetBusinessStateAtTileIndex(tile) != nullptr;
        if (kind == TileInfoType::Housing) return state.GetHousingStateByTile(tile) != nullptr;
        if (kind == TileInfoType::Bank) return state.BankState != nullptr;
        return true;
    }

    // A drag of the board with the left button, from one screen point to another over `frames` frames.
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        PushMotion(WindowPoint(from));
        player.Step(kFrame);
        PushButton(SDL_MOUSEBUTTONDOWN, WindowPoint(from));
        player.Step(kFrame);
        for (int i = 1; i <= frames; ++i) {
            PushMotion(WindowPoint(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames))));
            player.Step(kFrame);
        }
        PushButton(SDL_MOUSEBUTTONUP, WindowPoint(to));
        player.StepFrames(60, kFrame);
    }

    // Pans the board until an element of that kind can be tapped (a few drags towards the screen's centre).
    std::optional<Target> BringIntoView(TileInfoType kind) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (auto target = Tappable(kind)) return target;
            Engine::Camera* camera = BoardCameraHub::MainCamera();
            const auto start = FreePoint();
            if (!camera || !start) return std::nullopt;
            std::optional<glm::vec2> at;
            for (const auto& ref : DV::Construction::BoardCreator::Instance()->tapBoxes) {
                TileInfoComp* box = ref.Get();
                BoardElementBase* element = box ? PresenterController::Instance()->GetBuilding(box->TileIndex) : nullptr;
                if (!element || !element->isRevealed || TileInfoTypeOf(element->TileType) != kind || !HasState(kind, box->TileIndex)) continue;
                const glm::vec3 projected = camera->WorldToScreenPoint(box->GetTransform()->GetPosition());
                if (projected.z > 0.0f) at = glm::vec2(projected);
                break;
            }
            if (!at) return std::nullopt;
            const glm::vec2 centre(Screen::Width() * 0.5f, Screen::Height() * 0.5f);
            glm::vec2 step = centre - *at;
            const float most = Screen::Height() * 0.3f;
            if (glm::length(step) > most) step *= most / glm::length(step);
            Drag(*start, *start + step, 30);
        }
        return Tappable(kind);
    }

    // A point on the board (not under UI) far from the open pop-ups, to start a drag from.
    // `fromRight` searches from the right-hand side.
    static std::optional<glm::vec2> FreePoint(bool fromRight = false) {
        for (float y = Screen::Height() * 0.35f; y < Screen::Height() * 0.7f; y += 40.0f)
            for (float i = 120.0f; i < Screen::Width() - 120.0f; i += 40.0f) {
                const float x = fromRight ? Screen::Width() - i : i;
                if (!OverUI({x, y})) return glm::vec2(x, y);
            }
        return std::nullopt;
    }

    void SaveScreenshot() {
        const char* path = std::getenv("DV_TAPS_SCREENSHOT");
        if (!path || !*path) return;
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }

    AutomaticPlayer* automatic = nullptr;
};

TEST_F(ClientTapWindow, ClicksOnTheBoardOpenTheTappedPopUpsAndTheDiceButtonClosesThem) {
    // The automatic player plays the start-up and leaves the board to the mouse.
    automatic = ClientSetup::StartGame({.moves = 0});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the start-up", 120.0));
    ASSERT_EQ(0, automatic->ExitCode());
    ASSERT_TRUE(Run([&] { return DV::Construction::BoardCreator::Instance()->Ready && !TransitionController::Instance()->CurtainInProgress(); },
                    "the built board", 30.0));
    player.RunFor(1.0, kFrame);
    ASSERT_TRUE(BoardPopUpsController::IsAlive() && TileInfoController::IsAlive());
    auto* popups = BoardPopUpsController::Instance();
    auto* taps = TileInfoController::Instance();

    // The builder's boxes are the tap handler's, one class for both.
    const auto& built = DV::Construction::BoardCreator::Instance()->tapBoxes;
    ASSERT_FALSE(built.empty());
    ASSERT_EQ(built.size(), taps->m_TileInfoComps.size()) << "every box of the build reaches the tap handler";
    for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(built[i].Get(), taps->m_TileInfoComps[i].Get());

    for (WorldPopUp* popUp : {popups->popUpTileInfo.Get(), popups->popUpBusiness.Get(), popups->popUpHousing.Get(), popups->popUpBank.Get()})
        ASSERT_TRUE(popUp && !popUp->IsOpened()) << popUp->GetGameObject()->GetName();

    const DV::Model::GameState& state = *DV::ServerMediation::GameStateService::Instance()->GameState();
    struct Row {
        TileInfoType kind;
        WorldPopUp* popUp;
    };
    const Row rows[] = {{TileInfoType::Business, popups->popUpBusiness.Get()},
                        {TileInfoType::Housing, popups->popUpHousing.Get()},
                        {TileInfoType::Bank, popups->popUpBank.Get()},
                        {TileInfoType::HQ, popups->popUpTileInfo.Get()},
                        {TileInfoType::Pub, popups->popUpTileInfo.Get()},
                        {TileInfoType::Raid, popups->popUpTileInfo.Get()},
                        {TileInfoType::Club, popups->popUpTileInfo.Get()},
                        {TileInfoType::Empty, popups->popUpTileInfo.Get()}};
    std::map<WorldPopUp*, int> opened;
    for (const Row& row : rows) {
        const auto target = row.kind == TileInfoType::Bank ? BringIntoView(row.kind) : Tappable(row.kind);
        if (!target) continue;
        const char* name = boost::describe::enum_to_string(row.kind, "?");
        SCOPED_TRACE(std::string(name) + " on tile " + std::to_string(target->box->TileIndex));
        const int tile = target->box->TileIndex;
        // Shown with the tapped tile's content (a pop-up open with another's closes and refills first).
        auto content = [&] {
            WorldPopUpComponent* shownContent = row.popUp->worldPopUpComponent.Get();
            if (row.kind == TileInfoType::Business)
                return dynamic_cast<WorldPopupBusiness*>(shownContent)->currentUID == state.GetBusinessStateAtTileIndex(tile)->UID.value_or("?");
            if (row.kind == TileInfoType::Housing)
                return dynamic_cast<WorldPopUpHousing*>(shownContent)->currentUID == state.GetHousingStateByTile(tile)->UID.value_or("?");
            if (row.kind == TileInfoType::Bank) return true;
            return dynamic_cast<WorldPopUpTileInfo*>(shownContent)->currentIdx == tile;
        };
        Click(target->at);
        ASSERT_TRUE(Run([&] { return Shown(row.popUp) && popups->LastPopUpOpened() == row.popUp && content(); }, name, 5.0));
        ++opened[row.popUp];
        // Anchored at the view's authored pivot, inside the screen.
        if (row.kind == TileInfoType::Business) {
            EXPECT_EQ(dynamic_cast<Business*>(target->element)->iconPivot, row.popUp->worldUI->worldTarget.Get());
            SaveScreenshot();
        }
        if (row.kind == TileInfoType::Housing) {
            EXPECT_NE(nullptr, dynamic_cast<Housing*>(target->element)->buttonPivot);
            EXPECT_EQ(dynamic_cast<Housing*>(target->element)->buttonPivot, row.popUp->worldUI->worldTarget.Get());
        }
        ASSERT_NE(target->element->GetTransform(), target->element->PopUpPivot()) << "the view has an authored anchor";
        EXPECT_EQ(target->element->PopUpPivot(), row.popUp->worldUI->worldTarget.Get());
        EXPECT_TRUE(InsideScreen(row.popUp));
        EXPECT_TRUE(Run([&] {
            for (const Row& other : rows)
                if (other.popUp != row.popUp && other.popUp->IsOpened()) return false;
            return true;
        }, "the previous pop-up's close", 2.0)) << "one pop-up at a time";
    }
    EXPECT_EQ(1, opened[popups->popUpBusiness.Get()]) << "a business is on screen";
    EXPECT_EQ(1, opened[popups->popUpBank.Get()]) << "the bank is on screen";
    EXPECT_GE(opened[popups->popUpTileInfo.Get()], 1) << "a tile with its information is on screen";

    // The world pop-ups draw over the HUD strips (task HUD, dice panel, menu bar, currency bar, boss panel)
    // and under the full pop-ups.
    const int popUpOrder = popups->popUpBusiness->GetGameObject()->GetComponentInParent<Engine::Canvas>()->EffectiveSortingOrder();
    int strips = 0;
    for (const Engine::Canvas* canvas : Engine::Object::FindObjectsOfType<Engine::Canvas>(true)) {
        const Engine::Transform* root = canvas->GetTransform()->GetRoot();
        const std::string name = root->GetGameObject()->GetName();
        if (canvas->GetTransform()->GetParent() != root || canvas->GetGameObject()->GetName() != "Canvas") continue;
        for (const char* strip : {"TaskHUD", "DicePanel", "MenuBar", "CurrencyHUD", "BoardEnd"}) {
            if (name.rfind(strip, 0) != 0) continue;
            ++strips;
            EXPECT_GT(popUpOrder, canvas->EffectiveSortingOrder()) << name;
        }
    }
    EXPECT_GE(strips, 4) << "the HUD strips are in the scene";

    // Dragged, the board takes the business pop-up's anchor towards the screen's edge; the pop-up stays inside.
    const auto business = Tappable(TileInfoType::Business);
    ASSERT_TRUE(business);
    Click(business->at);
    WorldPopUp* shown = popups->popUpBusiness.Get();
    ASSERT_TRUE(Run([&] { return Shown(shown); }, "the business pop-up", 5.0));
    // Towards the nearer side, from the other side of the screen.
    const float direction = business->at.x < Screen::Width() * 0.5f ? -1.0f : 1.0f;
    const auto start = FreePoint(direction < 0.0f);
    ASSERT_TRUE(start);
    bool heldInside = false;
    auto watch = [&](int frames, const char* when) {
        for (int i = 0; i < frames; ++i) {
            player.Step(kFrame);
            const glm::vec3 anchor = BoardCameraHub::MainCamera()->WorldToScreenPoint(shown->worldUI->WorldTargetPosition());
            // held against the edge: the pop-up stands off its anchor's screen point
            heldInside = heldInside || std::abs(shown->GetTransform()->GetPosition().x - anchor.x) > 1.0f;
            ASSERT_TRUE(InsideScreen(shown)) << "frame " << i << " " << when;
        }
    };
    for (int drag = 0; drag < 3 && !heldInside; ++drag) {
        glm::vec2 at = *start;
        PushMotion(WindowPoint(at));
        player.Step(kFrame);
        PushButton(SDL_MOUSEBUTTONDOWN, WindowPoint(at));
        player.Step(kFrame);
        for (int i = 0; i < 40; ++i) {
            at.x += direction * Screen::Width() * 0.018f;
            PushMotion(WindowPoint(at));
            ASSERT_NO_FATAL_FAILURE(watch(1, "of the drag"));
        }
        PushButton(SDL_MOUSEBUTTONUP, WindowPoint(at));
        ASSERT_NO_FATAL_FAILURE(watch(60, "after the drag"));
    }
    EXPECT_TRUE(heldInside) << "the drag pushed the pop-up against the screen's edge";
    EXPECT_TRUE(Shown(shown)) << "a drag is no tap: the pop-up stays open";
    EXPECT_TRUE(InsideScreen(shown));

    // The HUD's buttons carry their press notifications.
    std::map<ButtonNotificationType, int> kinds;
    for (auto* notify : Engine::Object::FindObjectsOfType<ButtonPressedNotify>(true)) {
        EXPECT_TRUE(notify->GetGameObject()->GetComponent<Engine::Button>()) << notify->GetGameObject()->GetName();
        ++kinds[notify->notificationType];
    }
    using Kind = ButtonNotificationType;
    for (Kind kind : {Kind::DicePressed, Kind::CurrencyPressed, Kind::MenuPressed, Kind::SettingsPressed, Kind::ProfilePressed,
                      Kind::TaskInfoPressed, Kind::TaskClaimPressed})
        EXPECT_GE(kinds[kind], 1) << ButtonNotificationName(kind);

    // A click on the dice button: the open pop-up closes, the dice are thrown with the focus camera on
    // the dice zone, then on the token.
    auto* rollButton = Engine::Object::FindObjectOfType<DiceUI>(true)->btnDiceRoll.Get();
    ASSERT_TRUE(rollButton);
    const Engine::Rect roll = rollButton->GetGameObject()->GetComponent<Engine::RectTransform>()->GetWorldRect();
    const glm::vec2 onRoll = Landed(roll.center());
    const Engine::RaycastResult top = Engine::EventSystem::current()->Raycast(onRoll);
    ASSERT_TRUE(top.isValid());
    ASSERT_TRUE(top.gameObject == rollButton->GetGameObject() || top.gameObject->GetTransform()->IsChildOf(rollButton->GetTransform()))
        << "the dice button is uncovered, under " << top.gameObject->GetName();
    auto* board = BoardController::Instance();
    auto* cameras = DV::Cameras::CameraController::Instance();
    bool begun = false;
    const Engine::EventToken token = board->OnMoveBegin.Add([&] { begun = true; });
    const size_t requests = server->Requests().size();
    Click(onRoll);
    EXPECT_TRUE(Run([&] { return !shown->IsOpened(); }, "the pop-up's close", 0.5)) << "DicePressed closes the open pop-up";
    ASSERT_TRUE(Run([&] { return begun; }, "the move's presentation", 10.0));
    player.StepFrames(2, kFrame);
    ASSERT_TRUE(cameras->cameraFocus);
    EXPECT_EQ(board->GetTransform(), cameras->cameraFocus->focusTarget.Get()) << "the dice zone is framed for the throw";
    EXPECT_EQ(glm::vec3(0.0f), board->GetTransform()->GetPosition());
    ASSERT_TRUE(Run([&] { return cameras->cameraFocus->focusTarget.Get() != board->GetTransform(); }, "the token's focus", 10.0));
    EXPECT_EQ(DV::Token::TokenController::Instance()->GetTokenPosition(), cameras->cameraFocus->focusTarget.Get());
    board->OnMoveBegin.Remove(token);
    EXPECT_FALSE(shown->IsOpened());
    ASSERT_GT(server->Requests().size(), requests);
    EXPECT_EQ("GET", server->Requests()[requests].method);
    EXPECT_NE(std::string::npos, server->Requests()[requests].path.find("player/next-move"));
}

}  // namespace
