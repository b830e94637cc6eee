// The battle as it is drawn in the whole client's hidden window on software OpenGL, through its own
// set-up against the stand-in server on loopback: the automatic player fights the business under its
// token; while the formation is up the formation camera frames the arena (every slot on screen, the
// stat displays apart) and the board's HUD (dice panel, menu bar, currencies, tasks) is off; after the
// battle the board camera and the HUD are back. DV_BATTLE_SCREENSHOT names a PNG of the formation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Screen.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/results/BattleModifier.h"
#include "src/battle/system/BattleSystem.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/cameras/CameraController.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/support/WindowClient.h"

namespace {

using DV::Cameras::CameraController;
using DV::ViewController::CanvasComp;
using Engine::Screen;

constexpr double kFrame = 1.0 / 30.0;

bool HiddenInBattle(const CanvasComp* comp) {
    const auto& hidden = comp->hiddenInContexts;
    return std::find(hidden.begin(), hidden.end(), GameContext::battle) != hidden.end();
}

class BattleLookWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        frame = kFrame;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(270, 480));
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-battlelook", [](DevServer::ServerOptions& options) {
            options.gameStateFile = std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate_battle_ready.json";
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient(OptionsForServer(), /*headless=*/true));
        AttachWindow();
        AutomaticPlayer::Options options{.moves = 1, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5};
        options.fightBattles = true;
        automatic = ClientSetup::StartGame(options);
        ASSERT_TRUE(automatic);
    }

    // The board's HUD canvases that a battle turns off.
    static std::vector<CanvasComp*> BoardHud() {
        std::vector<CanvasComp*> hud;
        for (CanvasComp* comp : Engine::Object::FindObjectsOfType<CanvasComp>(true))
            if (HiddenInBattle(comp)) hud.push_back(comp);
        return hud;
    }

    AutomaticPlayer* automatic = nullptr;
};

TEST_F(BattleLookWindow, TheFormationCameraFramesTheArenaWithTheBoardHudOffAndTheBoardComesBackAfter) {
    ASSERT_TRUE(Run([] { return TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat(); }, "the battle's start", 180.0));
    // As the board showed it before the battle's curtain covered it.
    const std::vector<CanvasComp*> hud = BoardHud();
    ASSERT_GE(hud.size(), 5u) << "dice panel, menu bar, currencies, tasks and world pop-ups at least";
    std::vector<bool> before;
    for (CanvasComp* comp : hud) before.push_back(comp->GetGameObject()->ActiveSelf());
    BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
    ASSERT_TRUE(formation);
    ASSERT_TRUE(Run([&] { return formation->isOpen && !TransitionController::Instance()->CurtainInProgress(); }, "the formation", 120.0));
    ASSERT_TRUE(BattleModifier::IsAlive()) << "the tutorial's modifier comes with the formation screen";
    EXPECT_EQ(formation, BattleModifier::Instance()->m_Formation.Get());
    CameraController* hub = CameraController::Instance();
    ASSERT_TRUE(hub->vCamBattleFormation && hub->vCamBattleExecution) << "the set-up hands the battle cameras to the hub";
    EXPECT_EQ(hub->vCamBattleFormation->GetComponent<Engine::VirtualCamera>(), Engine::VirtualCamera::Live());
    EXPECT_FALSE(hub->cameraBoard->GetGameObject()->ActiveSelf());

    // The board's HUD is off; the battle's context says so.
    for (CanvasComp* comp : hud) EXPECT_FALSE(comp->GetGameObject()->ActiveInHierarchy()) << comp->GetGameObject()->GetName();

    // Every attack slot is on screen, well apart from its neighbours.
    player.StepFrames(10, frame);
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_TRUE(camera);
    const auto& slots = CapoArenaSystem::Instance()->m_SlotsController->CurrentSlots();
    ASSERT_FALSE(slots.empty());
    std::vector<glm::vec2> points;
    for (const auto& [cell, slot] : slots) {
        const glm::vec3 at = camera->WorldToScreenPoint(slot->position);
        EXPECT_GT(at.z, 0.0f);
        EXPECT_TRUE(at.x > 0.0f && at.x < Screen::Width() && at.y > 0.0f && at.y < Screen::Height()) << at.x << ", " << at.y;
        points.emplace_back(at.x, at.y);
    }
    float closest = 1e9f;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j) closest = std::min(closest, glm::distance(points[i], points[j]));
    EXPECT_GT(closest, Screen::Width() * 0.2f) << "the slots (and the stat displays over them) stand apart";
    if (const char* path = std::getenv("DV_BATTLE_SCREENSHOT"); path && *path) {
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }

    // The battle is fought; the board camera and its HUD come back.
    ASSERT_TRUE(Run([] { return !TriggerBattle::Instance()->InCombat() && !BattleSystem::Instance()->Running() &&
                                !TransitionController::Instance()->CurtainInProgress(); },
                    "the return to the board", 240.0));
    EXPECT_TRUE(hub->cameraBoard->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(hub->vCamBattleFormation->ActiveSelf());
    EXPECT_FALSE(hub->vCamBattleExecution->ActiveSelf());
    for (size_t i = 0; i < hud.size(); ++i) EXPECT_EQ(before[i], hud[i]->GetGameObject()->ActiveSelf()) << hud[i]->GetGameObject()->GetName();
}

}  // namespace
