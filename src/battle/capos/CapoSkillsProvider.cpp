/*
 * Looks up skill and projectile looks by scanning the authored container in order, falling back to
 * its default entry when nothing matches.
 */
#include "src/battle/capos/CapoSkillsProvider.h"

namespace DV::Capos {

const SkillData& SkillsContainer::GetSkillData(const std::string& skillId) const {
    for (const auto& skill : skills)
        if (skill.skillId == skillId) return skill;
    return defaultSkillData;
}

const ProjectileData& SkillsContainer::GetProjectileData(ProjectileType type) const {
    for (const auto& projectile : projectiles)
        if (projectile.type == type) return projectile;
    return defaultProjectileData;
}

const SkillsContainer& CapoSkillsProvider::Container() {
    // The empty container is stored rather than returned as a temporary, since callers receive
    // references into it; replacing skillsContainer later can leave those references dangling.
    if (!skillsContainer) skillsContainer = std::make_shared<SkillsContainer>();
    return *skillsContainer;
}

const SkillData& CapoSkillsProvider::GetSkillData(const std::string& skillId) { return Container().GetSkillData(skillId); }

const ProjectileData& CapoSkillsProvider::GetProjectileData(ProjectileType type) { return Container().GetProjectileData(type); }

Engine::GameObject* CapoSkillsProvider::SkillViewPrefab() { return Container().skillViewPrefab.Get(); }

}  // namespace DV::Capos
