#pragma once
// Texts composed from several localisation keys or from a key and numbers: task descriptions, capo
// catch phrases and the player's title line; and the key constants of the views' fixed texts. A scene
// singleton kept across scene loads. Values go into the localised formats through the shared bounded
// "{n}" substitution (IndexedFormat.h), never through a printf-style formatter.
//
// The task key list is authored as the data asset "ui/localization/TaskKeys":
//   { "m_TasksKeys": [ {"m_InternalKey": "collectSc", "m_FinalKeys": ["Task_CollectSc", "Task_CollectSc_Plural"]}, ... ] }

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/rules/ResourceContainer.h"

namespace DV::Utils {

enum class TasksIds : int32_t {
    upgradeHousing = 0,
    collectSc = 1,
    makeDiceRoll = 2,
    completeRaid = 3,
    openCapoChest = 4,
    triggerClubEvent = 5,
    ownedBusiness = 6,
    collectShard = 7,
    collectHc = 8,
    upgradeCapoLevel = 9,
    upgradeBank = 10,
    unlockBank = 11,
    upgradeBusiness = 12,
    MAX = 13,
};
DV_ENUM(TasksIds, upgradeHousing, collectSc, makeDiceRoll, completeRaid, openCapoChest, triggerClubEvent, ownedBusiness,
        collectShard, collectHc, upgradeCapoLevel, upgradeBank, unlockBank, upgradeBusiness, MAX)

class LanguageDynamicService : public SingletonAsComponent<LanguageDynamicService> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr std::string_view AuthoredTaskKeys = "ui/localization/TaskKeys";

    // Error formats, shown as they are (not localised).
    static constexpr std::string_view KEY_ERROR = "ERR: INV KEY {0}";
    static constexpr std::string_view UNIT_ERROR = "ERR: UNIT NFND {0}";
    static constexpr std::string_view INV_TASK = "ERR: INV TASK {0}";

    static constexpr int IDX_SINGULAR = 0;
    static constexpr int IDX_PLURAL = 1;

    // --- Keys of the views' fixed texts (several share one key) ---
    static constexpr std::string_view KEY_CATCHPHRASE = "CatchPhrase_";  // prefix
    static constexpr std::string_view KEY_NONE = "none";
    static constexpr std::string_view KEY_UNKNOWNPLAYER = "PlayerProfile_Unknown";
    static constexpr std::string_view KEY_USER_TEAM = "Battle_User_Team";
    static constexpr std::string_view KEY_ENEMY_TEAM = "Battle_Enemy_Team";
    static constexpr std::string_view KEY_CONS_NA = "Cons_NA";
    static constexpr std::string_view KEY_DESC_HOUSE = "Desc_Tile_House";
    static constexpr std::string_view KEY_DESC_HOUSE_MAX = "TileDesc_Building_MaxLevel";
    static constexpr std::string_view KEY_DESC_HOUSE_BROKEN = "TileDesc_Building_Destroyed";
    static constexpr std::string_view KEY_HEADER_HOUSE_REPAIR = "TileTitle_HOUSING";
    static constexpr std::string_view KEY_HEADER_HOUSE_UPGRADE = "TileTitle_HOUSING";
    static constexpr std::string_view KEY_DESC_BSNS = "TileDesc_BUSINESS_OWNED";
    static constexpr std::string_view KEY_DESC_BSNS_MAX = "TileDesc_Building_MaxLevel";
    static constexpr std::string_view KEY_DESC_BSNS_BROKEN = "TileDesc_Building_Destroyed";
    static constexpr std::string_view KEY_DESC_BSNS_NOTOWNED = "TileDesc_BUSINESS_NPC";
    static constexpr std::string_view KEY_HEADER_BSNS_REPAIR = "TileTitle_BUSINESS";
    static constexpr std::string_view KEY_HEADER_BSNS_UPGRADE = "TileTitle_BUSINESS";
    static constexpr std::string_view KEY_HEADER_BSNS_NOTOWNED = "TileTitle_BUSINESS";
    static constexpr std::string_view KEY_HEADER_BANK_OPERATIONAL = "Popup_Title_Bank";
    static constexpr std::string_view KEY_DESC_BANK_OPERATIONAL = "TileDesc_BUSINESS_OWNED";
    static constexpr std::string_view KEY_DESC_BANK_NOTOWNED = "TileDesc_BANK";
    static constexpr std::string_view KEY_HEADER_BANK_NOTOWNED = "Popup_Title_Bank";
    static constexpr std::string_view KEY_HEADER_BANK_DESTROYED = "Popup_Title_Bank_Destroyed";
    static constexpr std::string_view KEY_DESC_BANK_DESTROYED = "TileDesc_Building_Destroyed";
    static constexpr std::string_view KEY_TXT_UNLOCK_AT_LVL = "Txt_Unlock_At_Lvl";
    static constexpr std::string_view KEY_TXT_MAX = "Tx_Max";
    static constexpr std::string_view KEY_TXT_MAX_LVL = "Txt_Max_Lvl";
    static constexpr std::string_view KEY_TXT_MAX_LVL_DESC = "Popup_Tx_MaxLevel";
    static constexpr std::string_view KEY_TXT_LVL = "Txt_Lvl";
    static constexpr std::string_view KEY_TXT_UPGRADE = "Btn_Upgrade";
    static constexpr std::string_view KEY_TXT_BATTLE = "Btn_Battle";
    static constexpr std::string_view KEY_TXT_REPAIR = "Btn_Repair";
    static constexpr std::string_view KEY_TXT_MANAGE = "Btn_Manage";
    static constexpr std::string_view KEY_DEFEAT_MESSAGE = "Battle_Results_Defeat_Message";
    static constexpr std::string_view KEY_VICTORY_MESSAGE = "Battle_Results_Victory_Message_{0}";  // yields the key

    // Authored: a task id and its singular and plural keys.
    std::vector<LanguageUnit> m_TasksKeys;

    static LanguageDynamicService* Instance() { return _Instance(); }
    static void Instance(LanguageDynamicService* value) { _Instance(value); }

    // The task's text for its goal (and target, for the four upgrade tasks); an error text when the id
    // is no task id, has no authored unit, or is MAX.
    std::string GetTaskDescription(std::string_view taskId, int goal, std::string_view target) const;
    // The text of "CatchPhrase_" followed by the capo id.
    std::string GetCapoCatchPhrase(std::string_view capoId) const;
    // The three titles' texts joined by single blanks; empty without a profile or when all three are "none".
    std::string GetProfileName(const Model::PlayerProfile* profile) const;

    // Replaces the task key list with the data asset's; false (logged, list unchanged) when unreadable.
    bool LoadAuthoredTaskKeys(std::string_view dataName = AuthoredTaskKeys);

protected:
    void Awake() override;
};
DV_RECORD(LanguageDynamicService, m_TasksKeys)

}  // namespace DV::Utils
