/*
 * Sets one guardian through simulated input: it opens the screen from the menu, lets the arena,
 * the camera and any tip settle, picks a free slot and a free capo, drags one onto the other and
 * presses continue. The choice is made after the waits because it reads the arena's slots and
 * capos and projects a world position through the camera. When there is no such pair, or continue
 * is not reached, the close button is pressed instead. Both ways meet in the final wait for the
 * arena to close.
 */
#include "app/GuardiansStep.h"

#include <algorithm>
#include <string>

#include "app/SpeechBoxTaps.h"
#include "app/StepInput.h"
#include "app/StepWaits.h"
#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/routines/Wait.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/board/cameras/CameraController.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/defense/DefenseController.h"
#include "src/ui/menu/MenuController.h"

namespace {

using DV::ServerMediation::GameStateService;
using DV::ViewController::DefenseController;
using DV::ViewController::MenuCategory;
using DV::ViewController::MenuController;

// The first link of the category with a menuButton decides. Its inner button can still be null, so
// the caller has to check the result.
Engine::Button* MenuButton(MenuCategory category) {
    for (const auto& link : MenuController::Instance()->menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) return link.menuButton->button.Get();
    return nullptr;
}

}  // namespace

Engine::Routine SetGateGuardian(double pause) {
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!state || state->InFTUE || state->InRaidMode || !MenuController::IsAlive() || !DefenseController::IsAlive()) co_return;
    DefenseController* defense = DefenseController::Instance();
    co_await Engine::Wait::Seconds(pause);
    Engine::Button* button = MenuButton(MenuCategory::defense);
    if (!button || !PressReached(button)) {
        Engine::Debug::Log("Guardians: the menu's defense button cannot be pressed; the gate's guardians stay as they are");
        co_return;
    }
    bool met = false;
    // Being open is not enough: the recorded initial positions must equal the arena's capos in
    // number. With 3 capos in the arena and 2 positions recorded, the wait goes on.
    auto open = Engine::Routines::Start(WaitAtMost([defense] { return defense->IsOpen() && defense->initialPositions.size() ==
                                                                      CapoArenaSystem::Instance()->PlayerCaposInArena().size(); },
                                                   10.0, met));
    co_await open;
    if (!met) {
        Engine::Debug::LogWarning("Automatic player: the gate's guardians screen did not open");
        co_return;
    }
    // The guardians camera settles before a point of the arena is aimed at.
    co_await Engine::Wait::Seconds(DV::ViewController::DefenseController::kOpenSettle + 0.5);
    // Without a camera controller the condition holds at once. The outcome of this wait and of the
    // tip's wait is not tested, so the visit goes on after the time limit too.
    auto settled = Engine::Routines::Start(WaitAtMost([] {
        using DV::Cameras::CameraController;
        return !CameraController::IsAlive() || !CameraController::Instance()->camInTransition();
    }, 5.0, met));
    co_await settled;
    // A tip shown over the screen is tapped away first (by the speech box taps).
    auto tipped = Engine::Routines::Start(WaitAtMost([] { return !SpeechBoxTaps::AnyShown(); }, 30.0, met));
    co_await tipped;
    co_await Engine::Wait::Frames(3);
    DV::ViewController::DefenseManagerUI* ui = defense->defenseManagerUI.Get();
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    Slot* free = nullptr;
    if (arena->m_SlotsController)
        for (const auto& [cell, slot] : arena->m_SlotsController->CurrentSlots())
            if (slot && slot->capoId.empty()) {
                // The first slot with an empty capo id is taken, in the order CurrentSlots() gives
                // them.
                free = slot.Get();
                break;
            }
    std::string capo;
    if (free && arena->m_Capo2DController) {
        for (const auto& held : ui->deployedIcons) {
            if (!held) continue;
            const std::string& id = held->CapoId;
            // The first capo in the order of deployedIcons wins, provided it is not in the arena,
            // is not listed in allGuardiansInDefense and has a portrait, which the drag needs as
            // its starting point.
            const bool placed = std::any_of(arena->PlayerCaposInArena().begin(), arena->PlayerCaposInArena().end(),
                                            [&](const auto& entry) { return entry.first == id; });
            const bool busy = std::find(defense->allGuardiansInDefense.begin(), defense->allGuardiansInDefense.end(), id) !=
                              defense->allGuardiansInDefense.end();
            if (!placed && !busy && arena->m_Capo2DController->GetPortrait(id)) {
                capo = id;
                break;
            }
        }
    }
    Engine::Camera* camera = Engine::Camera::main();
    // A capo is only ever chosen when a free slot and m_Capo2DController exist, so a non-empty id
    // lets the drag branch use both without asking again.
    if (!free || capo.empty() || !camera) {
        Engine::Debug::Log("Guardians: the gate has no free slot or no free capo; the automatic player closes the screen");
        PressReached(ui->btnClose.Get());
    } else {
        // Both ends of the drag are screen points: the centre of the portrait, and the slot's
        // world position projected by the main camera, of which x and y are kept.
        const glm::vec2 from = Engine::UITest::ScreenCentre(arena->m_Capo2DController->GetPortrait(capo)->GetGameObject());
        const glm::vec2 to = glm::vec2(camera->WorldToScreenPoint(free->position));
        co_await FingerDrag(from, to);
        co_await Engine::Wait::Frames(2);
        // The continue button doubles as the test of the drag: if the press does not reach it, the
        // capo is taken as not placed and the screen is closed.
        if (!PressReached(ui->btnContinue.Get())) {
            Engine::Debug::LogWarning("Automatic player: " + capo + " did not reach the gate's slot (" + std::to_string(arena->PlayerCaposInArena().size()) +
                                      " in the arena); the screen is closed");
            PressReached(ui->btnClose.Get());
        } else {
            Engine::Debug::Log("Guardians: the automatic player sets " + capo + " at the gate and applies");
        }
    }
    // Both branches join here, since applying and closing should each clear isOpenArena; after 30
    // seconds without that only a warning is logged.
    auto closed = Engine::Routines::Start(WaitAtMost([defense] { return !defense->isOpenArena; }, 30.0, met));
    co_await closed;
    if (!met) Engine::Debug::LogWarning("Automatic player: the guardians screen did not close");
}
