/*
 * Builds the visual record and the value record of a capo from its configuration, the player's
 * game state and the authored sprite and colour maps. Portrait art comes from CapoFetchController:
 * if it is already loaded it is in the returned record, otherwise the record holds a loading
 * picture and the caller's callback gets the art later. Lookups that find nothing give a null
 * sprite or white, not an error.
 */
#include "src/battle/capos/CapoIconProvider.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::Capos {

namespace {
// Returns a copy, or a default value (a null sprite) for a missing key; the map is never added to.
template <class Map>
auto Find(const Map& map, const std::string& key) -> typename Map::mapped_type {
    auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

// Null without a game state or when it has no such capo. The raw pointer keeps nothing alive, so
// callers read it at once.
Model::CapoState* OwnedState(const std::string& capoId) {
    auto* state = ServerMediation::GameStateService::Instance()->GameState();
    return state ? state->GetCapoState(capoId).get() : nullptr;
}
}  // namespace

// Pads to two digits: 7 gives "07", 12 gives "12", 100 stays "100".
std::string LevelToSTR(int32_t level) { return fmt::format("{:02d}", level); }

CapoIconData CapoIconProvider::GetCapoVisuals(const std::string& capoId, SpriteDelivery art) {
    Engine::Debug::Log("[PROVIDER] -> GetCapoVisuals " + capoId);
    // Returns before any art request, so the callback is never called for "none".
    if (capoId == "none") return GetCapoLockedVisuals();
    CapoIconData data;
    data.spriteCapo = LoadingSprite();
    auto config = ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(capoId);
    const std::string weapon = config ? config->Weapon.value_or("") : "";
    const std::string role = config ? config->Role.value_or("") : "";
    data.spriteIconWeapon = GetSpriteWeapon(weapon);
    data.spriteBackground = GetSpriteBackground(ParseRole(role));
    data.colorRole = GetLightColorRole(role);
    const Model::CapoState* owned = OwnedState(capoId);
    // A capo the player does not own shows a plain "1", without padding.
    data.capoLevel = owned ? LevelToSTR(owned->Level) : "1";
    // The art may come at once, inside this call: the record returned then already holds it.
    auto delivered = std::make_shared<std::shared_ptr<Engine::Sprite>>();
    // The callback may run after this method has returned, so it shares ownership of the slot. A
    // late delivery reaches the caller only through art, which may also receive a null sprite.
    CapoFetchController::Instance()->GetUICapoData(capoId, [delivered, art](const Data::UICapoData& ui) {
        std::shared_ptr<Engine::Sprite> icon = ui.keyshot_icon.Get();
        *delivered = icon;
        if (art) art(icon);
    });
    // A null icon leaves the loading picture in place.
    if (*delivered) data.spriteCapo = *delivered;
    return data;
}

// Background and role colour keep their defaults; the locked fill sets its own colour.
CapoIconData CapoIconProvider::GetCapoLockedVisuals() const {
    CapoIconData data;
    data.spriteCapo = capoLocked;
    data.spriteIconWeapon = iconLocked;
    return data;
}

// Configuration and owned state are read independently, so either can be absent and its fields
// keep their defaults.
CapoValuesData CapoIconProvider::GetCapoData(const std::string& capoId) const {
    CapoValuesData values;
    values.id = capoId;
    if (auto config = ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(capoId)) {
        values.weapon = ParseWeapon(config->Weapon.value_or(""));
        values.role = ParseRole(config->Role.value_or(""));
        values.rarity = RarityAt(config->Rarity);
    }
    if (const Model::CapoState* owned = OwnedState(capoId)) {
        values.level = owned->Level;
        values.energy = owned->Energy;
    }
    return values;
}

std::shared_ptr<Engine::Sprite> CapoIconProvider::GetSpriteWeapon(CapoWeaponType weapon) const {
    return Find(typeWeapons, WeaponName(weapon));
}

std::shared_ptr<Engine::Sprite> CapoIconProvider::GetSpriteBackground(RoleSlotType role) const {
    return Find(rarityBackground, RoleName(role));
}

Engine::Color CapoIconProvider::GetLightColorRole(RoleSlotType role) const {
    auto found = roleLightColor.find(RoleName(role));
    // White is given explicitly for a role without an entry, not a default-constructed colour.
    return found == roleLightColor.end() ? Engine::Colors::white : found->second;
}

std::shared_ptr<Engine::Sprite> CapoIconProvider::LoadingSprite() const {
    auto* fetch = CapoFetchController::Instance();
    // Created once, only when none was authored, and kept on the fetch controller so all icons
    // share it.
    if (!fetch->dummySpriteLoading) fetch->dummySpriteLoading = Engine::Sprite::CreateSized("dummySpriteLoading", 96.0f, 96.0f);
    return fetch->dummySpriteLoading;
}

}  // namespace DV::Capos
