/*
 * Editor tabs for a board's businesses, houses and bank, built on one shared base. Show looks up
 * the configs for the board in m_GameStateBody, and Draw changes that body in place as buttons are
 * pressed. Level and status edits stay local until the save button is used, while unlocking all
 * tiles uploads at once. After an accepted upload the base reloads the game state and then calls
 * the tab's RefreshViews to bring the board's visuals up to date.
 */
#include "src/debug/tabs/BuildingTabs.h"

#include <algorithm>

#include "platform/json/Json.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/Housing.h"
#include "src/board/elements/PresenterController.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::DevDebug {

using QRV::Debug;
using ServerMediation::ConfigMediationService;
using U = DebugViewUtils;

namespace {

// A value without a registered name shows as its number, so an unexpected status from the data
// stays readable in the row.
template <class E>
std::string Name(E value) {
    const std::string_view name = Engine::Json::EnumToName(value);
    return name.empty() ? std::to_string(static_cast<int>(value)) : std::string(name);
}

// Gives null while the config service is not alive; the Show methods then leave their configs
// null.
const ConfigMediationService* Configs() { return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance() : nullptr; }

void MissingPart(AlignmentData& align, const char* text) {
    U::NextLine(align, true);
    U::DrawErrorLabel(align, text, U::GetStyle_Label(align.data->LabelFontSize, TextAnchor::MiddleCenter));
}

}  // namespace

void DebugView_BuildingTab::Show() {
    DebugView_Cheats::Show();
    // Cleared before the lookup, so a state without a board id, or a missing config service, does
    // not leave the previous board's config in use.
    boardConfig = nullptr;
    if (const auto* configs = Configs(); configs && m_GameStateBody.boardId) boardConfig = configs->GetBoardConfig(*m_GameStateBody.boardId);
}

bool DebugView_BuildingTab::IsUnlocked(int32_t tileIndex) const {
    // The list is optional: when it is absent, each tile counts as locked.
    const auto& tiles = m_GameStateBody.unlockedTiles;
    return tiles && std::find(tiles->begin(), tiles->end(), tileIndex) != tiles->end();
}

// The level is a reference into the game state body, so a press changes the record directly. The
// last tab step leaves the position ready for the status button the caller draws next.
void DebugView_BuildingTab::DrawLevelButtons(AlignmentData& align, int32_t& level, int32_t maxLevel) {
    const GuiStyle button = U::GetStyle_Button(align.data->BtnFontSize);
    U::SetColor(Debug::COLOR_YELLOW);
    if (U::DrawButton(align, "MIN", button)) level = 1;
    U::NextTab(align, 1);
    // The upper bound is raised to at least 1 because std::clamp needs low <= high. At level 5 of
    // 5 the press keeps 5; with a maximum of 0 it gives 1.
    if (U::DrawButton(align, "+1", button)) level = std::clamp(level + 1, 1, std::max(1, maxLevel));
    U::NextTab(align, 1);
    if (U::DrawButton(align, "MAX", button)) level = std::max(1, maxLevel);
    U::NextTab(align, 1);
}

void DebugView_BuildingTab::DrawUnlockAll(AlignmentData& align) {
    if (!boardConfig || !boardConfig->TileIDs) return;
    const size_t tileCount = boardConfig->TileIDs->size();
    const size_t unlocked = m_GameStateBody.unlockedTiles ? m_GameStateBody.unlockedTiles->size() : 0;
    // Compares counts, not contents: the button goes away once as many tiles are unlocked as the
    // board has.
    if (unlocked == tileCount) return;
    U::NextLine(align, true);
    align.HeaderSize();
    if (!U::DrawButton(align, "UNLOCK ALL TILES", U::GetStyle_Button(align.data->BtnFontSize))) return;
    // Unlocked tiles are stored as positions, not as the entries of TileIDs: a board of 3 tiles
    // gives 0, 1, 2. The new list replaces the old one, so no duplicates can arise.
    std::vector<int32_t> all(tileCount);
    for (size_t i = 0; i < tileCount; ++i) all[i] = static_cast<int32_t>(i);
    m_GameStateBody.unlockedTiles = std::move(all);
    // Set before the upload, because OnGameStateUploaded reads it to decide whether the board must
    // look for new elements.
    m_CheckNewElements = true;
    UploadGameState();
}

void DebugView_BuildingTab::OnGameStateUploaded(ServerCom::ServerError response) {
    // A response that Settle turns down ends here, with no reload and no refresh.
    if (!Settle(response)) return;
    // The views are refreshed from inside the load callback, so they run after the state has been
    // fetched again. The callback uses this and may come later, hence the WhileAlive wrapper.
    ServerMediation::ClientAPIService::Instance()->LoadGameState(WhileAlive([this] {
        m_UpdatingServer = false;
        if (m_CheckNewElements) {
            // Cleared before the check, so later uploads of plain level or status edits do not
            // repeat it.
            m_CheckNewElements = false;
            if (PresenterController::IsAlive()) PresenterController::Instance()->CheckForNewElements();
        }
        RefreshViews();
    }), [] {});
}

// ---- BSNS

void DebugView_CheatsGS3::Show() {
    // The base must run first: it sets boardConfig, which holds the id of the business config
    // looked up below.
    DebugView_BuildingTab::Show();
    bsnsConfig = nullptr;
    if (const auto* configs = Configs(); configs && boardConfig && boardConfig->BusinessConfigID)
        bsnsConfig = configs->GetBusinessConfig(*boardConfig->BusinessConfigID);
}

void DebugView_CheatsGS3::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "BUSINESS EDITOR")) return;
    const GuiStyle row = RowStyle(align);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    align.HeaderSize();
    U::NextLine(align, true);
    U::DrawLabel(align, "[Lv]: Level   [Own]: Owned Status    [St]: Operational", row);
    // Leaves Draw altogether, so neither the save button nor the unlock button appears when there
    // is nothing to edit.
    if (!m_GameStateBody.businesses || !bsnsConfig) return MissingPart(align, "No businesses on this board");
    // The const reference covers the pointer, not the record behind it, so the buttons below can
    // still change the business.
    for (const auto& business : *m_GameStateBody.businesses) {
        if (!business) continue;
        U::SetColor(Debug::COLOR_LILAC);
        align.HalfHeader();
        U::NextLine(align, true);
        U::DrawLabel(align,
                     "[" + std::to_string(business->Index) + "] [Lv]:" + std::to_string(business->Level) + " [Own]:" +
                         Name(business->OwnedStatus) + " [St]:" + Name(business->OperationalStatus),
                     row);
        U::NextLine(align, true);
        align.HalfButton();
        // A business on a locked tile gets a label in place of its buttons, and the loop goes on
        // to the next one.
        if (!IsUnlocked(business->TileIndex)) {
            U::SetColor(Debug::COLOR_ORANGE);
            U::DrawLabelTab(align, "LOCKED", row, 1);
            continue;
        }
        DrawLevelButtons(align, business->Level, bsnsConfig->MaxLevel());
        using Model::OperationalStatus;
        // The current status picks the one button on offer. A press changes the status at once, so
        // the next draw shows the opposite action: DESTROY gives Broken, which then offers REPAIR.
        switch (business->OperationalStatus) {
            case OperationalStatus::Operational:
                U::SetColor(Debug::COLOR_OLIVE);
                if (U::DrawButton(align, "DESTROY", button)) business->OperationalStatus = OperationalStatus::Broken;
                break;
            case OperationalStatus::Broken:
                U::SetColor(Debug::COLOR_SCARLET);
                if (U::DrawButton(align, "REPAIR", button)) business->OperationalStatus = OperationalStatus::Operational;
                break;
            case OperationalStatus::NotOwned:
                U::SetColor(Debug::COLOR_ORANGE);
                if (U::DrawButton(align, "OWN", button)) {
                    // Taking ownership sets an empty guardian list, replacing whatever was there,
                    // and makes the business operational in the same press.
                    business->Guardians = std::vector<std::shared_ptr<Model::CombatBotInfo>>{};
                    business->OperationalStatus = OperationalStatus::Operational;
                }
                break;
        }
    }
    // Drawn once after the loop, so edits to several businesses can go out in a single save.
    DrawSaveGameStateButton(align, button);
    DrawUnlockAll(align);
}

void DebugView_CheatsGS3::RefreshViews() {
    if (ViewController::BusinessController::IsAlive()) ViewController::BusinessController::Instance()->RefreshBusiness3dStatusVisuals();
}

// ---- HOUSE

void DebugView_CheatsGS6::Show() {
    // As in the business tab, the base call comes first because the house config id is read from
    // the boardConfig it sets.
    DebugView_BuildingTab::Show();
    houseConfig = nullptr;
    if (const auto* configs = Configs(); configs && boardConfig && boardConfig->HouseConfigID)
        houseConfig = configs->GetHouseConfig(*boardConfig->HouseConfigID);
}

void DebugView_CheatsGS6::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "HOUSING EDITOR")) return;
    const GuiStyle row = RowStyle(align);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    align.HeaderSize();
    U::NextLine(align, true);
    U::DrawLabel(align, "[Lv]: Level    [SC]: Bounty    [Own]: Status", row);
    if (!m_GameStateBody.housing || !houseConfig) return MissingPart(align, "No housings on this board");
    for (const auto& house : *m_GameStateBody.housing) {
        if (!house) continue;
        U::SetColor(Debug::COLOR_LILAC);
        align.HalfHeader();
        U::NextLine(align, true);
        U::DrawLabel(align, "[" + std::to_string(house->Index) + "] [Lv]:" + std::to_string(house->Level) + " [Own]: " + Name(house->Status), row);
        U::NextLine(align, true);
        align.HalfButton();
        if (!IsUnlocked(house->TileIndex)) {
            U::SetColor(Debug::COLOR_ORANGE);
            U::DrawLabelTab(align, "LOCKED", row, 1);
            continue;
        }
        DrawLevelButtons(align, house->Level, houseConfig->MaxLevel());
        using Model::OperationalStatus;
        // Houses have two choices, not three: a status other than Operational, NotOwned included,
        // offers REPAIR, which makes the house operational.
        if (house->Status != OperationalStatus::Operational) {
            U::SetColor(Debug::COLOR_SCARLET);
            if (U::DrawButton(align, "REPAIR", button)) house->Status = OperationalStatus::Operational;
        } else {
            U::SetColor(Debug::COLOR_OLIVE);
            if (U::DrawButton(align, "DESTROY", button)) house->Status = OperationalStatus::Broken;
        }
    }
    DrawSaveGameStateButton(align, button);
    DrawUnlockAll(align);
}

void DebugView_CheatsGS6::RefreshViews() {
    using ViewController::HousingsController;
    // The controller may not exist while the tab is open; the edit is then kept in the state with
    // no visuals to update.
    if (!HousingsController::IsAlive()) return;
    HousingsController::Instance()->RefreshHousings_Level(true);
    HousingsController::Instance()->RefreshHousings_RepairAndDestroy();
}

// ---- BANK

void DebugView_CheatsGS7::Show() {
    // Sets boardConfig, without which the bank config below stays null and Draw shows the
    // missing-part message.
    DebugView_BuildingTab::Show();
    bankConfig = nullptr;
    if (const auto* configs = Configs(); configs && boardConfig && boardConfig->BankConfigID)
        bankConfig = configs->GetBankConfig(*boardConfig->BankConfigID);
}

void DebugView_CheatsGS7::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "BANK EDITOR")) return;
    const GuiStyle row = RowStyle(align);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    align.HeaderSize();
    U::NextLine(align, true);
    U::DrawLabel(align, "[Lv]: Level   [Own]: Owned Status    [St]: Operational", row);
    // A board has a single bank, so there is no loop; the reference leads to the record in the
    // game state body, which the buttons edit.
    const auto& bank = m_GameStateBody.bank;
    if (!bank || !bankConfig) return MissingPart(align, "No bank on this board");
    U::SetColor(Debug::COLOR_LILAC);
    align.HalfHeader();
    U::NextLine(align, true);
    U::DrawLabel(align, "[BANK] [Lv]:" + std::to_string(bank->Level) + " [Own]:" + Name(bank->OwnedStatus) + " [St]:" + Name(bank->OperationalStatus), row);
    U::NextLine(align, true);
    align.HalfButton();
    // The locked case is a branch and not an early return, so the save and unlock buttons below
    // are still drawn.
    if (!IsUnlocked(bank->TileIndex)) {
        U::SetColor(Debug::COLOR_ORANGE);
        U::DrawLabelTab(align, "LOCKED", row, 1);
    } else {
        DrawLevelButtons(align, bank->Level, bankConfig->MaxLevel());
        using Model::OperationalStatus;
        switch (bank->OperationalStatus) {
            case OperationalStatus::Operational:
                U::SetColor(Debug::COLOR_OLIVE);
                if (U::DrawButton(align, "DESTROY", button)) bank->OperationalStatus = OperationalStatus::Broken;
                break;
            case OperationalStatus::Broken:
                U::SetColor(Debug::COLOR_SCARLET);
                if (U::DrawButton(align, "REPAIR", button)) bank->OperationalStatus = OperationalStatus::Operational;
                break;
            case OperationalStatus::NotOwned:
                U::SetColor(Debug::COLOR_ORANGE);
                if (U::DrawButton(align, "OWN", button)) {
                    // The bank's guardians are of another type than a business's, so the two OWN
                    // branches are not interchangeable.
                    bank->Guardians = std::vector<std::shared_ptr<Model::DefenseData>>{};
                    bank->OperationalStatus = OperationalStatus::Operational;
                }
                break;
        }
    }
    DrawSaveGameStateButton(align, button);
    DrawUnlockAll(align);
}

void DebugView_CheatsGS7::RefreshViews() {
    // The bank has no controller of its own here: its status visuals are refreshed through the
    // business controller, if that is alive.
    if (ViewController::BusinessController::IsAlive()) ViewController::BusinessController::Instance()->RefreshBusiness3dStatusVisuals();
}

}  // namespace DV::DevDebug
