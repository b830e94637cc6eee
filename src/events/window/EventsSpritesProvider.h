#pragma once
// The events' pictures: the reward icons, the cells' frames, each theme's artwork and the missions'
// icons. A scene singleton authored with the events window.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::ViewController {

struct EventThemeData {
    std::string id;
    std::shared_ptr<Engine::Sprite> headerImage;
    std::shared_ptr<Engine::Sprite> mainImage;
};
DV_RECORD(EventThemeData, id, headerImage, mainImage)

class EventsSpritesProvider : public SingletonAsComponent<EventsSpritesProvider> {
public:
    std::shared_ptr<Engine::Sprite> iconSC, iconHC, iconDice;
    std::vector<std::shared_ptr<Engine::Sprite>> iconsChest;
    std::shared_ptr<Engine::Sprite> holderRewardRegular, holderRewardRegularOff, holderRewardGreat, holderRewardGreatOff;
    std::vector<EventThemeData> themes;
    // By mission name ("RobBank", "WinGateBattle", ...).
    std::map<std::string, std::shared_ptr<Engine::Sprite>> missionTypeIcon;

    // The first theme with that id; null when none.
    const EventThemeData* GetTheme(const std::string& themeId) const;
};
DV_RECORD(EventsSpritesProvider, iconSC, iconHC, iconDice, iconsChest, holderRewardRegular, holderRewardRegularOff,
          holderRewardGreat, holderRewardGreatOff, themes, missionTypeIcon)

}  // namespace DV::ViewController
