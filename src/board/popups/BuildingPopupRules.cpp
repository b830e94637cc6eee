/*
 * Stateless decisions and texts for the building pop-ups, computed from the arguments alone.
 */
#include "src/board/popups/BuildingPopupRules.h"

#include <algorithm>

#include <fmt/format.h>

namespace DV::ViewController {

// The order counts: ownership is tested before damage, so a broken business that is not owned
// gives NotOwned, and a broken one at maximum level gives Repair.
BusinessModule ChooseBusinessModule(Model::OwnedStatus owned, Model::OperationalStatus status, int32_t level, int32_t maxLevel) {
    if (owned != Model::OwnedStatus::Owned) return BusinessModule::NotOwned;
    if (status == Model::OperationalStatus::Broken) return BusinessModule::Repair;
    return level >= maxLevel ? BusinessModule::UpgradeMax : BusinessModule::Upgrade;
}

HousingModule ChooseHousingModule(Model::OperationalStatus status, int32_t level, int32_t maxLevel) {
    if (status == Model::OperationalStatus::Broken) return HousingModule::Repair;
    return level >= maxLevel ? HousingModule::UpgradeMax : HousingModule::Upgrade;
}

bool BattleButtonEnabled(int32_t tokenTile, int32_t businessTile, int32_t currentTurn, int32_t lastCombatTurn) {
    return tokenTile == businessTile && currentTurn != lastCombatTurn;
}

bool PaidButtonEnabled(bool onTile, int64_t softCurrency, int64_t price) { return onTile && softCurrency >= price; }

// Level 7 with "Lvl" gives "Lvl 07"; level 123 keeps its three digits.
std::string LvlLine(const std::string& lvlText, int32_t level) { return fmt::format("{} {:02}", lvlText, level); }

std::string RepairLvlText(int32_t level) { return fmt::format("Lvl {:02}", level); }

int LevelImageIndex(int32_t level, size_t count) {
    // Needed before the clamp, whose upper bound would be -1, below the lower one. With 5
    // pictures, level 0 gives 0, level 3 gives 2 and level 9 gives 4.
    if (count == 0) return -1;
    return std::clamp(level - 1, 0, static_cast<int>(count) - 1);
}

}  // namespace DV::ViewController
