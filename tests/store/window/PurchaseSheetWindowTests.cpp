// The in-app purchase stand-in's Buy / Cancel sheet in a windowed run of the whole client, on
// software OpenGL against the stand-in server: a diamonds pack bought from the store shows the sheet
// with the product and its price over the purchase-in-progress pop-up; Cancel leaves the wallet as it
// was with the pop-up closed and input free; Buy grants the pack. The sheet is written as a PNG
// (DV_SHOTS_DIR, else the temporary folder's dv-shots).

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "src/core/services/GameStateService.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/service/StoreMediationService.h"
#include "src/store/window/PurchaseSheet.h"
#include "src/store/window/StoreController.h"
#include "src/store/wiring/StoreWiring.h"
#include "src/store/window/StoreUI.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/menu/MenuSeams.h"
#include "tests/support/WindowClient.h"

namespace {

using DV::Store::PurchaseInProgressController;
using DV::Store::PurchaseSheet;
using DV::Store::StoreController;

int64_t Hc() { return DV::ServerMediation::GameStateService::Instance()->GameState()->CurrencyState->HardCurrency; }

bool Settled() {
    return !PurchaseInProgressController::Instance()->IsOpen() &&
           !DV::ViewController::ButtonProtectorController::Instance()->isProtecting();
}

class PurchaseSheetWindow : public ClientBoot::WindowClient {};

TEST_F(PurchaseSheetWindow, ThePersonCancelsOrBuysAtTheStandInStoresSheet) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ASSERT_NO_FATAL_FAILURE(StartServer("dv-purchase-sheet", [this](DevServer::ServerOptions& options) {
        options.purchaseKeyFile = dir + "/purchase.key";  // the key the stand-in store signs with
    }));
    ASSERT_NO_FATAL_FAILURE(BootClient());
    std::string error;
    ASSERT_TRUE(DV::StoreWiring::InstallPurchasing(dir + "/purchase.key", nullptr, &error)) << error;
    AttachRenderer();
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 0, .byHand = true});
    ASSERT_TRUE(automatic);
    ASSERT_NO_FATAL_FAILURE(SignInToTheBoard(automatic));
    DV::ViewController::MenuNeighbours().store->Open(DV::ViewController::StoreSection::HC);
    StoreController* store = StoreController::Instance();
    ASSERT_TRUE(Run([&] { return !store->Opening() && store->storeUI->storeUI_Section_Diamonds->items.size() == 4; }, "the store"));
    DV::Store::StoreUI_Item* pack = store->storeUI->storeUI_Section_Diamonds->items[0].Get();
    const int64_t hc = Hc();

    pack->btnBuy->onClick.Invoke();
    PurchaseSheet* sheet = nullptr;
    ASSERT_TRUE(Run([&] { return (sheet = Engine::Object::FindObjectOfType<PurchaseSheet>()) && sheet->IsShowing(); }, "the sheet"));
    EXPECT_EQ(pack->itemData.id, sheet->txtProduct->GetText());
    EXPECT_EQ("$1.99", sheet->txtPrice->GetText());
    Settle(0.5);
    EXPECT_TRUE(PurchaseInProgressController::Instance()->IsOpen()) << "the purchase waits behind the sheet";
    Shot("store-purchase-sheet");
    ASSERT_TRUE(Engine::UITest::Click(sheet->btnCancel.Get()).ReachedTarget());
    ASSERT_TRUE(Run(Settled, "the cancel settled"));
    EXPECT_FALSE(sheet->IsShowing());
    EXPECT_EQ(hc, Hc());
    EXPECT_EQ("", DV::Store::StoreMediationService::Instance()->currentSectionKey);

    pack->btnBuy->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return sheet->IsShowing(); }, "the sheet again"));
    ASSERT_TRUE(Engine::UITest::Click(sheet->btnBuy.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return Hc() > hc; }, "the pack granted"));
    EXPECT_FALSE(sheet->IsShowing());
}

}  // namespace
