/*
 * Joins the skill views to the battle around them. The component names are registered first, then
 * the manager is built from a set of neighbours: some are settled at creation, the others are
 * small lambdas that look their singleton up at each call. Last, the pools are warmed, and the
 * caller owns the manager it gets.
 */
#include "src/battle/skills/SkillsSetup.h"

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/skills/ProjectileComponent.h"
#include "src/battle/skills/SkillIcon.h"
#include "src/battle/skills/SkillParticleComp.h"
#include "src/battle/skills/SkillView.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::BattleSkills {

void RegisterSkillsContent() {
    using Engine::ComponentRegistry;
    DV::UI::RegisterCanvasContent();
    DV::UI::RegisterAnimationContent();
    // The four names are registered together, so finding the first one shows that an earlier call
    // did it all.
    if (ComponentRegistry::IsRegistered("SkillView")) return;
    ComponentRegistry::Register<SkillView>("SkillView");
    ComponentRegistry::Register<SkillIcon>("SkillIcon");
    ComponentRegistry::Register<ProjectileComponent>("ProjectileComponent");
    ComponentRegistry::Register<SkillParticleComp>("SkillParticleComp");
}

std::unique_ptr<SkillViewManager> CreateSkillViewManager(ISkillEffectTarget& battle, Engine::Transform* cameraTransform,
                                                         Capos::CapoSkillsProvider* skills) {
    RegisterSkillsContent();
    SkillViewManager::Neighbours neighbours;
    neighbours.battle = &battle;
    neighbours.skills = skills ? skills : Capos::CapoSkillsProvider::Instance();
    // A given transform without a Camera component is not replaced by the main camera; the
    // fallback is for a null transform.
    neighbours.camera = cameraTransform ? cameraTransform->GetGameObject()->GetComponent<Engine::Camera>() : Engine::Camera::main();
    neighbours.figures = [](int side, std::string_view capoId) -> Capo3d* {
        // Tested at each call, because the manager may outlive the arena.
        return CapoArenaSystem::IsAlive() ? CapoArenaSystem::Instance()->GetCapo3d(side, capoId) : nullptr;
    };
    neighbours.skillConfigs = [](std::string_view skillId) -> Model::Ref<Model::SkillConfig> {
        if (!ServerMediation::ConfigMediationService::IsAlive()) return nullptr;
        return ServerMediation::ConfigMediationService::Instance()->GetSkillConfig(skillId);
    };
    neighbours.playSfx = [](QRV::Audio::P_SfxID id) {
        // Without an audio manager the sound is dropped and the skill goes on.
        if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id, 1.0f);
    };
    auto manager = std::make_unique<SkillViewManager>(std::move(neighbours));
    manager->WarmPools(kWarmViews, kWarmPerTemplate);
    return manager;
}

}  // namespace DV::BattleSkills
