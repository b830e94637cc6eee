/*
 * Fills the business and housing pop-up panels from a building's state. Each InjectData wires the
 * buttons, sets localised texts, reads incomes and prices from FormulaService and picks the
 * picture for the level; the panels with an offer then decide whether their action button is
 * enabled. Presses travel outwards as OnClose and OnAction, and nothing here changes the building
 * or the wallet. InjectData has to be called again after a state or wallet change for the panel to
 * follow it.
 */
#include "src/board/popups/BuildingModules.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "src/board/popups/BuildingPopupRules.h"
#include "src/core/rules/FormulaService.h"
#include "src/ui/hud/CurrencyFormatter.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ViewController {

using ServerMediation::FormulaService;

namespace {

// A missing wallet counts as a balance of 0 in the price checks.
int64_t Soft(const Model::CurrencyState* wallet) { return wallet ? wallet->SoftCurrency : 0; }

}  // namespace

// --- The shared shape ---

void UIModule::Wire() {
    // Wire is reached from Start, SetVisible and every InjectData, in whichever order they come.
    // The flag keeps the handlers from being added twice, which would raise the events twice per
    // press.
    if (m_Wired) return;
    m_Wired = true;
    if (btnClose) btnClose->onClick.Add(this, [this] { OnClose.Invoke(); });
    if (actionButton && actionButton->button) actionButton->button->onClick.Add(this, [this] {
        // Disabled before the event goes out, so a handler that refreshes the panel can enable the
        // button again and have that last. Otherwise it stays disabled until InjectData or
        // SetInteraction enables it.
        actionButton->EnableButton(false);
        OnAction.Invoke();
    });
}

void UIModule::SetVisible(bool visible) {
    // Wiring here lets a module shown before its Start has run respond to its buttons.
    Wire();
    if (m_Root) m_Root->SetActive(visible);
}

void UIModule::ShowCloseButton(bool show) {
    if (btnClose) btnClose->GetGameObject()->SetActive(show);
}

// Passing true enables the action button without looking at position, turn or price. Call
// InjectData afterwards when those rules should decide.
void UIModule::SetInteraction(bool allow) {
    if (btnClose) btnClose->SetInteractable(allow);
    if (actionButton) actionButton->EnableButton(allow);
}

void UIModule::ShowLevelPicture(int32_t level) {
    // A negative index means there is no picture to show, and the image keeps its current sprite.
    const int index = LevelImageIndex(level, buildingImages.size());
    if (imgBuilding && index >= 0) imgBuilding->SetSprite(buildingImages[static_cast<size_t>(index)]);
}

void UIModule::SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

std::string UIModule::Key(const std::string& key) {
    // Without a live language service the key itself is shown, so the text is never left blank for
    // that reason.
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

void UIModule::SetKey(const Engine::Ref<Engine::Text>& text, const std::string& key) {
    if (text) text->SetText(Key(key));
}

std::string UIModule::Amount(int64_t amount) { return CurrencyFormatter::Formatter(amount); }

// --- Business modules ---

void UIModule_BusinessNotOwned::InjectData(const Model::BusinessState& state, int32_t currentTurn, int32_t tokenTile) {
    Wire();
    SetKey(txt_Header, "TileTitle_BUSINESS");
    SetKey(txt_Info, "TileDesc_BUSINESS_NPC");
    SetKey(txt_Battle, "Btn_Battle");
    ShowLevelPicture(state.Level);
    // The battle offer has no price; the decision rests on the token's tile, the building's tile,
    // and the current and last combat turns.
    if (actionButton) actionButton->EnableButton(BattleButtonEnabled(tokenTile, state.TileIndex, currentTurn, state.LastCombatTurn));
}

void UIModule_BusinessRepair::InjectData(const Model::BusinessState& state, const Model::BusinessConfig* config,
                                         const Model::CurrencyState* wallet, bool atMaxLevel, int32_t tokenTile) {
    Wire();
    const int32_t level = state.Level;
    SetKey(txt_Header, "TileTitle_BUSINESS");
    SetKey(txt_Info, "TileDesc_Building_Destroyed");
    SetText(txt_InfoLvl, RepairLvlText(level));
    SetText(txt_CurrentIncome, Amount(FormulaService::GetBusinessIncomeOnLandAtLevel(config, level)));
    if (txt_Max) {
        // Set on every call in both directions, so a panel reused for another building does not
        // keep the previous label.
        txt_Max->GetGameObject()->SetActive(atMaxLevel);
        SetKey(txt_Max, "Tx_Max");
    }
    // The same cost feeds the label and the button check, so the price shown is the price tested.
    const int32_t cost = FormulaService::GetBusinessRepairCostAtLevel(config, level);
    SetText(txt_RepairCost, Amount(cost));
    SetKey(txt_RepairLabel, "Btn_Repair");
    ShowLevelPicture(level);
    if (actionButton) actionButton->EnableButton(PaidButtonEnabled(tokenTile == state.TileIndex, Soft(wallet), cost));
}

void UIModule_BusinessUpgrade::InjectData(const Model::BusinessState& state, const Model::BusinessConfig* config,
                                          const Model::CurrencyState* wallet, int32_t tokenTile) {
    Wire();
    const int32_t level = state.Level;
    SetKey(txt_Header, "TileTitle_BUSINESS");
    SetKey(txt_Info, "TileDesc_BUSINESS_OWNED");
    const std::string lvl = Key("Txt_Lvl");
    SetText(txt_CurrLevel, LvlLine(lvl, level));
    SetText(txt_InfoLvl, LvlLine(lvl, level));
    const int32_t income = FormulaService::GetBusinessIncomeOnLandAtLevel(config, level);
    SetText(txt_CurrentIncome, Amount(income));
    SetText(txt_NextLevel, LvlLine(lvl, level + 1));
    // Shows the gain, not the new total: an income of 100 now and 150 at the next level gives a
    // plus sign and the formatted 50.
    SetText(txt_NextAmount, "+" + Amount(FormulaService::GetBusinessIncomeOnLandAtLevel(config, level + 1) - income));
    const int32_t cost = FormulaService::GetBusinessUpgradeCostAtLevel(config, level);
    SetText(txt_UpgradeCost, Amount(cost));
    SetKey(txt_UpgradeLabel, "Btn_Upgrade");
    ShowLevelPicture(level);
    if (actionButton) actionButton->EnableButton(PaidButtonEnabled(tokenTile == state.TileIndex, Soft(wallet), cost));
}

// Takes no wallet or token tile because this panel offers nothing to buy; it shows the current
// level and income only.
void UIModule_BusinessUpgradeMax::InjectData(const Model::BusinessState& state, const Model::BusinessConfig* config) {
    Wire();
    SetKey(txt_Header, "TileTitle_BUSINESS");
    SetKey(txt_Info, "TileDesc_BUSINESS_OWNED");
    SetText(txt_InfoLvl, LvlLine(Key("Txt_Lvl"), state.Level));
    SetText(txt_CurrentIncome, Amount(FormulaService::GetBusinessIncomeOnLandAtLevel(config, state.Level)));
    SetKey(txt_MaxTop, "Tx_Max");
    SetKey(txt_MaxBot, "Tx_Max");
    SetKey(txt_MaxFlavor, "Popup_Tx_MaxLevel");
    ShowLevelPicture(state.Level);
}

// --- Housing modules ---

void UIModule_HousingRepair::InjectData(const Model::HousingState& state, bool atMaxLevel, bool onTile, const Model::CurrencyState* wallet) {
    Wire();
    const int32_t level = state.Level;
    SetKey(txt_Header, "TileTitle_HOUSING");
    SetKey(txt_Info, "TileDesc_Building_Destroyed");
    SetText(txt_InfoLvl, RepairLvlText(level));
    SetText(txt_CurrentIncome, Amount(FormulaService::GetHousingIncome(level)));
    if (txt_Max) {
        txt_Max->GetGameObject()->SetActive(atMaxLevel);
        SetKey(txt_Max, "Tx_Max");
    }
    const int32_t cost = FormulaService::GetHousingRepairCostAtLevel(level);
    SetText(txt_RepairCost, Amount(cost));
    SetKey(txt_RepairLabel, "Btn_Repair");
    ShowLevelPicture(level);
    if (actionButton) actionButton->EnableButton(PaidButtonEnabled(onTile, Soft(wallet), cost));
}

void UIModule_HousingUpgrade::InjectData(const Model::HousingState& state, bool onTile, const Model::CurrencyState* wallet, bool inTutorial) {
    Wire();
    const int32_t level = state.Level;
    SetKey(txt_Header, "TileTitle_HOUSING");
    SetKey(txt_Info, "Desc_Tile_House");
    const std::string lvl = Key("Txt_Lvl");
    SetText(txt_CurrLevel, LvlLine(lvl, level));
    SetText(txt_InfoLvl, LvlLine(lvl, level));
    const int32_t income = FormulaService::GetHousingIncome(level);
    SetText(txt_CurrentIncome, Amount(income));
    SetText(txt_NextLevel, LvlLine(lvl, level + 1));
    // The difference between two levels, as in the business panel: 40 now and 65 next gives a plus
    // sign and the formatted 25.
    SetText(txt_NextAmount, "+" + Amount(FormulaService::GetHousingIncome(level + 1) - income));
    const int32_t cost = FormulaService::GetHousingUpgradeCost(level);
    SetText(txt_UpgradeCost, Amount(cost));
    SetKey(txt_UpgradeLabel, "Btn_Upgrade");
    ShowLevelPicture(level);
    if (!actionButton) return;
    // Read before EnableButton, which may change it. In the tutorial the saved flag is then put
    // back, so a step that locked the button keeps it locked even when the upgrade is affordable.
    const bool kept = actionButton->IsBntEnable();
    actionButton->EnableButton(PaidButtonEnabled(onTile, Soft(wallet), cost));
    if (inTutorial) actionButton->FTUE_Interactible(kept);
}

// Needs only the state, since there is no next level, price or action to work out.
void UIModule_HousingUpgradeMax::InjectData(const Model::HousingState& state) {
    Wire();
    SetKey(txt_Header, "TileTitle_HOUSING");
    SetKey(txt_Info, "TileDesc_Building_MaxLevel");
    SetText(txt_InfoLvl, LvlLine(Key("Txt_Lvl"), state.Level));
    SetText(txt_CurrentIncome, Amount(FormulaService::GetHousingIncome(state.Level)));
    SetKey(txt_MaxTop, "Tx_Max");
    SetKey(txt_MaxBot, "Tx_Max");
    SetKey(txt_MaxFlavor, "Popup_Tx_MaxLevel");
    ShowLevelPicture(state.Level);
}

}  // namespace DV::ViewController
