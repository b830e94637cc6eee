/*
 * Finds a header theme by searching the list in order, with names converted to a type first.
 */
#include "src/board/look/HeaderThemesProvider.h"

#include "platform/json/Json.h"

HeaderTheme HeaderThemesProvider::GetHeaderTheme(HeaderThemeType type) const {
    for (const auto& theme : headerThemes) {
        if (theme.tileType == type) return theme;
    }
    HeaderTheme none;
    none.tileType = type;
    return none;
}

HeaderTheme HeaderThemesProvider::GetHeaderTheme(std::string_view name) const {
    const auto type = Engine::Json::EnumFromName<HeaderThemeType>(name);
    // The fallback still goes through the search, so Settings needs an entry too.
    return GetHeaderTheme(type.value_or(HeaderThemeType::Settings));
}
