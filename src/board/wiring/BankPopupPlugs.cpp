/*
 * Connects the board's bank landings to the bank pop-up's content and gives the extra features
 * their game reset. The subscription is made once per board controller, and the pop-up is looked
 * up anew at each landing.
 */
#include "src/board/wiring/BankPopupPlugs.h"

#include "platform/core/Object.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/turn/BoardController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"

namespace DV::BoardWiring {

namespace {

Engine::EventToken g_LandToken = 0;
Engine::Ref<ViewController::BoardController> g_LandSource;  // the board whose landings are followed

// Null when the controller, its bank frame or a component of the right type is missing; the
// landing is then ignored.
ViewController::WorldPopupBank* BankContent() {
    auto* popups = Engine::Object::FindObjectOfType<ViewController::BoardPopUpsController>(true);
    ViewController::WorldPopUp* frame = popups ? popups->popUpBank.Get() : nullptr;
    return frame ? dynamic_cast<ViewController::WorldPopupBank*>(frame->worldPopUpComponent.Get()) : nullptr;
}

}  // namespace

void PlugBankPopup(ServerCom::IGameReset* reset) {
    // Set before the early return, so that a repeated call still replaces the reset.
    ServerMediation::ExtraFeatureService::SetGameReset(reset);
    auto* board = ViewController::BoardController::Instance();
    // This board is already followed; a second listener would handle each landing twice.
    if (g_LandSource.Get() == board) return;
    g_LandSource = Engine::Ref<ViewController::BoardController>(board);
    g_LandToken = board->OnLandAtBank.Add([](const Model::LandInfo& land, int onPass) {
        if (ViewController::WorldPopupBank* content = BankContent()) content->HandleLandAtBank(land, onPass);
    });
}

}  // namespace DV::BoardWiring
