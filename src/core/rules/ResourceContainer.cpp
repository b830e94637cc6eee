/*
 * Turns task ids and rewards into sprites by a linear search through two lists, with one shared
 * fallback sprite. Awake fills the lists from the content catalogue; until then, or when the
 * catalogue has no such asset, lookups work on whatever the members already hold. Reward lookups
 * pick an id from the reward's type first and then go through the same search as plain resource
 * ids.
 */
#include "src/core/rules/ResourceContainer.h"

#include <boost/describe.hpp>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "src/core/model/Enums.h"

namespace DV::Utils {

namespace {

// The authored form of the lists (sprites named by their catalogue asset names).
struct AuthoredResourceLists {
    std::vector<ResourceItem> m_TaskResources;
    std::vector<ResourceItem> m_Resources;
    std::shared_ptr<Engine::Sprite> defaultSprite;
};
// These member names are the keys of the authored asset, so renaming one here means renaming it in
// the data too.
BOOST_DESCRIBE_STRUCT(AuthoredResourceLists, (), (m_TaskResources, m_Resources, defaultSprite))

std::shared_ptr<Engine::Sprite> FindSprite(const std::vector<ResourceItem>& items, std::string_view id,
                                           const std::shared_ptr<Engine::Sprite>& fallback) {
    for (const ResourceItem& item : items) {
        if (item.id != id) continue;
        // The first match decides, with or without a sprite.
        return item.sprite ? item.sprite : fallback;
    }
    return fallback;
}

}  // namespace

std::shared_ptr<Engine::Sprite> ResourceContainer::GetTaskSprite(std::string_view taskID) const {
    return FindSprite(m_TaskResources, taskID, defaultSprite);
}

std::shared_ptr<Engine::Sprite> ResourceContainer::GetSprite(std::string_view resourceID) const {
    return FindSprite(m_Resources, resourceID, defaultSprite);
}

std::shared_ptr<Engine::Sprite> ResourceContainer::GetRewardSprite(const Model::RewardData* reward) const {
    if (!reward) return defaultSprite;
    const Model::RewardTypeIds type = reward->TypeId();
    switch (type) {
        case Model::RewardTypeIds::currency:
            // A currency reward is looked up by its sub-type, so "sc" finds the item with id "sc";
            // without a sub-type no search is made.
            return reward->SubType ? GetSprite(*reward->SubType) : defaultSprite;
        case Model::RewardTypeIds::shard:
        case Model::RewardTypeIds::dice:
            // The enumerator's name serves as the id, so the authored item must carry exactly that
            // text or the default sprite is shown.
            return GetSprite(Model::EnumName(type));
        default:
            return defaultSprite;
    }
}

bool ResourceContainer::LoadAuthoredLists(std::string_view dataName) {
    std::string error;
    const boost::json::value* value = Engine::Catalogue::DataValue(dataName, &error);
    if (!value) {
        Engine::Debug::LogError("ResourceContainer: " + error);
        return false;
    }
    Engine::ComponentRegistry::RegisterEngineComponents();
    // Reading goes into a local first, so a failure halfway cannot leave the container with a mix
    // of old and new lists.
    AuthoredResourceLists lists;
    Engine::ContentDetail::ReadState state;
    state.file = std::string(dataName);
    state.where = "ResourceContainer";
    if (!Engine::ContentDetail::ReadDescribed(*value, lists, state, Engine::ContentDetail::FieldRules{})) {
        Engine::Debug::LogError("ResourceContainer: " + state.error);
        return false;
    }
    m_TaskResources = std::move(lists.m_TaskResources);
    m_Resources = std::move(lists.m_Resources);
    defaultSprite = std::move(lists.defaultSprite);
    return true;
}

void ResourceContainer::Awake() {
    SingletonAsComponent::Awake();
    // Asking first keeps a catalogue without this asset from being logged as an error.
    if (Engine::Catalogue::HasData(AuthoredLists)) LoadAuthoredLists(AuthoredLists);
}

}  // namespace DV::Utils
