/*
 * Ties the guardians screen to the places that open it. PlugDefense hands two static adapters to
 * the bank and the menu, and BringUpDefense later loads the screen and puts its gate controller
 * into the board's start list. The adapters look their controller up when Open is called, so they
 * can be plugged before a screen exists. RegisterDefenseContent has to run before the bring-up,
 * because the template refers to the components by name.
 */
#include "src/raid/wiring2/DefenseWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "src/board/buildings/Bank.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/raid/defense/DefenseController.h"
#include "src/raid/defense/GateController.h"
#include "src/ui/menu/MenuSeams.h"

namespace DV::RaidWiring {

namespace {

constexpr const char* kGuardiansScreen = "raid/GuardiansManagement";

// Holds no state. A call without a live controller is logged and otherwise dropped, so the bank
// can call it in any scene.
class BankDefense final : public ViewController::IBankDefense {
public:
    void Open(bool bank) override {
        using ViewController::DefenseController;
        if (DefenseController::IsAlive()) DefenseController::Instance()->Open(bank);
        else Engine::Debug::LogError("[GUARDIANS] no guardians screen in this scene");
    }
};

class GateDefense final : public ViewController::IGuardiansManagement {
public:
    void Open() override {
        using ViewController::GateController;
        if (GateController::IsAlive()) GateController::Instance()->Open();
        else Engine::Debug::LogError("[GUARDIANS] no gate controller in this scene");
    }
};

BankDefense g_Bank;
GateDefense g_Gate;

void RegisterBoardHooks() {
    if (!Pipeline::BoardReset::IsAlive()) return;
    Pipeline::BoardReset* reset = Pipeline::BoardReset::Instance();
    // BringUpDefense may run at several gameplay starts; this check keeps the hook from being
    // registered twice.
    if (reset->IsRegistered("GateController")) return;
    reset->Register("GateController", {
        .start = [] { if (ViewController::GateController::IsAlive()) ViewController::GateController::Instance()->CustomStart(); },
        .controller = &Pipeline::LiveController<ViewController::GateController>});
}

}  // namespace

void RegisterDefenseContent() {
    using Engine::ComponentRegistry;
    // The first name stands for all three, which are registered together.
    if (ComponentRegistry::IsRegistered("DefenseController")) return;
    ComponentRegistry::Register<ViewController::DefenseController>("DefenseController");
    ComponentRegistry::Register<ViewController::DefenseManagerUI>("DefenseManagerUI");
    ComponentRegistry::Register<ViewController::GateController>("GateController");
}

bool BringUpDefense() {
    using ViewController::DefenseController;
    using ViewController::GateController;
    // A screen already in the scene counts as present even when its singleton is not alive yet.
    const bool present = DefenseController::IsAlive() || Engine::Object::FindObjectOfType<DefenseController>(true);
    if (!BoardWiring::BringUpTemplate(present, kGuardiansScreen, "guardians screen") ||
        !Engine::Object::FindObjectOfType<DefenseController>(true) || !Engine::Object::FindObjectOfType<GateController>(true)) {
        Engine::Debug::LogError("[GUARDIANS] the guardians screen is missing from the content");
        return false;
    }
    // The scene's singletons are the template's; the screen stays off over the board until it opens.
    DefenseController* defense = DefenseController::Instance();
    // Called for its effect: the openers and the start hook act only on a live gate controller.
    GateController::Instance();
    // The parent canvas is switched off, not the UI object itself. An arena that is already open
    // is left alone, so a repeated bring-up does not close it.
    if (ViewController::DefenseManagerUI* ui = defense->defenseManagerUI.Get(); ui && !defense->isOpenArena)
        if (Engine::Transform* canvas = ui->GetTransform()->GetParent()) canvas->GetGameObject()->SetActive(false);
    RegisterBoardHooks();
    return true;
}

void PlugDefense() {
    ViewController::BankController::SetBankDefense(&g_Bank);
    ViewController::MenuNeighbours().gate = &g_Gate;
}

void UnplugDefense() {
    if (ViewController::BankController::HasBankDefense()) ViewController::BankController::SetBankDefense(nullptr);
    // Another opener plugged in the meantime stays.
    if (ViewController::MenuNeighbours().gate == &g_Gate) ViewController::MenuNeighbours().gate = nullptr;
}

}  // namespace DV::RaidWiring
