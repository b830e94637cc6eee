#include "src/store/window/StoreContent.h"

#include "platform/content/Content.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI.h"

namespace DV::Store {

void RegisterStoreWindowContent() {
    using Engine::ComponentRegistry;
    if (ComponentRegistry::IsRegistered("StoreController")) return;
    ComponentRegistry::Register<StoreController>("StoreController");
    ComponentRegistry::Register<StoreUI>("StoreUI");
    ComponentRegistry::Register<PurchaseInProgressController>("PurchaseInProgressController");
    ComponentRegistry::Register<PopupPurchaseInProgress>("PopupPurchaseInProgress");
    ComponentRegistry::Register<StoreUI_Section_Diamonds>("StoreUI_Section_Diamonds");
    ComponentRegistry::Register<StoreUI_Section_Dices>("StoreUI_Section_Dices");
    ComponentRegistry::Register<StoreUI_Section_Briefcase>("StoreUI_Section_Briefcase");
    ComponentRegistry::Register<StoreUI_Section_Ads>("StoreUI_Section_Ads");
    ComponentRegistry::Register<StoreUI_Item_Diamonds>("StoreUI_Item_Diamonds");
    ComponentRegistry::Register<StoreUI_Item_Dice>("StoreUI_Item_Dice");
    ComponentRegistry::Register<StoreUI_Item_Briefcase>("StoreUI_Item_Briefcase");
    ComponentRegistry::Register<StoreUI_Item_Ad>("StoreUI_Item_Ad");
}

}  // namespace DV::Store
