#pragma once
// The capos' enumerations (names as the configuration writes them) and the records portraits and
// views hand around. The two role enumerations list the same roles with different ordinals
// (RoleSlotType starts with "any"), so they convert by name only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "src/core/model/Enums.h"

namespace DV::Capos {

enum class RoleSlotType : int32_t { any, strategist, fighter, assassin, spy, troublemaker, healer };
DV_ENUM(RoleSlotType, any, strategist, fighter, assassin, spy, troublemaker, healer)

enum class CapoWeaponType : int32_t { none, fist, pistol, knife, machineGun };
DV_ENUM(CapoWeaponType, none, fist, pistol, knife, machineGun)

// The configuration's rarity positions (none, uncommon, rare, epic, MAX).
using CapoRaritiesIds = Model::CapoRaritiesIds;

enum class CapoRoleType : int32_t { strategist = 0, fighter = 1, assassin = 2, spy = 3, troublemaker = 4, healer = 5 };
DV_ENUM(CapoRoleType, strategist, fighter, assassin, spy, troublemaker, healer)

// Where the capo detail pop-up was opened from.
enum class CapoManagementSource : int32_t { capoCollection = 0, dailyOffer = 1, guardians = 2, localBattle = 3, raidBattle = 4, undefined = 5 };
DV_ENUM(CapoManagementSource, capoCollection, dailyOffer, guardians, localBattle, raidBattle, undefined)

// Exact-case names; a name that is no value reads as the first value (any, none).
RoleSlotType ParseRole(std::string_view name);
CapoWeaponType ParseWeapon(std::string_view name);
std::string RoleName(RoleSlotType role);
std::string WeaponName(CapoWeaponType weapon);
// The value at the configuration's rarity position; outside the enumeration: none.
CapoRaritiesIds RarityAt(int32_t position);
// By name: "any" has no CapoRoleType.
std::optional<CapoRoleType> ToRoleType(RoleSlotType role);
RoleSlotType ToRoleSlot(CapoRoleType role);

// What a portrait shows.
struct CapoIconData {
    std::shared_ptr<Engine::Sprite> spriteCapo;  // the loading picture until the art arrives
    std::shared_ptr<Engine::Sprite> spriteIconWeapon;
    std::shared_ptr<Engine::Sprite> spriteBackground;
    Engine::Color colorRole = Engine::Colors::white;
    std::string capoLevel;
};

// A capo's values for views.
struct CapoValuesData {
    std::string id;
    int32_t level = 1;
    int32_t energy = 0;
    bool dead = false;
    CapoRaritiesIds rarity = CapoRaritiesIds::none;
    RoleSlotType role = RoleSlotType::any;
    CapoWeaponType weapon = CapoWeaponType::none;
};

}  // namespace DV::Capos
