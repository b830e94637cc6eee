#pragma once
// Builds a capo's look for its portraits from its configuration and state, with authored sprite and
// colour tables keyed by the enumerations' names, and asks the fetcher for the art. Also the
// picture of a social face that is not available (`fbImageNoLoaded`).
//
// A scene singleton; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "src/battle/capos/CapoTypes.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Capos {

// "#00": at least two digits.
std::string LevelToSTR(int32_t level);

class CapoIconProvider : public SingletonAsComponent<CapoIconProvider> {
public:
    using SpriteDelivery = std::function<void(std::shared_ptr<Engine::Sprite>)>;

    // --- Authored ---
    std::shared_ptr<Engine::Sprite> capoLocked, iconLocked, fbImageNoLoaded;
    std::map<std::string, std::shared_ptr<Engine::Sprite>> typeWeapons;       // by CapoWeaponType name
    std::map<std::string, Engine::Color> roleLightColor;                      // by RoleSlotType name
    std::map<std::string, std::shared_ptr<Engine::Sprite>> rarityBackground;  // by RoleSlotType name

    // The look now; `art` gets the portrait art when it is delivered (possibly before this returns).
    CapoIconData GetCapoVisuals(const std::string& capoId, SpriteDelivery art);
    CapoIconData GetCapoLockedVisuals() const;
    // Configuration values and, when owned, the state's level and energy (else level 1, energy 0).
    CapoValuesData GetCapoData(const std::string& capoId) const;

    std::shared_ptr<Engine::Sprite> GetSpriteWeapon(CapoWeaponType weapon) const;
    std::shared_ptr<Engine::Sprite> GetSpriteWeapon(const std::string& weapon) const { return GetSpriteWeapon(ParseWeapon(weapon)); }
    std::shared_ptr<Engine::Sprite> GetSpriteBackground(RoleSlotType role) const;
    Engine::Color GetLightColorRole(RoleSlotType role) const;
    Engine::Color GetLightColorRole(const std::string& role) const { return GetLightColorRole(ParseRole(role)); }
    // The loading picture of the fetcher (never null: a blank one when none is authored).
    std::shared_ptr<Engine::Sprite> LoadingSprite() const;
};
DV_RECORD(CapoIconProvider, capoLocked, iconLocked, fbImageNoLoaded, typeWeapons, roleLightColor, rarityBackground)

}  // namespace DV::Capos
