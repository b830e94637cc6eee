/*
 * Finds a theme by linear search; the returned pointer aims into themes itself.
 */
#include "src/events/window/EventsSpritesProvider.h"

namespace DV::ViewController {

const EventThemeData* EventsSpritesProvider::GetTheme(const std::string& themeId) const {
    for (const auto& theme : themes)
        if (theme.id == themeId) return &theme;
    return nullptr;
}

}  // namespace DV::ViewController
