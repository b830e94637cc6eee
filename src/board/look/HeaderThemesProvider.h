#pragma once
// The colour themes of the world pop-up headers, one per header kind.

#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "src/core/foundation/SingletonAsComponent.h"

enum class HeaderThemeType : int32_t {
    Settings = 0, Business = 1, Housing = 2, HQ = 3, Pub = 4, Raid = 5, Club = 6, Bank = 7, BankRaided = 8,
    BussinessRaided = 9, HousingRaided = 10, Empty = 11, Tasks = 12, Capos = 13, Boost_Dices = 14, Trickster = 15,
};
DV_ENUM(HeaderThemeType, Settings, Business, Housing, HQ, Pub, Raid, Club, Bank, BankRaided, BussinessRaided,
        HousingRaided, Empty, Tasks, Capos, Boost_Dices, Trickster)

struct HeaderTheme {
    HeaderThemeType tileType = HeaderThemeType::Settings;
    Engine::Color outline{0.0f};
    Engine::Color outSolid{0.0f};
    Engine::Color outGradient{0.0f};
    Engine::Color solid{0.0f};
    Engine::Color gradient{0.0f};
};
DV_RECORD(HeaderTheme, tileType, outline, outSolid, outGradient, solid, gradient)

class HeaderThemesProvider : public SingletonAsComponent<HeaderThemesProvider> {
public:
    std::vector<HeaderTheme> headerThemes;

    // The first theme of that type; an all-zero theme when there is none.
    HeaderTheme GetHeaderTheme(HeaderThemeType type) const;
    // By the type's name; a name that is no type gives Settings.
    HeaderTheme GetHeaderTheme(std::string_view name) const;
};
