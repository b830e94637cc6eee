#pragma once
// The skills' authored look: per skill its icon, projectile kind and effect particles; the
// projectile templates; the skill view template. The capo detail pop-up, the new-capo window and
// the battle's skill presentation read it through CapoSkillsProvider.
//
// A scene singleton; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/ContentRef.h"

namespace DV::Capos {

enum class ProjectileType : int32_t { none = 0, bullet = 1 };
DV_ENUM(ProjectileType, none, bullet)

struct SkillData {
    std::string skillId;
    ProjectileType projectileType = ProjectileType::none;
    Data::AssetRef<Engine::Sprite> icon;
    Data::TemplateRef effectVFXPrefab;

    std::string keyName() const { return skillId; }
    std::string keyShortDesc() const { return skillId + "_SD"; }
    std::string keyLongDesc() const { return skillId + "_LD"; }
};
DV_RECORD(SkillData, skillId, projectileType, icon, effectVFXPrefab)

struct ProjectileData {
    ProjectileType type = ProjectileType::none;
    Data::TemplateRef prefab;
};
DV_RECORD(ProjectileData, type, prefab)

struct SkillsContainer {
    std::vector<SkillData> skills;
    std::vector<ProjectileData> projectiles;
    SkillData defaultSkillData;
    ProjectileData defaultProjectileData;
    Data::TemplateRef skillViewPrefab;

    // The first entry of that id, else the default entry.
    const SkillData& GetSkillData(const std::string& skillId) const;
    const ProjectileData& GetProjectileData(ProjectileType type) const;
};
DV_RECORD(SkillsContainer, skills, projectiles, defaultSkillData, defaultProjectileData, skillViewPrefab)

class CapoSkillsProvider : public SingletonAsComponent<CapoSkillsProvider> {
public:
    // --- Authored ---
    std::shared_ptr<SkillsContainer> skillsContainer;

    // Without an authored container: an empty one (every skill reads the blank default).
    const SkillData& GetSkillData(const std::string& skillId);
    const ProjectileData& GetProjectileData(ProjectileType type);
    Engine::GameObject* SkillViewPrefab();

private:
    const SkillsContainer& Container();
};
DV_RECORD(CapoSkillsProvider, skillsContainer)

}  // namespace DV::Capos
