/*
 * Converts capo roles, weapons and rarities between names, ordinals and enumeration values, with a
 * fallback instead of an error for input that matches nothing.
 */
#include "src/battle/capos/CapoTypes.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

namespace DV::Capos {

namespace {
template <class E>
E Parse(std::string_view name, E fallback) {
    E value{};
    // A string_view need not end in a null character, which c_str() guarantees.
    const std::string text(name);
    if (!boost::describe::enum_from_string(text.c_str(), value)) return fallback;
    return value;
}
}  // namespace

RoleSlotType ParseRole(std::string_view name) { return Parse(name, RoleSlotType::any); }
CapoWeaponType ParseWeapon(std::string_view name) { return Parse(name, CapoWeaponType::none); }
std::string RoleName(RoleSlotType role) { return boost::describe::enum_to_string(role, "any"); }
std::string WeaponName(CapoWeaponType weapon) { return boost::describe::enum_to_string(weapon, "none"); }

CapoRaritiesIds RarityAt(int32_t position) {
    // MAX itself passes, so a caller can receive it; -1 gives none.
    if (position < 0 || position > static_cast<int32_t>(CapoRaritiesIds::MAX)) return CapoRaritiesIds::none;
    return static_cast<CapoRaritiesIds>(position);
}

std::optional<CapoRoleType> ToRoleType(RoleSlotType role) {
    CapoRoleType value{};
    // Going through the name matters: healer is 6 as a slot but 5 as a role, and "any" finds no
    // match.
    if (!boost::describe::enum_from_string(RoleName(role).c_str(), value)) return std::nullopt;
    return value;
}

RoleSlotType ToRoleSlot(CapoRoleType role) {
    return ParseRole(boost::describe::enum_to_string(role, "any"));
}

}  // namespace DV::Capos
