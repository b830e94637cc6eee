/*
 * Finds the buttons of the battle screens and plays the formation by dragging the pointer. The
 * lookups press nothing: each returns a button only while it can take a press, or null, so a
 * caller can ask again and again. PlayFormation is a routine spread over many frames, meant to
 * start once FormationWaiting is true. Two flags outlive it: g_HeldBack, which mutes FightOffered
 * and FightButton until ReleaseHold, and g_FormationMissed, which TakeFormationMiss hands over
 * once.
 */
#include "app/BattleStep.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/SpeechBoxTaps.h"
#include "app/StepInput.h"
#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/routines/Wait.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"

namespace BattleStep {

namespace {

// Set by PlayFormation only when its cancel press reached the button. Without it the same battle
// could be entered and cancelled over and over while no capo can fight.
bool g_HeldBack = false;
// The formation's last press met something over it (a guide's speech box that came up meanwhile).
bool g_FormationMissed = false;

// Takes null as well, so callers can pass a field's Get() straight in; a hidden or
// non-interactable button also comes back as null.
Engine::Button* Usable(Engine::Button* button) {
    return button && button->GetGameObject()->ActiveInHierarchy() && button->GetInteractable() ? button : nullptr;
}

// False while the transition curtain moves or the button protector holds input. A controller that
// is not alive counts as no obstacle.
bool Calm() {
    using DV::ViewController::ButtonProtectorController;
    if (TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress()) return false;
    return !(ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting());
}

BattleFormation* Formation() { return Engine::Object::FindObjectOfType<BattleFormation>(true); }

}  // namespace

// Reading clears the flag, so one missed press leads to one replay of the formation.
bool TakeFormationMiss() { return std::exchange(g_FormationMissed, false); }
bool HeldBack() { return g_HeldBack; }
void ReleaseHold() { g_HeldBack = false; }

// Looser than FightButton: it does not ask for Calm, for the end of the show animation or for a
// usable button, and it looks at the business pop-up only, not at the bank.
bool FightOffered() {
    using namespace DV::ViewController;
    if (g_HeldBack || !BoardPopUpsController::IsAlive()) return false;
    if (TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat()) return false;
    WorldPopUp* frame = BoardPopUpsController::Instance()->popUpBusiness.Get();
    if (!frame || !frame->IsOpened()) return false;
    // The frame can hold another kind of pop-up; the cast then gives null, module stays null and
    // the answer is false.
    auto* business = dynamic_cast<WorldPopupBusiness*>(frame->worldPopUpComponent.Get());
    auto* module = business ? business->notOwnedModule.Get() : nullptr;
    return module && module->m_Root && module->m_Root->ActiveInHierarchy();
}

Engine::Button* FightButton() {
    using namespace DV::ViewController;
    if (g_HeldBack) return nullptr;
    if (!BoardPopUpsController::IsAlive() || !Calm()) return nullptr;
    if (TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat()) return nullptr;
    BoardPopUpsController* popups = BoardPopUpsController::Instance();
    // A frame still playing its show is passed over. Once the business module is active its button
    // decides alone: if that is unusable the result is null and the bank is not looked at.
    if (WorldPopUp* frame = popups->popUpBusiness.Get(); frame && frame->IsOpened() && !frame->IsPlayShow()) {
        auto* business = dynamic_cast<WorldPopupBusiness*>(frame->worldPopUpComponent.Get());
        auto* module = business ? business->notOwnedModule.Get() : nullptr;
        if (module && module->m_Root && module->m_Root->ActiveInHierarchy() && module->actionButton)
            return Usable(module->actionButton->button.Get());
    }
    if (WorldPopUp* frame = popups->popUpBank.Get(); frame && frame->IsOpened() && !frame->IsPlayShow()) {
        auto* bank = dynamic_cast<WorldPopupBank*>(frame->worldPopUpComponent.Get());
        auto* module = bank ? bank->notOwnedModule.Get() : nullptr;
        if (module && module->GetGameObject()->ActiveInHierarchy() && module->btnBattle) return Usable(module->btnBattle->button.Get());
    }
    return nullptr;
}

Engine::Button* ResultsButton() {
    // A press under the input blocker would be swallowed (the raid board holds it a moment after a bank).
    if (!BattleResultsUI::IsAlive() || !Calm()) return nullptr;
    BattleResultsUI* results = BattleResultsUI::Instance();
    // A panel with done set is skipped, so it is not pressed twice; victory is looked at before
    // defeat.
    if (PopUpVictory* victory = results->victoryPanel.Get(); victory && !victory->done && victory->CanBeClosed())
        return Usable(victory->btnVictoryContinue.Get());
    if (PopUpDefeat* defeat = results->defeatPanel.Get(); defeat && !defeat->done && defeat->CanBeClosed())
        return Usable(defeat->btnDefeatContinue.Get());
    return nullptr;
}

bool FormationWaiting() {
    // The checks run from cheap to costly: the scene search in Formation() happens only when a
    // battle is running and the arena is alive.
    if (!TriggerBattle::IsAlive() || !TriggerBattle::Instance()->InCombat() || !CapoArenaSystem::IsAlive()) return false;
    BattleFormation* formation = Formation();
    // A guide's speech box over the formation is read (tapped away) first.
    return formation && formation->isOpen && CapoArenaSystem::Instance()->m_SceneCombatLoaded && Calm() && !SpeechBoxTaps::AnyShown() &&
           (!formation->animationPlayer || formation->animationPlayer->GetProgress01() == 1.0f);
}

Engine::Routine PlayFormation() {
    // The pointers are looked up after this pause, not before it, since the scene can change while
    // the routine sleeps.
    co_await Engine::Wait::Seconds(0.5);
    BattleFormation* formation = Formation();
    Engine::Camera* camera = Engine::Camera::main();
    if (!formation || !camera || !CapoArenaSystem::IsAlive()) co_return;
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    // Ids are copied instead of icons, so the list stays valid across the waits below even if the
    // strip changes.
    std::vector<std::string> capos;
    for (const auto& icon : formation->deployedIcons)
        if (icon && arena->IsCapoAvailable(icon->CapoId)) capos.push_back(icon->CapoId);
    // The strongest first, as a player would pick them.
    auto level = [](const std::string& id) {
        using DV::ServerMediation::GameStateService;
        // With no state, or a capo the state does not know, the level counts as 0 and the capo
        // sorts behind those of higher level.
        const DV::Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
        const auto capo = state ? state->GetCapoState(id) : nullptr;
        return capo ? capo->Level : 0;
    };
    // Stable, so equal levels keep their strip order: levels 2, 5, 2 become 5, 2, 2 with the first
    // 2 still ahead of the other.
    std::stable_sort(capos.begin(), capos.end(), [&](const std::string& a, const std::string& b) { return level(a) > level(b); });
    int placed = 0;
    std::string names;
    for (const std::string& capo : capos) {
        if (!arena->m_SlotsController || !arena->m_Capo2DController) break;
        Slot* free = nullptr;
        // The slots are read again for each capo, because the drag before may have filled one. A
        // drag that did not take leaves its slot empty, and the next capo tries it.
        for (const auto& [cell, slot] : arena->m_SlotsController->CurrentSlots())
            if (slot && slot->capoId.empty()) {
                free = slot.Get();
                break;
            }
        auto* portrait = arena->m_Capo2DController->GetPortrait(capo);
        if (!free || !portrait) break;
        // The strip scrolls: the portrait is brought into view first.
        if (Engine::ScrollRect* strip = formation->caposIconScroll.Get(); strip && formation->deployedIcons.size() > 1) {
            size_t index = 0;
            while (index < formation->deployedIcons.size() &&
                   !(formation->deployedIcons[index] && formation->deployedIcons[index]->CapoId == capo))
                ++index;
            // Maps the icon's place to 0..1: with 5 icons, index 2 gives 2/4 = 0.5 and index 4
            // gives 1. The size check above keeps the divisor from being 0; a capo not found has
            // index 5, and 1.25 is clamped to 1.
            const float at = static_cast<float>(index) / static_cast<float>(formation->deployedIcons.size() - 1);
            strip->SetNormalizedPosition(glm::vec2(std::clamp(at, 0.0f, 1.0f), strip->GetNormalizedPosition().y));
            // The portrait's position is measured only after these frames, so that the scroll can
            // show in it; measured earlier, the drag could start from the old place.
            co_await Engine::Wait::Frames(2);
        }
        const glm::vec2 from = Engine::UITest::ScreenCentre(portrait->GetGameObject());
        // The slot stands in the world while the portrait is on the screen, so the camera projects
        // it to give both drag ends in screen points.
        const glm::vec2 to = glm::vec2(camera->WorldToScreenPoint(free->position));
        co_await FingerDrag(from, to);
        // Counted only if the arena now holds the capo for the player's team; a drag that missed
        // is left out of the log.
        if (arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, capo)) {
            ++placed;
            names += (names.empty() ? "" : ", ") + capo;
        }
    }
    // Looked up again, as the drags took many frames and the formation may have closed or gone
    // meanwhile.
    formation = Formation();
    if (!formation || !formation->isOpen) co_return;
    // The start button's own state decides between start and cancel, not the placed count.
    if (Engine::Button* start = Usable(formation->btnStartBattle.Get())) {
        Engine::Debug::Log("Battle: the automatic player places " + std::to_string(placed) + " capos (" + names + ") and starts the fight");
        g_FormationMissed = !Engine::UITest::Click(start).ReachedTarget();
    } else if (Engine::Button* cancel = Usable(formation->btnCancelBattle.Get())) {
        Engine::Debug::Log("Battle: no capo can fight; the automatic player cancels the battle");
        g_FormationMissed = !Engine::UITest::Click(cancel).ReachedTarget();
        // A covered cancel press does not hold battles back: the battle is still on and the
        // formation has to be played again.
        g_HeldBack = !g_FormationMissed;
    } else {
        Engine::Debug::LogError("Battle: the automatic player can neither start nor cancel the battle");
    }
    if (g_FormationMissed) Engine::Debug::LogWarning("Battle: something covered the formation's button; the automatic player plays the formation again");
}

bool FightableBusinessUnderToken() {
    using DV::ServerMediation::GameStateService;
    const DV::Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state || !state->BusinessesState) return false;
    // Both must match on the same entry: the token's tile and an NPC owner.
    for (const auto& business : *state->BusinessesState)
        if (business && business->TileIndex == state->PlayerAtTile && business->OwnedStatus == DV::Model::OwnedStatus::NPC) return true;
    return false;
}

bool TapBusinessUnderToken() {
    using namespace DV::ViewController;
    using DV::ServerMediation::GameStateService;
    if (!FightableBusinessUnderToken() || !TileInfoController::IsAlive()) return false;
    // Needs no null check: FightableBusinessUnderToken has just returned true, which it does only
    // with a state.
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    for (TileInfoComp* box : Engine::Object::FindObjectsOfType<TileInfoComp>()) {
        if (box->TileIndex != state->PlayerAtTile) continue;
        Engine::Debug::Log("Business: the automatic player taps the business under its token");
        // Raises the controller's hit event directly with the tile's box. True therefore means
        // that the tap was raised, not that a pop-up opened.
        TileInfoController::Instance()->OnColliderHit.Invoke(box);
        return true;
    }
    return false;
}

}  // namespace BattleStep
