/*
 * Registers the store window's components by name so that authored content can create them: the
 * window and its controller, the purchase pop-up, the sections with their item cards, the bundle
 * rows and dots, the daily offer, the purchase sheet and the shard result. Each is registered
 * under its plain class name without a namespace, and content has to use exactly that name.
 */
#include "src/store/window/StoreContent.h"

#include "platform/content/Content.h"
#include "src/store/bundles/RewardsProvider.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/window/PurchaseSheet.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/store/window/StoreUI_Section_DailyOffer.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI.h"
#include "src/store/window/StoreUI_Result_ItemShard.h"

namespace DV::Store {

void RegisterStoreWindowContent() {
    using Engine::ComponentRegistry;
    // The first entry stands for the whole list. Registering StoreController separately beforehand
    // would make this return early and leave the other types out.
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
    ComponentRegistry::Register<StoreBundles_Controller>("StoreBundles_Controller");
    ComponentRegistry::Register<StoreUI_Section_Bundles>("StoreUI_Section_Bundles");
    ComponentRegistry::Register<StoreUI_Item_Bundle>("StoreUI_Item_Bundle");
    // BundlePopUp builds its reward rows from this type too, but RegisterBundleShortcutsContent
    // does not register it.
    ComponentRegistry::Register<Bundle_Reward>("Bundle_Reward");
    ComponentRegistry::Register<Store_Dot>("Store_Dot");
    ComponentRegistry::Register<StoreUI_Section_DailyOffer>("StoreUI_Section_DailyOffer");
    ComponentRegistry::Register<StoreUi_Item_DailyOffer>("StoreUi_Item_DailyOffer");
    // Bundle_Reward::GetData searches the scene for this component to get its icons.
    ComponentRegistry::Register<ServerMediation::RewardsProvider>("RewardsProvider");
    ComponentRegistry::Register<PurchaseSheet>("PurchaseSheet");
    ComponentRegistry::Register<StoreUI_Result_ItemShard>("StoreUI_Result_ItemShard");
}

}  // namespace DV::Store
