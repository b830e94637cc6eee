/*
 * Fills the bank pop-up's modules from the bank's state, its config and the wallet, and turns
 * button presses into events. InjectData is the entry: it wires the buttons if needed, fills the
 * shared sections and, for an owned bank, calls the concrete module's FillTop for the header, the
 * action and the level texts. Amounts come from FormulaService, while the enabling rules and text
 * formats are separate functions. The modules keep none of the injected records, so a changed
 * state shows only after another InjectData.
 */
#include "src/board/bankpopup/BankModules.h"

#include "platform/core/GameObject.h"
#include "src/board/bankpopup/BankPopupRules.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/popups/BuildingPopupRules.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/hud/CurrencyFormatter.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ViewController {

using ServerMediation::FormulaService;

namespace {

// The amount passes through float, which holds every whole number only up to 16,777,216. The
// result is for display; price checks use the integers.
std::string Abbr(int64_t amount) { return Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(amount)); }
// A missing wallet counts as a balance of 0, so any positive price leaves its button off.
int64_t Soft(const Model::CurrencyState* wallet) { return wallet ? wallet->SoftCurrency : 0; }
bool TokenOn(const Model::BankState& state) { return BoardStateSource::PlayerAtTile() == state.TileIndex; }

}  // namespace

// --- The shared shape ---

void UIModule_Bank::EnsureWired() {
    // Start, SetVisible and InjectData all come through here, and the first one wires. A second
    // pass would add the click handlers again, and one press would then raise its event twice.
    if (m_Wired) return;
    m_Wired = true;
    Wire();
}

// Overrides call their parent's Wire first; without that call the close button, or the guardians
// button and the tabs, would stay unconnected.
void UIModule_Bank::Wire() {
    if (btnClose) btnClose->onClick.Add(this, [this] { OnClose.Invoke(); });
}

// The handler keeps a reference to the event, so the event must be a member that lives as long as
// the handler. The button goes off before the event fires: a listener that calls InjectData can
// thus set it on again, and the press does not overwrite that. The component is looked up again at
// each press because it may be gone by then.
void UIModule_Bank::WirePress(const Engine::Ref<ButtonComp>& button, Engine::Event<>& event) {
    if (!button || !button->button) return;
    Engine::Ref<ButtonComp> pressed = button;
    button->button->onClick.Add(this, [pressed, &event] {
        if (ButtonComp* comp = pressed.Get()) comp->EnableButton(false);
        event.Invoke();
    });
}

void UIModule_Bank::SetVisible(bool visible) {
    EnsureWired();
    if (m_Root) m_Root->SetActive(visible);
}

void UIModule_Bank::ShowLevelPicture(int32_t level) {
    // A negative index means that there is no picture for the level, and the sprite already shown
    // stays.
    const int index = LevelImageIndex(level, buildingImages.size());
    if (imgBuilding && index >= 0) imgBuilding->SetSprite(buildingImages[static_cast<size_t>(index)]);
}

void UIModule_Bank::SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

std::string UIModule_Bank::Key(const std::string& key) {
    // With no language service alive the key itself becomes the text.
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

void UIModule_Bank::SetKey(const Engine::Ref<Engine::Text>& text, const std::string& key) { SetText(text, Key(key)); }

std::string UIModule_Bank::LvlText(int32_t level) { return LvlLine(Key("Txt_Lvl"), level); }

// --- Not owned ---

void UIModule_BankNotOwned::Wire() {
    UIModule_Bank::Wire();
    WirePress(btnBattle, OnBattle);
}

void UIModule_BankNotOwned::InjectData(const Model::BankState& _building, int32_t _currentTurn) {
    EnsureWired();
    SetKey(txt_Header, "Popup_Title_Bank");
    SetKey(txt_Info, "TileDesc_BANK");
    SetKey(txt_Battle, "Btn_Battle");
    ShowLevelPicture(_building.Level);
    // Evaluated at each injection, which also brings the button back after a press has switched it
    // off.
    if (btnBattle) btnBattle->EnableButton(BankBattleEnabled(TokenOn(_building), _currentTurn, _building.LastCombatTurn));
}

// --- Owned ---

void UIModule_BankOwned::Wire() {
    UIModule_Bank::Wire();
    WirePress(btnGuardians, OnGuardians);
    // EnsureWired opens InjectData, so the pages exist before the first ReloadGuardians.
    if (guardiansPreviewComp) guardiansPreviewComp->InitializePages();
    if (tabsController) tabsController->Initialize();
}

void UIModule_BankOwned::InjectData(const Model::BankState& _building, const Model::BankConfig* _config,
                                    const Model::CurrencyState* _currencies, std::function<void()> CheckEFButton) {
    EnsureWired();
    const int32_t level = _building.Level;
    const bool onTile = TokenOn(_building);
    ShowLevelPicture(level);
    SetText(txt_InfoLvl, LvlText(level));
    SetText(txt_CurrLevel, LvlText(level));
    const int32_t gen = FormulaService::GetBankIncomeGenerationAtLevel(_config, level);
    SetText(txt_CurrIncomeOnLand, Abbr(gen));
    SetText(txt_CurrEarnOverTime, EarnOverTimeText(Abbr(gen), FormulaService::GetIncomeTimerAtLevel(_config, level)));
    FillTop(_building, _config, _currencies, onTile);
    SetKey(txt_Guardians, "Btn_Manage");
    if (btnGuardians) btnGuardians->EnableButton(onTile);
    if (guardiansPreviewComp) {
        // A missing guardian list, empty entries and entries without a capo id are passed over.
        // The preview is reloaded even with an empty list, so guardians that have left do not stay
        // on show.
        std::vector<std::string> ids;
        if (_building.Guardians) {
            for (const auto& guardian : *_building.Guardians) {
                if (guardian && guardian->CapoId) ids.push_back(*guardian->CapoId);
            }
        }
        guardiansPreviewComp->ReloadGuardians(std::move(ids));
    }
    // The caller's check goes to the segment view when there is one; otherwise it runs here, so it
    // is not lost in a module without segments.
    if (segmentsViewController) segmentsViewController->InjectData(_building, _config, std::move(CheckEFButton));
    else if (CheckEFButton) CheckEFButton();
}

// Shows the gain from this level to the next, so only the modules below the maximum level call it.
// With incomes of 100 and 150 the income line shows "+ " and the short form of 50. Both
// differences are widened to 64 bits before subtracting, so they cannot overflow.
void UIModule_BankOwned::FillNextLevel(int32_t level, const Model::BankConfig* config, const Engine::Ref<Engine::Text>& nextLevel,
                                       const Engine::Ref<Engine::Text>& nextIncome, const Engine::Ref<Engine::Text>& nextEarn,
                                       const Engine::Ref<Engine::Text>& nextDeltaCap) {
    const int32_t gen = FormulaService::GetBankIncomeGenerationAtLevel(config, level);
    const int32_t nextGen = FormulaService::GetBankIncomeGenerationAtLevel(config, level + 1);
    const int32_t minutes = FormulaService::GetIncomeTimerAtLevel(config, level);
    const int32_t nextMinutes = FormulaService::GetIncomeTimerAtLevel(config, level + 1);
    SetText(nextLevel, LvlText(level + 1));
    SetText(nextIncome, "+ " + Abbr(static_cast<int64_t>(nextGen) - gen));
    SetText(nextEarn, NextEarnOverTimeText(Abbr(static_cast<int64_t>(nextGen) - gen), Abbr(nextGen), minutes, nextMinutes));
    const int64_t deltaCap = static_cast<int64_t>(FormulaService::GetBankAmountCapAtLevel(config, level + 1)) -
                             FormulaService::GetBankAmountCapAtLevel(config, level);
    SetText(nextDeltaCap, "+ " + Abbr(deltaCap));
}

// The shown price and the price tested against the wallet are the same value, so text and button
// agree. The cost uses CurrencyFormatter, unlike the income figures, which are abbreviated.
void UIModule_BankOwned::FillPaidOffer(const char* header, const char* info, int32_t price, const Engine::Ref<Engine::Text>& cost,
                                       const Engine::Ref<Engine::Text>& label, const char* labelKey,
                                       const Engine::Ref<ButtonComp>& button, const Model::CurrencyState* wallet, bool onTile) {
    SetKey(txt_Header, header);
    SetKey(txt_Info, info);
    SetText(cost, CurrencyFormatter::Formatter(price));
    SetKey(label, labelKey);
    if (button) button->EnableButton(BankPaidEnabled(onTile, Soft(wallet), price));
}

// Takes the place of the next-level texts, since the maximum level has no next one to compare
// with.
void UIModule_BankOwned::FillMaxPair(const Engine::Ref<Engine::Text>& top, const Engine::Ref<Engine::Text>& context) {
    SetKey(top, "Tx_Max");
    SetKey(context, "Popup_Tx_MaxLevel");
}

void UIModule_BankOperational::Wire() {
    UIModule_BankOwned::Wire();
    WirePress(btnUpgrade, OnUpgrade);
}

void UIModule_BankOperational::FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet,
                                       bool onTile) {
    // The upgrade cost is looked up at the current level, not at the level being bought.
    FillPaidOffer("Popup_Title_Bank", "TileDesc_BUSINESS_OWNED", FormulaService::GetBankUpgradeCostAtLevel(config, state.Level),
                  txt_UpgradeCost, txt_UpgradeLabel, "Btn_Upgrade", btnUpgrade, wallet, onTile);
    FillNextLevel(state.Level, config, txt_NextLevel, txt_NextIncomeOnLand, txt_NextEarnOverTime, txt_NextDeltaCap);
}

// The parameters stay unnamed because nothing here depends on them: there is no price and no
// action button, only fixed texts.
void UIModule_BankOperationalMax::FillTop(const Model::BankState&, const Model::BankConfig*, const Model::CurrencyState*, bool) {
    SetKey(txt_Header, "Popup_Title_Bank");
    SetKey(txt_Info, "TileDesc_BUSINESS_OWNED");
    FillMaxPair(txt_MaxLevelTop, txt_MaxLevelContextTop);
    FillMaxPair(txt_MaxLevelBot, txt_MaxLevelContextBot);
}

void UIModule_BankDestroyed::Wire() {
    UIModule_BankOwned::Wire();
    WirePress(btnRepair, OnRepair);
}

void UIModule_BankDestroyed::FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet,
                                     bool onTile) {
    // The repair price follows the current level. The next-level figures are filled during a
    // repair too, as a preview.
    FillPaidOffer("Popup_Title_Bank_Destroyed", "TileDesc_Building_Destroyed", FormulaService::GetBankRepairCostAtLevel(config, state.Level),
                  txt_RepairCost, txt_RepairLabel, "Btn_Repair", btnRepair, wallet, onTile);
    FillNextLevel(state.Level, config, txt_NextLevel, txt_NextIncomeOnLand, txt_NextEarnOverTime, txt_NextDeltaCap);
}

void UIModule_BankDestroyedMax::Wire() {
    UIModule_BankOwned::Wire();
    WirePress(btnRepair, OnRepair);
}

void UIModule_BankDestroyedMax::FillTop(const Model::BankState& state, const Model::BankConfig* config, const Model::CurrencyState* wallet,
                                        bool onTile) {
    // A bank at the maximum level is still repaired at a price; only the lower section changes to
    // the maximum-level texts.
    FillPaidOffer("Popup_Title_Bank_Destroyed", "TileDesc_Building_Destroyed", FormulaService::GetBankRepairCostAtLevel(config, state.Level),
                  txt_RepairCost, txt_RepairLabel, "Btn_Repair", btnRepair, wallet, onTile);
    FillMaxPair(txt_MaxLevelBot, txt_MaxLevelContextBot);
}

}  // namespace DV::ViewController
