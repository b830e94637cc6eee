#pragma once
// The tips' records: the tips box's package (narrator, one message key and example picture per page,
// backdrop, position), the authored tip packages by key, the keys of the tips already seen, and the
// keys the features ask for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/tutorial/steps/StepRecords.h"

namespace DV::Steps {

enum class CharacterName { Smilley = 0, Kevin = 1 };
DV_ENUM(CharacterName, Smilley, Kevin)

enum class DialogDimmerType { none = 0, full = 1, bottom = 2 };
DV_ENUM(DialogDimmerType, none, full, bottom)

enum class DialogSampleIcon { none = 0, defense = 1, lobbyDefense = 2, lobbyStats = 3, lobbyBank = 4, bankSegments = 5 };
DV_ENUM(DialogSampleIcon, none, defense, lobbyDefense, lobbyStats, lobbyBank, bankSegments)

struct DialogPackage {
    CharacterName character = CharacterName::Smilley;
    std::vector<std::string> messageKeys;
    DialogDimmerType dimmerType = DialogDimmerType::none;
    std::vector<DialogSampleIcon> sampleIcons;  // one per page
    PositionDialog positionDialog = PositionDialog::Up;
};
DV_RECORD(DialogPackage, character, messageKeys, dimmerType, sampleIcons, positionDialog)

struct TutorialPackage {
    std::string tutoKey;
    int32_t minBoardLevel = 0;  // the lowest stage at which the tip shows
    DialogPackage dialogPkg;
};
DV_RECORD(TutorialPackage, tutoKey, minBoardLevel, dialogPkg)

struct TutorialDataCollection {
    std::vector<TutorialPackage> packages;
    // The first package of that key, or null.
    const TutorialPackage* GetTutorialPackage(std::string_view key) const;
};
DV_RECORD(TutorialDataCollection, packages)

// The tips already shown, in the order shown; absent until the first.
struct TutorialState {
    std::optional<std::vector<std::string>> clearedTutos;
    bool IsDirty = false;
    bool IsTutoCleared(std::string_view key) const;
    void AddTuto(const std::string& key);
};
DV_RECORD(TutorialState, clearedTutos, IsDirty)

struct TutorialConstants {
    static constexpr const char* TUTOKEY_FT_LOBBY = "ft_lobby";
    static constexpr const char* TUTOKEY_FT_GATEBATTLE = "ft_gate_battle";
    static constexpr const char* TUTOKEY_FT_GATEDEFENSE = "ft_gate_defense";
    static constexpr const char* TUTOKEY_FT_LEAVEDEFENSE = "ft_leave_defense";
    static constexpr const char* TUTOKEY_FT_LANDBANKNPC = "ft_bank_npc";
    static constexpr const char* TUTOKEY_FT_LANDBANKOWNED = "ft_bank_owned";
    static constexpr const char* TUTOKEY_FT_BANKVICTORY = "ft_bank_victory";
    static constexpr const char* TUTOKEY_FT_BANKDEFENSE = "ft_bank_defense";
};

}  // namespace DV::Steps
