/*
 * Loads the formation screen and the combatant HUD and joins them to an arena that must already be
 * alive. RegisterFormationContent has to run before BringUpFormation, which loads templates naming
 * those components and does not register them itself. No reference is kept here: each call looks
 * the parts up again, so a repeated call loads only what is missing and joins the parts anew.
 */
#include "src/battle/wiring/FormationWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/hud/BattleAnimations.h"
#include "src/battle/hud/BattleUI.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/hud/HPDeltas.h"
#include "src/battle/results/BattleModifier.h"
#include "src/board/wiring/GameplayViewsHooks.h"

namespace DV::BattleWiring {

namespace {
constexpr const char* kFormationScreen = "battle/BattleFormation";
constexpr const char* kCombatantHud = "battle/CombatantHUD";
}  // namespace

void RegisterFormationContent() {
    using Engine::ComponentRegistry;
    // The names are registered together, so this one stands for the whole set.
    if (ComponentRegistry::IsRegistered("BattleFormation")) return;
    ComponentRegistry::Register<BattleFormation>("BattleFormation");
    ComponentRegistry::Register<CombatantUI>("CombatantUI");
    ComponentRegistry::Register<CombatantUIManager>("CombatantUIManager");
    ComponentRegistry::Register<HPDeltaInstance>("HPDeltaInstance");
    ComponentRegistry::Register<HPDeltas>("HPDeltas");
    ComponentRegistry::Register<BattleModifier>("BattleModifier");
    ComponentRegistry::Register<BattleUI>("BattleUI");
    ComponentRegistry::Register<BattleAnimations>("BattleAnimations");
}

bool BringUpFormation() {
    using Engine::Object;
    // Tested before anything is loaded, so a missing arena leaves no screen or HUD behind.
    if (!CapoArenaSystem::IsAlive()) {
        Engine::Debug::LogError("[FORMATION] no arena: the formation screen is not brought up");
        return false;
    }
    DV::BoardWiring::BringUpTemplate(CombatantUIManager::IsAlive(), kCombatantHud, "combatant HUD");
    DV::BoardWiring::BringUpTemplate(Object::FindObjectOfType<BattleFormation>(true) != nullptr, kFormationScreen, "formation screen");
    BattleFormation* formation = Object::FindObjectOfType<BattleFormation>(true);
    Capo2dController* bar = Object::FindObjectOfType<Capo2dController>(true);
    // The parts themselves are tested, not the results of the loading calls, so parts left from an
    // earlier call count as well.
    if (!formation || !bar || !CombatantUIManager::IsAlive()) {
        Engine::Debug::LogError("[FORMATION] the formation screen or the combatant HUD is missing from the content");
        return false;
    }
    // The tutorial's modifier, from the formation's content, stored.
    if (Object::FindObjectOfType<BattleModifier>(true)) BattleModifier::Instance();
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    formation->JoinArena(arena);
    arena->m_Capo2DController = bar;
    arena->m_CombatantStats = CombatantUIManager::Instance();
    // Comes after the bar and the stat panels are set, so the arena connects its drag parts with
    // both in place.
    arena->ConnectDragParts();
    // Off over the board until a formation opens it.
    if (Engine::Transform* canvas = formation->GetTransform()->GetParent(); canvas && !formation->isOpen)
        canvas->GetGameObject()->SetActive(false);
    return true;
}

}  // namespace DV::BattleWiring
