/*
 * Finds capo pictures in the content catalogue and builds a substitute when one is absent.
 * Substitutes are cached, so repeated requests share one sprite.
 */
#include "src/startup/pictures/CapoIcons.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"

namespace DV::Startup {

namespace {
ICapoIconProvider* g_Provider = nullptr;
}

std::shared_ptr<Engine::Sprite> CatalogueCapoIcons::fbImageNoLoaded() const {
    if (m_NotLoaded) return m_NotLoaded;
    // The catalogue is asked only until a picture is held; after that, even the blank one is kept.
    if (Engine::Catalogue::Has(typeid(Engine::Sprite), NotLoadedSprite))
        m_NotLoaded = Engine::Catalogue::Get<Engine::Sprite>(NotLoadedSprite);
    if (!m_NotLoaded) m_NotLoaded = Engine::Sprite::CreateSized("fbImageNoLoaded", 256.0f, 256.0f);
    return m_NotLoaded;
}

std::shared_ptr<Engine::Sprite> CatalogueCapoIcons::CapoIcon(const std::string& capoId) const {
    const std::string name = "capos/" + capoId + "/icon";
    if (!capoId.empty() && Engine::Catalogue::Has(typeid(Engine::Sprite), name)) return Engine::Catalogue::Get<Engine::Sprite>(name);
    // A reference into the map: empty on the first request, then filled below, which is why the
    // warning comes once per name. An empty id also ends up here.
    auto& missing = m_Missing[name];
    if (!missing) {
        Engine::Debug::LogWarning("capo portrait '" + name + "' is not in the content; shown as missing");
        // A texture with a file and no pixels: the window draws the missing-texture pattern.
        auto texture = std::make_shared<Engine::Texture2D>(name, 96, 96);
        texture->file = name;
        missing = Engine::Sprite::Create(texture, Engine::Rect{0.0f, 0.0f, 96.0f, 96.0f});
        missing->name = name;
    }
    return missing;
}

ICapoIconProvider& CapoIconProvider() {
    static CatalogueCapoIcons fallback;
    return g_Provider ? *g_Provider : fallback;
}

// The provider is not owned and must stay alive while plugged.
void SetCapoIconProvider(ICapoIconProvider* provider) { g_Provider = provider; }

}  // namespace DV::Startup
