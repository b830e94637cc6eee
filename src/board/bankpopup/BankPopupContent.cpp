/*
 * Registers the bank pop-up's component classes under the names that authored content uses,
 * together with the board pop-ups and the menu parts they rely on. It has to run before content
 * naming them is loaded.
 */
#include "src/board/bankpopup/BankPopupContent.h"

#include "platform/content/Content.h"
#include "src/board/bankpopup/BankModules.h"
#include "src/board/bankpopup/GuardianPortraitSlot.h"
#include "src/board/bankpopup/GuardiansPreview.h"
#include "src/board/bankpopup/SegmentsViewController.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/popups/PopupsContent.h"
#include "src/ui/menu/MenuContent.h"

namespace DV::ViewController {

void RegisterBankPopupContent() {
    using Engine::ComponentRegistry;
    // Both calls stand before the guard, so they run each time, even when the bank's own names are
    // already known.
    RegisterBoardPopupsContent();
    RegisterMenuContent();  // the tab strips
    // One name stands for the whole set below. UIModule_Bank and UIModule_BankOwned are left out
    // as shared bases; the latter is abstract.
    if (ComponentRegistry::IsRegistered("WorldPopupBank")) return;
    ComponentRegistry::Register<WorldPopupBank>("WorldPopupBank");
    ComponentRegistry::Register<UIModule_BankNotOwned>("UIModule_BankNotOwned");
    ComponentRegistry::Register<UIModule_BankOperational>("UIModule_BankOperational");
    ComponentRegistry::Register<UIModule_BankOperationalMax>("UIModule_BankOperationalMax");
    ComponentRegistry::Register<UIModule_BankDestroyed>("UIModule_BankDestroyed");
    ComponentRegistry::Register<UIModule_BankDestroyedMax>("UIModule_BankDestroyedMax");
    ComponentRegistry::Register<SegmentsViewController>("SegmentsViewController");
    ComponentRegistry::Register<GuardiansPreview>("GuardiansPreview");
    ComponentRegistry::Register<GuardianPortraitSlot>("GuardianPortraitSlot");
}

}  // namespace DV::ViewController
