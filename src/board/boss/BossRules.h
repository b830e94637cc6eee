#pragma once
// The boss panel's rules as pure functions: the boss status read from the player state's text, and
// which view the panel shows for a status, the repair-all price and the tutorial.

#include <cstdint>
#include <string_view>

#include "src/core/model/Enums.h"

namespace DV::ViewController {

// A BossStatus name or its number 0..3; any other text (an unknown name, another number, empty)
// reads as notready.
Model::BossStatus ParseBossStatus(std::string_view text);

enum class BossPanelView { Clean, Repair, Ready, Survive };

struct BossPanelChoice {
    bool repair = false;                           // the repair-all button shows the price
    BossPanelView view = BossPanelView::Clean;     // the view the panel ends on
};

// notready: clean. With a repair price of at least 1 the repair view shows; outside the tutorial it
// stays (broken buildings are repaired before the boss is fought), in the tutorial the status view
// follows. killed: clean; survived: fight with the retry price; ready: fight.
BossPanelChoice ChooseBossPanelView(Model::BossStatus status, int32_t repairAllCost, bool inTutorial);

}  // namespace DV::ViewController
