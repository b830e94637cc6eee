/*
 * Drives the boss panel: a status comes in, the rules choose a view, and the Status methods switch
 * the fight button, the price group and the repair button to match. A fight press looks up the
 * current board's boss battle and passes it to the plugged battle entry. A repair press raises the
 * button protector and sends the request; the answer refreshes currency and buildings, then runs
 * the status choice again on the player state. Prices are compared with the player's soft
 * currency, which reads as 0 when there is no player state.
 */
#include "src/board/boss/BossFightUIController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "src/board/boss/BossRules.h"
#include "src/board/boss/BossSeams.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/Housing.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::ViewController {

namespace {

// Both pointers are shared by the whole process and not owned here, so a plugged object must stay
// alive until null or another object replaces it. The handlers below test for null before use.
IBossBattles* g_Battles = nullptr;
IVirtualPurchaseReport* g_Report = nullptr;

using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }
int64_t SoftCurrency() {
    const Model::GameState* state = State();
    return state && state->CurrencyState ? state->CurrencyState->SoftCurrency : 0;
}
void SetShown(const Engine::Ref<ButtonComp>& button, bool shown) {
    if (button) button->GetGameObject()->SetActive(shown);
}

}  // namespace

void SetBossBattles(IBossBattles* battles) { g_Battles = battles; }
IBossBattles* BossBattles() { return g_Battles; }
void SetVirtualPurchaseReport(IVirtualPurchaseReport* report) { g_Report = report; }
IVirtualPurchaseReport* VirtualPurchaseReport() { return g_Report; }

void BossFightUIController::Awake() {
    if (btnBossFight && btnBossFight->button) btnBossFight->button->onClick.Add(this, [this] { OnClickFight(); });
    if (btnRepairAll && btnRepairAll->button) btnRepairAll->button->onClick.Add(this, [this] { OnClickRepair(); });
    // Hide touches only the fight button and the visible flag; the repair button and the price
    // group keep their authored state until the first SetStatus.
    Hide();
}

void BossFightUIController::Show() {
    SetShown(btnBossFight, true);
    visible = true;
}

void BossFightUIController::Hide() {
    SetShown(btnBossFight, false);
    visible = false;
}

void BossFightUIController::SetInteraction(bool interactable) {
    if (btnBossFight && btnBossFight->button) btnBossFight->button->SetInteractable(interactable);
}

Engine::RectTransform* BossFightUIController::BossBtnRectTransform() const {
    return btnBossFight ? btnBossFight->GetGameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

bool BossFightUIController::FightShown() const { return btnBossFight && btnBossFight->GetGameObject()->ActiveSelf(); }
bool BossFightUIController::RepairShown() const { return btnRepairAll && btnRepairAll->GetGameObject()->ActiveSelf(); }

// For notready it returns before any price is worked out, so totalCost keeps its earlier value.
// Otherwise take status ready and a repair price of 500: outside the tutorial the repair view is
// drawn and stays, while in the tutorial it is drawn first and StatusReady then replaces it.
void BossFightUIController::SetStatus(Model::BossStatus status) {
    m_bossStatus = status;
    if (status == Model::BossStatus::notready) {
        StatusClean();
        Engine::Debug::Log(fmt::format("BOSSFIGHT: SetStatus -> {0}", Model::EnumName(status)));
        return;
    }
    totalCost = ServerMediation::FormulaService::GetRepairAllCost();
    const Model::GameState* state = State();
    // Without a player state the choice is made as if outside the tutorial.
    const BossPanelChoice choice = ChooseBossPanelView(status, totalCost, state && state->InFTUE);
    if (choice.repair) {
        if (btnRepairAll) btnRepairAll->SetAmount(totalCost, true);
        StatusRepair();
        // With 300 soft currency and a price of 500 the button is shown but cannot be pressed;
        // exactly 500 is enough.
        if (btnRepairAll && btnRepairAll->button) btnRepairAll->button->SetInteractable(SoftCurrency() >= totalCost);
        Engine::Debug::Log(fmt::format("BOSSFIGHT: SetStatus -> {0} cost{1}", Model::EnumName(status), totalCost));
    }
    switch (choice.view) {
        // The repair view was already drawn above, so nothing is left to switch.
        case BossPanelView::Repair: return;
        case BossPanelView::Clean: StatusClean(); break;
        case BossPanelView::Ready: StatusReady(); break;
        case BossPanelView::Survive: {
            // From here totalCost holds the retry price and no longer the repair price computed
            // above.
            totalCost = GameStateService::IsAlive() ? GameStateService::Instance()->Container()->GetBossRetryCost() : 0;
            if (txtFightCost) txtFightCost->SetText(Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(totalCost)));
            StatusSurvive(totalCost);
            break;
        }
    }
}

void BossFightUIController::StatusClean() {
    SetShown(btnBossFight, false);
    if (holderCost) holderCost->SetActive(false);
    SetShown(btnRepairAll, false);
    visible = false;
}

void BossFightUIController::StatusRepair() {
    SetShown(btnBossFight, false);
    if (holderCost) holderCost->SetActive(true);
    SetShown(btnRepairAll, true);
    visible = false;
}

void BossFightUIController::StatusReady() {
    SetShown(btnBossFight, true);
    SetInteraction(true);
    if (holderCost) holderCost->SetActive(false);
    SetShown(btnRepairAll, false);
    visible = true;
}

// A cost of 0 hides the price group and leaves the button usable for a player with no soft
// currency. With a cost of 500 and 300 in hand, the button and its price show but the button does
// not react.
void BossFightUIController::StatusSurvive(int32_t cost) {
    SetShown(btnBossFight, true);
    SetInteraction(SoftCurrency() >= cost);
    if (holderCost) holderCost->SetActive(cost > 0);
    SetShown(btnRepairAll, false);
    if (toolTip) toolTip->Show();
    visible = true;
}

void BossFightUIController::OnClickFight() {
    IBossBattles* battles = g_Battles;
    if (!battles) {
        Engine::Debug::LogWarning("BOSSFIGHT: no battle entry is plugged: the fight cannot start");
        return;
    }
    // A press during a running battle is dropped without a message.
    if (battles->InCombat()) return;
    const Model::GameState* state = State();
    auto* configs = ConfigMediationService::Instance();
    // Board id, board configuration, boss id and battle configuration can each be absent; any gap
    // ends as a null combat, caught by the single check below.
    auto board = state && state->CurrentBoardID ? configs->GetBoardConfig(*state->CurrentBoardID) : nullptr;
    auto combat = board && board->BossId ? configs->GetCombatTileConfig(*board->BossId) : nullptr;
    if (!combat) {
        Engine::Debug::LogError("BOSSFIGHT: the current board has no boss battle in the configuration");
        return;
    }
    battles->ShowCombatView_BossBattle(*combat, 0);
}

void BossFightUIController::OnClickRepair() {
    ButtonProtectorController::Instance()->Protect();
    const Model::GameState* state = State();
    // Read before the request goes out, because BuildingsRefresh runs after the answer, when the
    // state may already show the bank as repaired.
    bankWasBrokenFlag = state && state->BankState && state->BankState->OperationalStatus == Model::OperationalStatus::Broken;
    ServerMediation::ClientAPIService::Instance()->RepairAll(
        [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::RepairAllResponse> answer) {
            // The answer can arrive after this component is destroyed. m_Life goes with the
            // component, so an expired pointer means that `this` must not be touched.
            if (life.expired()) return;
            OnCompleteRepairAll(std::move(answer));
        });
}

void BossFightUIController::OnCompleteRepairAll(Model::Ref<Model::RepairAllResponse> answer) {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
    BuildingsRefresh();
    const Model::GameState* state = State();
    // A missing status is parsed as empty text, which gives notready and so the clean view.
    SetStatus(ParseBossStatus(state && state->BossStatus ? std::string_view(*state->BossStatus) : std::string_view()));
    if (answer && g_Report) {
        // Counts repaired buildings: the bank, 3 businesses and 2 housings give 1 + 3 + 2 = 6, and
        // a missing list adds nothing. A null answer sends no report, though the refreshes above
        // have still run.
        int32_t amount = answer->repairedBank ? 1 : 0;
        if (answer->repairedBusinesses) amount += static_cast<int32_t>(answer->repairedBusinesses->size());
        if (answer->repairedHousing) amount += static_cast<int32_t>(answer->repairedHousing->size());
        g_Report->CreateAndSend_VPGameCurrency(
            {"VPURCHASE_ACTION_ID_REPAIR_ALL", "sc", totalCost, "VPURCHASE_OTHERS_ALLBUILDINGS", amount});
    }
    // Reached for a null answer too, so the Protect call made at the press is matched either way.
    ButtonProtectorController::Instance()->Unprotect();
}

void BossFightUIController::BuildingsRefresh() {
    if (HousingsController::IsAlive()) HousingsController::Instance()->RefreshHousings_RepairAndDestroy();
    if (BusinessController::IsAlive()) BusinessController::Instance()->RefreshBusiness3dStatusVisuals();
    if (BankController::IsAlive()) BankController::Instance()->RefreshBank(bankWasBrokenFlag);
    // Cleared after use, so a later refresh without a new repair press passes false to the bank.
    bankWasBrokenFlag = false;
}

}  // namespace DV::ViewController
