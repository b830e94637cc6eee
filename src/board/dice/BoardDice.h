#pragma once
// The board's pair of dice from the authored die template, data and face sprites
// ("boardscene/Die", "boardscene/DieData", "boardscene/DieFaces").

#include "src/board/dice/Dice.h"

namespace DiceRoller {

// A thrower holding `count` dice, hidden until thrown; logs and gives fewer dice when the content
// lacks the template.
DieThrower* MakeBoardDice(int count = 2);

}  // namespace DiceRoller
