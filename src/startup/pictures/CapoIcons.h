#pragma once
// The capo pictures the profile needs: a capo's portrait icon by capo id and the picture shown while
// a social picture is not there ("fbImageNoLoaded"). The capo icon provider of the capo screens
// plugs in here; until then the pictures come from the content catalogue.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace DV::Startup {

class ICapoIconProvider {
public:
    virtual ~ICapoIconProvider() = default;
    // The picture of a social face that could not be loaded; never null.
    virtual std::shared_ptr<Engine::Sprite> fbImageNoLoaded() const = 0;
    // The portrait of the capo; a capo the content has no portrait for shows the missing picture.
    virtual std::shared_ptr<Engine::Sprite> CapoIcon(const std::string& capoId) const = 0;
};

// From the catalogue: "capos/<id>/icon" and "startup/pictures/fbImageNoLoaded" (a blank sprite of
// the picture's size when the catalogue lacks it). A capo without a portrait gets a picture the
// window draws as missing, and its name is logged once.
class CatalogueCapoIcons final : public ICapoIconProvider {
public:
    static constexpr const char* NotLoadedSprite = "startup/pictures/fbImageNoLoaded";
    std::shared_ptr<Engine::Sprite> fbImageNoLoaded() const override;
    std::shared_ptr<Engine::Sprite> CapoIcon(const std::string& capoId) const override;

private:
    mutable std::shared_ptr<Engine::Sprite> m_NotLoaded;
    mutable std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>> m_Missing;
};

// The provider in use: the plugged one, else a shared catalogue one. Plugging null unplugs.
ICapoIconProvider& CapoIconProvider();
void SetCapoIconProvider(ICapoIconProvider* provider);

}  // namespace DV::Startup
