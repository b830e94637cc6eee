#pragma once
// The pure rules of the business and housing pop-ups: which module shows, when its action button is
// enabled, and the level texts. A level at or above the maximum counts as the maximum for both.

#include <cstdint>
#include <string>

#include "src/core/model/Enums.h"

namespace DV::ViewController {

enum class BusinessModule { NotOwned, Repair, Upgrade, UpgradeMax };
enum class HousingModule { Repair, Upgrade, UpgradeMax };

BusinessModule ChooseBusinessModule(Model::OwnedStatus owned, Model::OperationalStatus status, int32_t level, int32_t maxLevel);
HousingModule ChooseHousingModule(Model::OperationalStatus status, int32_t level, int32_t maxLevel);

// One battle per business and turn, with the token on the business's tile.
bool BattleButtonEnabled(int32_t tokenTile, int32_t businessTile, int32_t currentTurn, int32_t lastCombatTurn);
// A paid action: the token on the building's tile and the wallet covering the price.
bool PaidButtonEnabled(bool onTile, int64_t softCurrency, int64_t price);

// "{0} {1}" of the localised "Txt_Lvl" and the level with at least two digits.
std::string LvlLine(const std::string& lvlText, int32_t level);
// The repair modules' level text: "Lvl " and the level with at least two digits (not localised).
std::string RepairLvlText(int32_t level);
// The picture of a level: index level - 1, clamped to the array (-1 when the array is empty).
int LevelImageIndex(int32_t level, size_t count);

}  // namespace DV::ViewController
