/*
 * Builds the objects and data that battle tests need directly in code, so no content files are
 * read here. FigureController turns the clip table into an animator controller, FigureTemplate
 * hangs that controller on a figure's object tree, and FetchOnDemand makes one such template for
 * each id it is asked to provide. SlotTemplate and TwoSlotLayout stand apart from that chain and
 * supply the slots and where they sit. Templates are handed out as raw pointers, and nothing here
 * destroys them.
 */
#pragma once
// Small arena fixtures built in code: a slot template, a figure template whose animator has the
// figure's parameters with fixed clip lengths, a two-slot layout and a figure source that fetches on
// demand.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "src/battle/figures/BattleCapoPrefabs.h"
#include "src/battle/figures/Capo3d.h"
#include "src/battle/slots/ArenaLayout.h"
#include "src/battle/slots/Slot.h"

namespace BattleFixtures {

// Clip lengths of the fixture animator, by parameter.
inline const std::map<std::string, float>& ClipLengths() {
    // Built on the first call and shared afterwards. A std::map iterates by key, so
    // FigureController adds parameters, states and transitions in name order, starting with
    // BasicAttack, not in the order written here.
    static const std::map<std::string, float> lengths{
        {"Reset", 1.0f},       {"BasicAttack", 0.8f}, {"Stuned", 1.2f},       {"Faint", 1.5f},
        {"Finch", 0.5f},       {"Revive", 1.1f},      {"Debuff", 0.9f},       {"SelfBuffATK", 0.7f},
        {"SelfBuffHP", 0.75f}, {"GiveBuffHP", 0.6f},  {"HealAlly", 1.3f},     {"SkillATKAll", 1.4f},
        {"Skill_Shield", 1.6f}, {"Skill_ShieldAll", 1.7f}, {"Skill_Revive", 1.8f}, {"Skill_Stun", 1.9f}};
    return lengths;
}

// Every parameter has a state of its name: triggers play once and go back to idle; the two bools
// loop while set.
inline std::shared_ptr<Engine::AnimatorController> FigureController() {
    Engine::AnimatorControllerData data;
    data.name = "FixtureCapo3d";
    data.states.push_back({"Idle", "", 1.0f, 1.0f, true, ""});
    data.defaultState = "Idle";
    for (const auto& [name, length] : ClipLengths()) {
        // These two stay set until the caller clears them; the other names are triggers. The same
        // flag also decides whether the state loops and how it is left.
        const bool isBool = name == "BasicAttack" || name == "Stuned";
        Engine::AnimatorParameterData parameter;
        parameter.name = name;
        parameter.type = isBool ? Engine::AnimatorControllerParameterType::Bool : Engine::AnimatorControllerParameterType::Trigger;
        data.parameters.push_back(parameter);
        // Reset gets a parameter and a transition to Idle but no state of its own, so its length
        // of 1.0 never reaches the controller data.
        if (name == "Reset") {
            data.transitions.push_back({"", "Idle", {{Engine::AnimatorConditionMode::If, name, 0.0f}}, false, 1.0f, true});
            continue;
        }
        data.states.push_back({name, "", length, 1.0f, isBool, ""});
        data.transitions.push_back({"", name, {{Engine::AnimatorConditionMode::If, name, 0.0f}}, false, 1.0f, false});
        if (isBool) {
            // A bool state is left only when its parameter is cleared: BasicAttack repeats its 0.8
            // clip for as long as the bool is set.
            data.transitions.push_back({name, "Idle", {{Engine::AnimatorConditionMode::IfNot, name, 0.0f}}, false, 1.0f, false});
        } else {
            // A trigger state has no condition for leaving; it goes back to Idle at the end of its
            // clip, so Faint lasts 1.5 and HealAlly 1.3.
            data.transitions.push_back({name, "Idle", {}, true, 1.0f, false});
        }
    }
    return Engine::AnimatorController::Create(data);
}

inline Engine::GameObject* SlotTemplate() {
    Engine::GameObject* root = Engine::GameObject::CreateTemplate("P_Slot");
    Slot* slot = root->AddComponent<Slot>();
    auto layer = [&](const char* name) {
        Engine::GameObject* child = Engine::GameObject::Create(name, root->GetTransform());
        return child->AddComponent<Engine::SpriteRenderer>();
    };
    slot->slotLayers.fill = layer("Fill");
    slot->slotLayers.border = layer("Border");
    slot->slotLayers.thinOutline = layer("Outline");
    Engine::GameObject* pointer = Engine::GameObject::Create("Pointer", root->GetTransform());
    pointer->GetTransform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    slot->pointerReference = pointer->GetTransform();
    // One transform serves as both the pointer reference and the UI pivot, so moving either moves
    // the other; it sits 0.5 above the slot's root.
    slot->pivotUI = pointer->GetTransform();
    return root;
}

// The tree is root, then Scaler, then Body with the animator, with Weapon below Body. Particles
// and the two stat pivots hang from the root instead, so a scale set on internalScaler changes the
// body, the weapon and the defeat mesh but leaves them alone.
inline Engine::GameObject* FigureTemplate(const std::string& name, bool female = false) {
    Engine::GameObject* root = Engine::GameObject::CreateTemplate(name);
    Capo3d* figure = root->AddComponent<Capo3d>();
    figure->isFemale = female;
    Engine::GameObject* scaler = Engine::GameObject::Create("Scaler", root->GetTransform());
    figure->internalScaler = scaler->GetTransform();
    Engine::GameObject* body = Engine::GameObject::Create("Body", scaler->GetTransform());
    Engine::Animator* animator = body->AddComponent<Engine::Animator>();
    animator->controller = FigureController();
    figure->animator = animator;
    figure->weaponMesh = Engine::GameObject::Create("Weapon", body->GetTransform())->GetTransform();
    Engine::GameObject* defeat = Engine::GameObject::Create("Defeat", scaler->GetTransform());
    // The defeat mesh starts inactive, so a new figure does not show it beside its body until
    // something switches it on.
    defeat->SetActive(false);
    figure->meshDefeat = defeat->GetTransform();
    figure->goCollider = root->AddComponent<Engine::BoxCollider>();
    auto particles = [&](const char* child) {
        auto* system = Engine::GameObject::Create(child, root->GetTransform())->AddComponent<Engine::ParticleSystem>();
        system->main.playOnAwake = false;
        return system;
    };
    figure->particlesShootFlash = particles("Flash");
    figure->particlesOnGetDamageBullet = particles("Impacts");
    figure->particlesOnBuffUp = particles("Boost");
    // This is a second child called Defeat, under the root, while the defeat mesh of that name is
    // under Scaler; the name alone does not tell them apart.
    figure->particlesCapoDefeat = particles("Defeat");
    figure->pivotStatsEnemy = Engine::GameObject::Create("StatsEnemy", root->GetTransform())->GetTransform();
    figure->pivotStatsLocal = Engine::GameObject::Create("StatsLocal", root->GetTransform())->GetTransform();
    return root;
}

// Figures are "fetched" once their id is in `fetched`.
class FetchOnDemand : public IBattleCapoPrefabs {
public:
    std::set<std::string> fetched;
    std::map<std::string, Engine::GameObject*> templates;

    Engine::GameObject* Template(const std::string& id) {
        // operator[] adds a null entry for a new id, and the reference lets the next line fill
        // that entry in place. Later calls return the same pointer, so a test can compare
        // templates by address, even for an id that is not yet in the fetched set.
        auto& made = templates[id];
        if (!made) made = FigureTemplate("Figure_" + id);
        return made;
    }
    Engine::GameObject* GetFetchedCapoPrefab(std::string_view capoId) override {
        // The set is keyed by std::string and its default comparison takes no string_view, hence
        // the copy. An id outside the set yields null and no template is built for it.
        const std::string id(capoId);
        return fetched.count(id) ? Template(id) : nullptr;
    }
};

inline DV::Data::SlotPivotData Pivot(int x, int y, glm::vec3 position, float yaw = 0.0f) {
    DV::Data::SlotPivotData pivot;
    pivot.coords = {x, y};
    pivot.posRot.position = position;
    pivot.posRot.rotation = {0.0f, yaw, 0.0f};
    return pivot;
}

// Two attack cells side by side and two defense cells facing them.
inline ArenaLayout TwoSlotLayout(CombatScenes scene) {
    ArenaLayout layout;
    layout.combatScene = scene;
    layout.ambientColor = {0.3f, 0.1f, 0.1f, 1.0f};
    layout.lightSetup.lightDirection = {0.2f, -0.9f, 0.4f};
    layout.lightSetup.directionalLightColor = {1.0f, 0.8f, 0.6f, 1.0f};
    // Team A stands at z -2 with yaw 0 and team B at z 2 turned by 180, which makes them face each
    // other. Both teams number their cells from (0, 0), so coordinates name a cell only together
    // with its team.
    layout.slotPivotsTeamA = {Pivot(0, 0, {-1.0f, 0.0f, -2.0f}), Pivot(1, 0, {1.0f, 0.0f, -2.0f})};
    layout.slotPivotsTeamB = {Pivot(0, 0, {-1.0f, 0.0f, 2.0f}, 180.0f), Pivot(1, 0, {1.0f, 0.0f, 2.0f}, 180.0f)};
    return layout;
}

}  // namespace BattleFixtures
