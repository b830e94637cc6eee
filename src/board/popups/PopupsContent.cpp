/*
 * Makes the board pop-up components known to the registry under string names. The groups they
 * build on are registered first, then this group's own types, once, behind a single check.
 */
#include "src/board/popups/PopupsContent.h"

#include "platform/content/Content.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/popups/BusinessManager_PopupConfirm.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/tapinfo/WorldPopUpTileInfo.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/widgets/WidgetsContent.h"

namespace DV::ViewController {

// Call it before loading content that names these components.
void RegisterBoardPopupsContent() {
    using Engine::ComponentRegistry;
    // These four calls run on every call, even when the board's own types are already in, so they
    // come before the early return.
    ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterWidgetsContent();
    DV::UI::RegisterCanvasContent();
    RegisterLocalizationComponents();  // the grids' row labels
    // "WorldPopUp" stands for the whole group: once it is registered, everything below is taken as
    // registered too. A type added to this function belongs after this check, and registering
    // "WorldPopUp" elsewhere beforehand would skip all the others.
    if (ComponentRegistry::IsRegistered("WorldPopUp")) return;
    ComponentRegistry::Register<WorldPopUp>("WorldPopUp");
    ComponentRegistry::Register<BoardPopUpsController>("BoardPopUpsController");
    ComponentRegistry::Register<ButtonComp>("ButtonComp");
    ComponentRegistry::Register<PageIconsComp>("PageIconsComp");
    ComponentRegistry::Register<WorldPopUpTileInfo>("WorldPopUpTileInfo");
    ComponentRegistry::Register<TileInfoController>("TileInfoController");
    ComponentRegistry::Register<WorldPopupBusiness>("WorldPopupBusiness");
    ComponentRegistry::Register<WorldPopUpHousing>("WorldPopUpHousing");
    // The modules are components in their own right, registered separately from the two pop-ups
    // that refer to them.
    ComponentRegistry::Register<UIModule_BusinessNotOwned>("UIModule_BusinessNotOwned");
    ComponentRegistry::Register<UIModule_BusinessRepair>("UIModule_BusinessRepair");
    ComponentRegistry::Register<UIModule_BusinessUpgrade>("UIModule_BusinessUpgrade");
    ComponentRegistry::Register<UIModule_BusinessUpgradeMax>("UIModule_BusinessUpgradeMax");
    ComponentRegistry::Register<UIModule_HousingRepair>("UIModule_HousingRepair");
    ComponentRegistry::Register<UIModule_HousingUpgrade>("UIModule_HousingUpgrade");
    ComponentRegistry::Register<UIModule_HousingUpgradeMax>("UIModule_HousingUpgradeMax");
    ComponentRegistry::Register<BusinessManager_PopupConfirm>("BusinessManager_PopupConfirm");
}

}  // namespace DV::ViewController
