#pragma once
// What a building request does to the screens around it: input is blocked while it is out (the one
// global blocker), its answer refreshes the currency HUD when one is shown, and it closes the
// building's world pop-up. The world pop-ups plug their closing in by building kind; with none
// plugged in there is nothing to close.

#include <functional>

#include "src/core/model/Enums.h"

namespace DV::ViewController {

class BuildingRequestScreens {
public:
    static void BlockInput();
    static void UnblockInput();
    static void RefreshCurrencyHud();

    using PopupCloser = std::function<void(Model::TileType kind)>;
    static void SetPopupCloser(PopupCloser closer);
    static void ClosePopup(Model::TileType kind);
};

}  // namespace DV::ViewController
