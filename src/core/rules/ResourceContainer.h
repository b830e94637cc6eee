#pragma once
// The icons of task and reward views: authored sprite lists looked up by task id and by reward type,
// with a default sprite for everything else. The lists are authored as the data asset
// "rules/ResourceContainer" of the content catalogue (content/rules/catalogue.json):
//   { "m_TaskResources": [ {"id": "upgradeHousing", "sprite": "rules/task_upgradeHousing"}, ... ],
//     "m_Resources":     [ {"id": "sc", "sprite": "rules/icon_sc"}, ... ],
//     "defaultSprite":   "rules/icon_default" }
// where each sprite is a sprite asset of the catalogue. A scene singleton; main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Utils {

// One authored icon: a task id, reward type or currency sub-type, and its sprite (may be none).
struct ResourceItem {
    std::string id;
    std::shared_ptr<Engine::Sprite> sprite;
};
BOOST_DESCRIBE_STRUCT(ResourceItem, (), (id, sprite))

// A task id and its localisation keys: entry 0 for a task goal of 1, entry 1 for a larger goal.
// Authored as the task key list of the composed task texts.
struct LanguageUnit {
    Model::Text m_InternalKey;
    Model::List<std::string> m_FinalKeys;
};
DV_RECORD(LanguageUnit, m_InternalKey, m_FinalKeys)

class ResourceContainer : public SingletonAsComponent<ResourceContainer> {
public:
    // Name of the data asset holding the authored lists.
    static constexpr std::string_view AuthoredLists = "rules/ResourceContainer";

    std::vector<ResourceItem> m_TaskResources;  // one per task id
    std::vector<ResourceItem> m_Resources;      // one per reward type or currency sub-type
    std::shared_ptr<Engine::Sprite> defaultSprite;

    // The sprite of the first item whose id equals the text (letter for letter); the default sprite when
    // no item matches or the matching item has no sprite.
    std::shared_ptr<Engine::Sprite> GetTaskSprite(std::string_view taskID) const;
    std::shared_ptr<Engine::Sprite> GetSprite(std::string_view resourceID) const;
    // Currency (also any type that is no reward type name): the sprite of the sub-type; shard and dice:
    // the sprite of the type; every other type, or no reward: the default sprite.
    std::shared_ptr<Engine::Sprite> GetRewardSprite(const Model::RewardData* reward) const;

    // Replaces the lists with the data asset's; false (logged, lists unchanged) when it cannot be read.
    bool LoadAuthoredLists(std::string_view dataName = AuthoredLists);

protected:
    // Takes the authored lists from the catalogue when it has them.
    void Awake() override;
};

}  // namespace DV::Utils
