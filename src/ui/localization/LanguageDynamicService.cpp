/*
 * Builds sentences from localisation keys plus numbers or names. A task description goes from id
 * to enum value, to authored unit, to singular or plural key, to localised format, and last to the
 * filled-in text; a step that fails returns a fixed error text holding the id or the task's name.
 * Catch phrases and title lines are plain key lookups. All localised text comes from
 * LanguageService in its current language.
 */
#include "src/ui/localization/LanguageDynamicService.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "src/core/model/Enums.h"
#include "src/core/server/IndexedFormat.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Utils {

namespace {

// Mirrors the data asset's top level, so the file can be read into a local list and a failed read
// cannot leave the service's own list half filled.
struct AuthoredTaskKeyList {
    std::vector<LanguageUnit> m_TasksKeys;
};
BOOST_DESCRIBE_STRUCT(AuthoredTaskKeyList, (), (m_TasksKeys))

std::string Text(std::string_view key) { return LanguageService::Instance()->GetMessageByKey(key); }

}  // namespace

void LanguageDynamicService::Awake() {
    SingletonAsComponent::Awake();
    // A list authored on the component itself wins; the asset is read only when that list is empty
    // and the asset exists.
    if (m_TasksKeys.empty() && Engine::Catalogue::HasData(AuthoredTaskKeys)) LoadAuthoredTaskKeys(AuthoredTaskKeys);
}

bool LanguageDynamicService::LoadAuthoredTaskKeys(std::string_view dataName) {
    std::string error;
    const boost::json::value* value = Engine::Catalogue::DataValue(dataName, &error);
    if (!value) {
        Engine::Debug::LogError("LanguageDynamicService: " + error);
        return false;
    }
    AuthoredTaskKeyList list;
    Engine::ContentDetail::ReadState state;
    state.file = std::string(dataName);
    state.where = "LanguageDynamicService";
    if (!Engine::ContentDetail::ReadDescribed(*value, list, state, false)) {
        Engine::Debug::LogError("LanguageDynamicService: " + state.error);
        return false;
    }
    m_TasksKeys = std::move(list.m_TasksKeys);
    return true;
}

std::string LanguageDynamicService::GetTaskDescription(std::string_view taskId, int goal, std::string_view target) const {
    const std::string id(taskId);
    const std::optional<TasksIds> task = Model::ParseEnum<TasksIds>(taskId);
    // An id that parses to no task ends here, before the unit list is searched.
    if (!task) return FormatIndexed(KEY_ERROR, {id});

    const LanguageUnit* unit = nullptr;
    for (const LanguageUnit& candidate : m_TasksKeys) {
        if (Model::TextEquals(candidate.m_InternalKey, taskId)) {
            unit = &candidate;
            break;
        }
    }
    // This comes before the range check, so the id "MAX" without an authored unit gives
    // UNIT_ERROR, and INV_TASK only when a unit carries that key.
    if (!unit) return FormatIndexed(UNIT_ERROR, {id});

    // MAX (or any number past the last task) names no task.
    if (static_cast<int32_t>(*task) > static_cast<int32_t>(TasksIds::upgradeBusiness) || static_cast<int32_t>(*task) < 0)
        return FormatIndexed(INV_TASK, {Model::EnumName(*task)});

    // Goals of 2 and up take the plural; 1, 0 and negative goals take the singular.
    const size_t index = goal >= 2 ? IDX_PLURAL : IDX_SINGULAR;
    // The key list may be absent or short. With one authored key, goal 5 asks for index 1 while
    // the size is 1, so the error text is returned instead of reading past the end.
    if (!unit->m_FinalKeys || unit->m_FinalKeys->size() <= index) {
        // An authored unit without the form asked for: its key is missing, as a missing table key is.
        Engine::Debug::LogError("LanguageDynamicService: the task unit \"" + id + "\" has no key at index " +
                                std::to_string(index));
        return FormatIndexed(UNIT_ERROR, {id});
    }
    const std::string format = Text((*unit->m_FinalKeys)[index]);

    // {0} is the goal in every format; only these four tasks also supply the target as {1}. A
    // format for another task cannot count on {1} being filled.
    switch (*task) {
        case TasksIds::upgradeHousing:
        case TasksIds::upgradeCapoLevel:
        case TasksIds::upgradeBank:
        case TasksIds::upgradeBusiness:
            return FormatIndexed(format, {std::to_string(goal), std::string(target)});
        default:
            return FormatIndexed(format, {std::to_string(goal)});
    }
}

std::string LanguageDynamicService::GetCapoCatchPhrase(std::string_view capoId) const {
    // The id is appended unchanged, so its spelling must match the table's key: an id "abc" looks
    // up "CatchPhrase_abc".
    return Text(std::string(KEY_CATCHPHRASE) + std::string(capoId));
}

std::string LanguageDynamicService::GetProfileName(const Model::PlayerProfile* profile) const {
    if (!profile) return {};
    const auto isNone = [](const Model::Text& title) { return Model::TextEquals(title, KEY_NONE); };
    // The line is blank only if all three titles are "none". With one real title, the others are
    // still looked up as keys, "none" included.
    if (isNone(profile->title1) && isNone(profile->title2) && isNone(profile->title3)) return {};
    return Text(Model::TextOrEmpty(profile->title1)) + " " + Text(Model::TextOrEmpty(profile->title2)) + " " +
           Text(Model::TextOrEmpty(profile->title3));
}

}  // namespace DV::Utils
