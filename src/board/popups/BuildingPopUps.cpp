/*
 * Fills the business and housing world pop-ups and routes their buttons. FirstStart wires the
 * callbacks; each InjectData then stores the state and its flags, picks one module by the popup
 * rules, fills it and shows it alone. The holder objects around the modules are switched later, by
 * the opening callback, from the flags the last fill left, so a fill has to come before the
 * opening. Closing empties currentUID, and CompareData uses that to tell whether a given building
 * is the one on display.
 */
#include "src/board/popups/BuildingPopUps.h"

#include "platform/core/GameObject.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/Housing.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/popups/BuildingPopupRules.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::ViewController {

using ServerMediation::ConfigMediationService;

namespace {

// Shared by all business pop-ups and not owned here. While it is null, LaunchBattle starts no
// battle and just closes the pop-up.
IBusinessBattles* g_Battles = nullptr;

// Reads only the first argument. The pointer form of any_cast returns null on a type mismatch
// instead of throwing, so args holding anything but exactly a Ref<T> give null, the same as empty
// args.
template <class T>
Model::Ref<T> StateArg(const PopUpArgs& args) {
    if (args.empty()) return nullptr;
    if (const auto* value = std::any_cast<Model::Ref<T>>(&args[0])) return *value;
    return nullptr;
}

// Null when there is no game state or no current board ID. The fills then work without a config,
// which makes their maximum level 0.
Model::Ref<Model::BoardConfig> CurrentBoard() {
    const Model::GameState* state = BoardStateSource::Game();
    if (!state || !state->CurrentBoardID) return nullptr;
    return ConfigMediationService::Instance()->GetBoardConfig(*state->CurrentBoardID);
}

bool InTutorial() {
    const Model::GameState* state = BoardStateSource::Game();
    return state && state->InFTUE;
}

void Sfx(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

template <class M>
void Show(const Engine::Ref<M>& module, bool visible) {
    if (module) module->SetVisible(visible);
}

void Active(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// --- Business ---

void WorldPopupBusiness::SetBattles(IBusinessBattles* battles) { g_Battles = battles; }

// Handlers are added for the modules that are present; a missing one is skipped. The module
// callbacks only raise OnRepair and OnUpgrade, and the subscriptions further down pass these on to
// the controller, so other listeners can join the same events.
void WorldPopupBusiness::FirstStart() {
    WorldPopUpComponent::FirstStart();
    // The casts give the list one element type, as the four modules are of different classes.
    for (UIModule* module : {static_cast<UIModule*>(upgradeModule.Get()), static_cast<UIModule*>(upgradeMaxModule.Get()),
                             static_cast<UIModule*>(notOwnedModule.Get()), static_cast<UIModule*>(repairModule.Get())}) {
        if (module) module->OnClose.Add(this, [this] { Close(); });
    }
    if (notOwnedModule) notOwnedModule->OnAction.Add(this, [this] { LaunchBattle(); });
    if (repairModule) repairModule->OnAction.Add(this, [this] {
        if (m_CurrBusinessState) OnRepair.Invoke(*m_CurrBusinessState);
        Close();
    });
    if (upgradeModule) upgradeModule->OnAction.Add(this, [this] {
        // Raised before Close: currentUID goes out by reference and the closing callback empties
        // it, so a listener called after the close could read an empty UID.
        if (m_CurrBusinessState) OnUpgrade.Invoke(currentUID, *m_CurrBusinessState);
        Close();
    });
    // The business controller answers the actions.
    OnRepair.Add(this, [](const Model::BusinessState& business) {
        if (BusinessController::IsAlive()) BusinessController::Instance()->OnRepair(business);
    });
    OnUpgrade.Add(this, [](const std::string&, const Model::BusinessState& business) {
        if (BusinessController::IsAlive()) BusinessController::Instance()->OnUpgrade(business);
    });
    if (!worldPopUp) return;
    // The flags are read when the pop-up opens, not when this is wired. Exactly one holder ends up
    // active: a business that is broken but not owned gets holderNotOwned, since both other tests
    // need owned.
    worldPopUp->OnOpeningPopUp.Add(this, [this] {
        Active(holderUpgrade, owned && !repairing);
        Active(holderRepair, owned && repairing);
        Active(holderNotOwned, !owned);
        if (!owned) Sfx(QRV::Audio::P_SfxID::Battle_AVAILABLE);
    });
    worldPopUp->OnClosingPopUp.Add(this, [this] { currentUID.clear(); });
}

void WorldPopupBusiness::InjectData(const PopUpArgs& args) {
    auto state = StateArg<Model::BusinessState>(args);
    if (!state) return;
    // The config is looked up only while none is held. A lookup that finds nothing leaves it null,
    // so the next fill tries again; SetBusinessConfig can supply it beforehand.
    if (!m_CurrBusinessConfig) {
        auto board = CurrentBoard();
        if (board && board->BusinessConfigID) m_CurrBusinessConfig = ConfigMediationService::Instance()->GetBusinessConfig(*board->BusinessConfigID);
    }
    InjectData(state, m_CurrBusinessConfig);
}

// A null state leaves the current content and UID as they are. The config may be null and is
// handed to the modules as a plain pointer, null included.
void WorldPopupBusiness::InjectData(const Model::Ref<Model::BusinessState>& state, const Model::Ref<Model::BusinessConfig>& config) {
    EnsureStarted();
    if (!state) return;
    m_CurrBusinessState = state;
    // A missing UID becomes an empty string, which CompareData never matches, so such a business
    // is not taken for the one on display.
    currentUID = state->UID.value_or("");
    // With a maximum of 5, level 3 gets the Upgrade module and level 5 UpgradeMax. Without a
    // config the maximum is 0, so level 3 also counts as the maximum.
    const int32_t maxLevel = config ? config->MaxLevel() : 0;
    const BusinessModule module = ChooseBusinessModule(state->OwnedStatus, state->OperationalStatus, state->Level, maxLevel);
    // These repeat the tests of ChooseBusinessModule, so the holder activated at opening is the
    // one that belongs to the chosen module.
    owned = state->OwnedStatus == Model::OwnedStatus::Owned;
    repairing = state->OperationalStatus == Model::OperationalStatus::Broken;
    atMaxLevel = state->Level >= maxLevel;
    const Model::GameState* game = BoardStateSource::Game();
    const Model::CurrencyState* wallet = game ? game->CurrencyState.get() : nullptr;
    const int32_t tokenTile = BoardStateSource::PlayerAtTile();
    switch (module) {
        case BusinessModule::NotOwned:
            if (notOwnedModule) notOwnedModule->InjectData(*state, game ? game->CurrentTurn : 0, tokenTile);
            break;
        case BusinessModule::Repair:
            if (repairModule) repairModule->InjectData(*state, config.get(), wallet, atMaxLevel, tokenTile);
            break;
        case BusinessModule::Upgrade:
            if (upgradeModule) upgradeModule->InjectData(*state, config.get(), wallet, tokenTile);
            break;
        case BusinessModule::UpgradeMax:
            if (upgradeMaxModule) upgradeMaxModule->InjectData(*state, config.get());
            break;
    }
    // Visibility changes after the fill, so the module comes up with its new data. All four are
    // set each time, which hides the one left by an earlier fill.
    Show(notOwnedModule, module == BusinessModule::NotOwned);
    Show(repairModule, module == BusinessModule::Repair);
    Show(upgradeModule, module == BusinessModule::Upgrade);
    Show(upgradeMaxModule, module == BusinessModule::UpgradeMax);
}

bool WorldPopupBusiness::CompareData(const PopUpArgs& args) const {
    auto state = StateArg<Model::BusinessState>(args);
    // The empty check keeps a closed pop-up from matching a state without a UID, as both sides
    // would be empty strings.
    return state && !currentUID.empty() && state->UID.value_or("") == currentUID;
}

// Chooses and fills again from the held state, reading the wallet, turn and token tile anew. It
// does nothing before the first fill or after Clean.
void WorldPopupBusiness::RefreshBusinessData() {
    if (m_CurrBusinessState) InjectData(m_CurrBusinessState, m_CurrBusinessConfig);
}

// The pop-up closes even when no battle starts, be it for want of a battle entry, a combat already
// running or no held state.
void WorldPopupBusiness::LaunchBattle() {
    Sfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    if (g_Battles && !g_Battles->InCombat() && m_CurrBusinessState) g_Battles->ShowCombatView_LocalBattle(*m_CurrBusinessState);
    Close();
}

void WorldPopupBusiness::Close() {
    if (worldPopUp) worldPopUp->CloseBoardPopUp();
}

// --- Housing ---

void WorldPopUpHousing::FirstStart() {
    WorldPopUpComponent::FirstStart();
    for (UIModule* module : {static_cast<UIModule*>(upgradeModule.Get()), static_cast<UIModule*>(upgradeMaxModule.Get()),
                             static_cast<UIModule*>(repairModule.Get())}) {
        if (module) module->OnClose.Add(this, [this] { Close(); });
    }
    // Housing calls its controller directly, without events of its own. The upgrade passes the
    // housing shown last; the repair call passes none.
    if (upgradeModule) upgradeModule->OnAction.Add(this, [this] {
        if (lastHousingState && HousingsController::IsAlive()) HousingsController::Instance()->OnClickUpgradeConfirmation(*lastHousingState);
        Close();
    });
    if (repairModule) repairModule->OnAction.Add(this, [this] {
        if (HousingsController::IsAlive()) HousingsController::Instance()->OnClickRepairConfirmation();
        Close();
    });
    if (!worldPopUp) return;
    // Housing has no unowned case, so repairing alone decides between the two holders.
    worldPopUp->OnOpeningPopUp.Add(this, [this] {
        Active(holderUpgrade, !repairing);
        Active(holderRepair, repairing);
    });
    worldPopUp->OnClosingPopUp.Add(this, [this] { currentUID.clear(); });
}

// False until a housing has been filled in, as there is no tile to compare with.
bool WorldPopUpHousing::CanUpgradeReapirInCurrentTile() const {
    return lastHousingState && BoardStateSource::PlayerAtTile() == lastHousingState->TileIndex;
}

// Only this overload consumes showCloseBtns. A refill through the state overload leaves the close
// button as it stands.
void WorldPopUpHousing::InjectData(const PopUpArgs& args) {
    InjectData(StateArg<Model::HousingState>(args));
    // An opening: the close button shows unless the tutorial asked otherwise for this one.
    if (HousingsController::IsAlive()) {
        HousingsController* controller = HousingsController::Instance();
        AllowCloseButton(controller->showCloseBtns);
        controller->showCloseBtns = true;
    }
}

void WorldPopUpHousing::InjectData(const Model::Ref<Model::HousingState>& state) {
    EnsureStarted();
    if (!state) return;
    currentUID = state->UID.value_or("");
    // Looked up at every fill, unlike the business config, so the maximum level follows the
    // current board. Without a house config it is 0 and an intact housing gets UpgradeMax.
    auto board = CurrentBoard();
    auto house = board && board->HouseConfigID ? ConfigMediationService::Instance()->GetHouseConfig(*board->HouseConfigID) : nullptr;
    const int32_t maxLevel = house ? house->MaxLevel() : 0;
    atMaxLevel = state->Level >= maxLevel;
    repairing = state->Status == Model::OperationalStatus::Broken;
    // Must be set before CanUpgradeReapirInCurrentTile is called below, which reads the tile from
    // it; otherwise the buttons would be judged by the housing shown before.
    lastHousingState = state;
    const HousingModule module = ChooseHousingModule(state->Status, state->Level, maxLevel);
    const Model::GameState* game = BoardStateSource::Game();
    const Model::CurrencyState* wallet = game ? game->CurrencyState.get() : nullptr;
    const bool onTile = CanUpgradeReapirInCurrentTile();
    switch (module) {
        case HousingModule::Repair:
            if (repairModule) repairModule->InjectData(*state, atMaxLevel, onTile, wallet);
            break;
        case HousingModule::Upgrade:
            if (upgradeModule) upgradeModule->InjectData(*state, onTile, wallet, InTutorial());
            break;
        case HousingModule::UpgradeMax:
            if (upgradeMaxModule) upgradeMaxModule->InjectData(*state);
            break;
    }
    Show(repairModule, module == HousingModule::Repair);
    Show(upgradeModule, module == HousingModule::Upgrade);
    Show(upgradeMaxModule, module == HousingModule::UpgradeMax);
}

bool WorldPopUpHousing::CompareData(const PopUpArgs& args) const {
    auto state = StateArg<Model::HousingState>(args);
    return state && !currentUID.empty() && state->UID.value_or("") == currentUID;
}

void WorldPopUpHousing::CanBeClosed(bool closable) {
    if (worldPopUp) worldPopUp->CanBeClosed(closable);
}

// Reaches the upgrade module only; the close buttons of the repair and maximum modules are
// unaffected.
void WorldPopUpHousing::AllowCloseButton(bool allow) {
    if (upgradeModule) upgradeModule->ShowCloseButton(allow);
}

void WorldPopUpHousing::SetInteraction(bool allow) {
    if (upgradeModule) upgradeModule->SetInteraction(allow);
}

void WorldPopUpHousing::Close() {
    if (worldPopUp) worldPopUp->CloseBoardPopUp();
}

}  // namespace DV::ViewController
