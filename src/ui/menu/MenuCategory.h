#pragma once
#include <cstdint>

#include "platform/json/JsonRules.h"

namespace DV::ViewController {
// The menu bar's categories (`evetns` is the events window).
enum class MenuCategory : int32_t { none = 0, store = 1, capos = 2, board = 3, locked = 4, collection = 5, defense = 6, evetns = 7 };
DV_ENUM(MenuCategory, none, store, capos, board, locked, collection, defense, evetns)
}  // namespace DV::ViewController
