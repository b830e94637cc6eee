/*
 * Forwards the side effects of building requests to the button protector, the currency HUD and a
 * pluggable pop-up closer, so that building code need not know those screens.
 */
#include "src/board/buildings/BuildingRequestScreens.h"

#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::ViewController {

namespace {
BuildingRequestScreens::PopupCloser& Closer() {
    // Built on first use, so a closer can be plugged in during static initialization as well.
    static BuildingRequestScreens::PopupCloser closer;
    return closer;
}
}  // namespace

void BuildingRequestScreens::BlockInput() { ButtonProtectorController::Instance()->Protect(); }

void BuildingRequestScreens::UnblockInput() {
    // Answers can arrive after the protector is gone, so its existence is tested first.
    if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
}

void BuildingRequestScreens::RefreshCurrencyHud() {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
}

void BuildingRequestScreens::SetPopupCloser(PopupCloser closer) { Closer() = std::move(closer); }

void BuildingRequestScreens::ClosePopup(Model::TileType kind) {
    if (Closer()) Closer()(kind);
}

}  // namespace DV::ViewController
