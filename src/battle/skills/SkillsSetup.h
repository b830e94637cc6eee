#pragma once
// The skill presentation of a battle screen, as the client sets it up: the components its templates
// name, and a manager joined to the arena's figures, the configured skills, the audio and the skills'
// authored look, with its pools warmed for the turns.

#include <memory>

#include "platform/core/Transform.h"
#include "src/battle/capos/CapoSkillsProvider.h"
#include "src/battle/skills/SkillSeams.h"
#include "src/battle/skills/SkillViewManager.h"

namespace DV::BattleSkills {

// SkillView, SkillIcon, ProjectileComponent and SkillParticleComp for the content loader (once).
void RegisterSkillsContent();

// Views and copies of each effect and projectile template made when the manager is created.
constexpr int kWarmViews = 8;
constexpr int kWarmPerTemplate = 6;

// A manager applying effects to `battle`; the icons follow the arena through the camera on
// `cameraTransform` (none: the main camera). `skills` null: the scene's CapoSkillsProvider. The
// figures are the arena's (CapoArenaSystem), the skills' configuration the configuration service's.
std::unique_ptr<SkillViewManager> CreateSkillViewManager(ISkillEffectTarget& battle, Engine::Transform* cameraTransform,
                                                         Capos::CapoSkillsProvider* skills = nullptr);

}  // namespace DV::BattleSkills
