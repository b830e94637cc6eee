/*
 * Runs the bank pop-up: picks one of five modules from a bank's state, fills it and turns button
 * events into commands. InjectData stores the state with owned, repairing and atMaxLevel;
 * OnOpening and CheckEFButton read what it stored, so it has to run before them. For the offer,
 * DressOffer caches the config that fits the token's place, CheckEFButton decides whether the
 * button shows, and OnExtraFeature carries the offer out and injects the bank again. Callbacks
 * that may come late hold a reference to the pop-up and test it first.
 */
#include "src/board/bankpopup/WorldPopupBank.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/board/bankpopup/BankPopupRules.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/BuildingRequestScreens.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::ViewController {

using ServerMediation::ConfigMediationService;
using ServerMediation::ExtraFeatureController;
using ServerMediation::ExtraFeatureService;

namespace {

// Shared by all bank pop-ups and not owned here, so a set object must outlive its use or be
// replaced by null. Null turns battles or tips off.
IBankBattles* g_Battles = nullptr;
IBankTips* g_Tips = nullptr;

void Sfx(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

void Active(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Null when the game, its current board, the board's config or its bank id is absent. Callers
// carry on with a null config.
Model::Ref<Model::BankConfig> CurrentBankConfig() {
    const Model::GameState* state = BoardStateSource::Game();
    if (!state || !state->CurrentBoardID) return nullptr;
    auto* configs = ConfigMediationService::Instance();
    auto board = configs->GetBoardConfig(*state->CurrentBoardID);
    return board && board->BankConfigID ? configs->GetBankConfig(*board->BankConfigID) : nullptr;
}

}  // namespace

void WorldPopupBank::SetBattles(IBankBattles* battles) { g_Battles = battles; }
void WorldPopupBank::SetTips(IBankTips* tips) { g_Tips = tips; }

void WorldPopupBank::HandleLandAtBank(const Model::LandInfo& land, int onPassSC) {
    // Only pay beyond the passing amount counts: 500 with an onPassSC of 500 leaves 0 and is
    // ignored, while 800 leaves 300 and is kept for the next filling of an owned bank.
    if (land.m_SoftCurrency - onPassSC <= 0) return;
    landInfo = land;
    delayClaimSegment = true;
}

void WorldPopupBank::FirstStart() {
    WorldPopUpComponent::FirstStart();
    if (worldPopUp) {
        worldPopUp->OnClosePopUp.Add(this, [this] { Hanldle_OnClosePopup(); });
        worldPopUp->OnOpeningPopUp.Add(this, [this] { OnOpening(); });
    }
    if (operationalModule) operationalModule->OnUpgrade.Add(this, [this] { OnUpgrade(); });
    if (destroyedModule) destroyedModule->OnRepair.Add(this, [this] { OnRepair(); });
    if (destroyedMaxModule) destroyedMaxModule->OnRepair.Add(this, [this] { OnRepair(); });
    if (notOwnedModule) {
        notOwnedModule->OnBattle.Add(this, [this] { OnBattle(); });
        notOwnedModule->OnClose.Add(this, [this] { Close(); });
    }
    // The buttons common to the four owned modules are wired in one pass. Each segment view gets
    // the pop-up here because its routines wait until it is shown.
    for (UIModule_BankOwned* module : {static_cast<UIModule_BankOwned*>(operationalModule.Get()),
                                       static_cast<UIModule_BankOwned*>(operationalMaxModule.Get()),
                                       static_cast<UIModule_BankOwned*>(destroyedModule.Get()),
                                       static_cast<UIModule_BankOwned*>(destroyedMaxModule.Get())}) {
        if (!module) continue;
        module->OnGuardians.Add(this, [this] { OnGuardians(); });
        module->OnClose.Add(this, [this] { Close(); });
        if (module->segmentsViewController) module->segmentsViewController->Initialize(worldPopUp);
    }
    if (holderFillBank && holderFillBank->button) holderFillBank->button->onClick.Add(this, [this] { OnExtraFeature(); });
    IsInit = true;
    // Tab 0 shows the production with the offer; tab 1 (the guardians) hides it.
    for (UIModule_BankOwned* module : {static_cast<UIModule_BankOwned*>(operationalModule.Get()),
                                       static_cast<UIModule_BankOwned*>(operationalMaxModule.Get())}) {
        TabsController* tabs = module ? module->tabsController.Get() : nullptr;
        if (!tabs) continue;
        if (tabs->TabsCount() > 0 && tabs->tabs[0] && tabs->tabs[0]->btnTab)
            tabs->tabs[0]->btnTab->onClick.Add(this, [this] { CheckEFButton(); });
        if (tabs->TabsCount() > 1 && tabs->tabs[1] && tabs->tabs[1]->btnTab)
            tabs->tabs[1]->btnTab->onClick.Add(this, [this] {
                if (holderFillBank) holderFillBank->GetGameObject()->SetActive(false);
            });
    }
}

bool WorldPopupBank::TokenOnBank() const {
    // False until a bank has been injected.
    return m_CurrBankState && BoardStateSource::PlayerAtTile() == m_CurrBankState->TileIndex;
}

void WorldPopupBank::InjectData(const PopUpArgs& args) {
    if (args.empty()) return;
    // The pointer form of any_cast gives null for another type, so an argument that is not exactly
    // a Ref to a BankState is ignored instead of throwing.
    if (const auto* state = std::any_cast<Model::Ref<Model::BankState>>(&args[0])) InjectData(*state);
}

// The arguments play no part: the answer depends only on the pop-up being open.
bool WorldPopupBank::CompareData(const PopUpArgs&) const { return worldPopUp && worldPopUp->IsOpened(); }

UIModule_Bank* WorldPopupBank::ShownModule() const {
    for (UIModule_Bank* module : {static_cast<UIModule_Bank*>(notOwnedModule.Get()), static_cast<UIModule_Bank*>(operationalModule.Get()),
                                  static_cast<UIModule_Bank*>(operationalMaxModule.Get()), static_cast<UIModule_Bank*>(destroyedModule.Get()),
                                  static_cast<UIModule_Bank*>(destroyedMaxModule.Get())}) {
        if (module && module->IsVisible()) return module;
    }
    return nullptr;
}

void WorldPopupBank::InjectData(const Model::Ref<Model::BankState>& state) {
    EnsureStarted();
    if (!state) return;
    m_CurrBankState = state;
    auto config = CurrentBankConfig();
    const Model::GameState* game = BoardStateSource::Game();
    // Without a config the maximum is 0, so a bank at level 0 or above counts as being at its
    // maximum.
    const int32_t maxLevel = config ? config->MaxLevel() : 0;
    atMaxLevel = state->Level >= maxLevel;
    // Read from the player's own bank in the game state, which need not be the one passed in.
    const int32_t playerBroken = game && game->BankState ? game->BankState->SegmentsBroken : 0;
    repairing = BankRepairing(state->OperationalStatus, playerBroken);
    owned = state->OwnedStatus == Model::OwnedStatus::Owned;
    const bool onTile = TokenOnBank();
    const BankModule choice = ChooseBankModule(owned, repairing, atMaxLevel);

    UIModule_BankOwned* ownedModule = nullptr;
    switch (choice) {
        case BankModule::Operational: ownedModule = operationalModule.Get(); break;
        case BankModule::OperationalMax: ownedModule = operationalMaxModule.Get(); break;
        case BankModule::Destroyed: ownedModule = destroyedModule.Get(); break;
        case BankModule::DestroyedMax: ownedModule = destroyedMaxModule.Get(); break;
        case BankModule::NotOwned: break;
    }
    if (owned) {
        if (ownedModule) {
            // The flag is cleared on handing over, so one landing plays one payout. Prewarm has to
            // come before the module's InjectData, because the filling reads what it sets. The
            // landing stays pending while the bank is not owned or its module is absent.
            if (delayClaimSegment) {
                delayClaimSegment = false;
                if (landInfo && ownedModule->segmentsViewController) ownedModule->segmentsViewController->Prewarm(*landInfo);
            }
            // The callback runs at the end of a routine with waits, when this pop-up may be gone,
            // so it holds a reference instead of the bare pointer.
            Engine::Ref<WorldPopupBank> self(this);
            ownedModule->InjectData(*state, config.get(), game ? game->CurrencyState.get() : nullptr, [self] {
                if (WorldPopupBank* content = self.Get()) content->CheckEFButton();
            });
            // A missing config gives 0. With a raid level of 3, stage 2 passes false and stage 3
            // passes true; without a game state it is false.
            const int32_t raidLevel = ConfigMediationService::Instance()->GameConfig()
                                          ? ConfigMediationService::Instance()->GameConfig()->RaidUnlockedAtLevel
                                          : 0;
            if (ownedModule->tabsController) ownedModule->tabsController->UnlockTabs(game && game->CurrentStageID >= raidLevel);
        }
        if (onTile && g_Tips) g_Tips->TryShowTutorial(TipOwned);
    } else {
        // No segment view is filled on this path to call CheckEFButton at its end, so the offer is
        // hidden directly.
        if (holderFillBank) holderFillBank->GetGameObject()->SetActive(false);
        if (notOwnedModule) notOwnedModule->InjectData(*state, game ? game->CurrentTurn : 0);
        if (onTile && g_Tips) g_Tips->TryShowTutorial(TipNpc);
    }
    DressOffer();
    // The player's feature states come with the first bank shown; the offer is checked again once they are here.
    auto* features = ExtraFeatureService::Instance();
    // Testing IsLoading as well keeps a second bank, injected during the load, from starting it
    // again.
    if (!features->IsReady() && !features->IsLoading()) {
        Engine::Ref<WorldPopupBank> self(this);
        features->InitializeService([self] {
            WorldPopupBank* content = self.Get();
            if (!content || !content->m_CurrBankState) return;
            content->DressOffer();
            if (content->owned) content->CheckEFButton();
        });
    }

    // Visibility is switched last, once the chosen module has been filled. Each module is compared
    // with the same single choice, so at most one of them is turned on.
    if (notOwnedModule) notOwnedModule->SetVisible(choice == BankModule::NotOwned);
    if (operationalModule) operationalModule->SetVisible(choice == BankModule::Operational);
    if (operationalMaxModule) operationalMaxModule->SetVisible(choice == BankModule::OperationalMax);
    if (destroyedModule) destroyedModule->SetVisible(choice == BankModule::Destroyed);
    if (destroyedMaxModule) destroyedMaxModule->SetVisible(choice == BankModule::DestroyedMax);
}

void WorldPopupBank::DressOffer() {
    // This choice has to match the one in CheckEFButton, or the button would be dressed for one
    // offer and judged by the stock of the other.
    const auto type = TokenOnBank() ? Model::ExtraFeatureTypes::earnBankSegmentSc : Model::ExtraFeatureTypes::fillBankSegment;
    cachedExtraFeatureConfig =
        ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(type, ServerMediation::AdLocation::Board, holderFillBank.Get());
}

void WorldPopupBank::CheckEFButton() {
    if (!m_CurrBankState) return;
    const Model::GameState* game = BoardStateSource::Game();
    // The segment counts come from the player's bank in the game state, while ownership and tile
    // come from the bank last injected. Without a player's bank the counts stay 0.
    const Model::BankState* bank = game ? game->BankState.get() : nullptr;
    ExtraFeatureButtonInputs in;
    in.owned = owned;
    in.repairing = repairing;
    in.onBankTile = TokenOnBank();
    if (bank) {
        in.segmentsFull = bank->SegmentsFull;
        in.segmentsBroken = bank->SegmentsBroken;
        // The returned config is a temporary that lives to the end of this statement, so its
        // pointer must not be kept past the call.
        in.segmentsAtLevel = ServerMediation::FormulaService::GetBankSegmentsAtLevel(CurrentBankConfig().get(), bank->Level);
    }
    // In other cases the stock stays absent and the daily use 0.
    if (!in.repairing && in.owned) {
        const auto type = in.onBankTile ? Model::ExtraFeatureTypes::earnBankSegmentSc : Model::ExtraFeatureTypes::fillBankSegment;
        if (const Model::ExtraFeatureState* feature = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(type)) {
            in.stock = feature->stock;
            in.dailyAmountUsed = feature->dailyAmountUsed;
        }
    }
    const ExtraFeatureButtonDecision decision = CheckExtraFeatureButton(in);
    for (const auto& line : decision.logs) Engine::Debug::Log(line);
    if (holderFillBank) holderFillBank->GetGameObject()->SetActive(decision.shown);
}

void WorldPopupBank::OnExtraFeature() {
    Sfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    // With no config cached by DressOffer, a click only plays its sound.
    if (!cachedExtraFeatureConfig) return;
    Engine::Ref<WorldPopupBank> self(this);
    std::function<void()> next;
    // The token's place at the click settles which command is used. The command is only packed
    // into next here and handed to ActionExtraFeature below.
    if (TokenOnBank()) {
        next = [self] {
            BankController::Instance()->CommandTakeBankSegment([self](int amount) {
                Sfx(QRV::Audio::P_SfxID::BANK_REWARD);
                // The pop-up may be gone when the answer comes. Only the refill depends on it; the
                // input is unblocked and the reward opened either way.
                WorldPopupBank* content = self.Get();
                if (content && content->m_CurrBankState) content->InjectData(content->m_CurrBankState);
                BuildingRequestScreens::UnblockInput();
                Model::RewardData reward;
                reward.Type = "currency";
                reward.SubType = "sc";
                reward.Amount = static_cast<float>(amount);
                if (ObtainRewardsController::IsAlive()) {
                    ObtainRewardsController::Instance()->OpenPopUpReward_Gacha("green", {reward}, [] {
                        if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
                    });
                }
            });
        };
    } else {
        next = [self] {
            BankController::Instance()->CommandFillBankSegment([self](Model::Ref<Model::BankState> bank) {
                WorldPopupBank* content = self.Get();
                // The answered bank as the player state applied it (its ownership derived).
                const Model::GameState* game = BoardStateSource::Game();
                // The answered bank is the fallback for a game state without one. Unblocking stays
                // outside this check, so the input is released even when nothing can be refilled.
                if (content && bank) content->InjectData(game && game->BankState ? game->BankState : bank);
                BuildingRequestScreens::UnblockInput();
            });
        };
    }
    ExtraFeatureController::Instance()->ActionExtraFeature(std::move(next), std::string(Model::TextOrEmpty(cachedExtraFeatureConfig->ID)));
}

void WorldPopupBank::OnOpening() {
    // Exactly one of the three conditions holds: an owned bank under repair gives false, true,
    // false. The flags are those of the last InjectData.
    Active(holderOperational, owned && !repairing);
    Active(holderRepair, owned && repairing);
    Active(holderNotOwned, !owned);
    Sfx(owned ? QRV::Audio::P_SfxID::BANK_LANDING : QRV::Audio::P_SfxID::Battle_AVAILABLE);
}

void WorldPopupBank::Close() {
    if (worldPopUp) worldPopUp->CloseBoardPopUp();
}

void WorldPopupBank::OnUpgrade() {
    Sfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    Close();
    // With no controller alive the command is dropped, though the pop-up has already been closed;
    // OnRepair behaves the same.
    if (BankController::IsAlive()) BankController::Instance()->CommandUpgrade();
}

void WorldPopupBank::OnRepair() {
    Sfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    Close();
    if (BankController::IsAlive()) BankController::Instance()->CommandRepairBank();
}

void WorldPopupBank::OnGuardians() {
    Sfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    // Closing comes before the check below, so the pop-up goes away even when the board stays.
    Close();
    // Without guardians management the board stays: no curtain that nothing would lift.
    if (!BankController::HasBankDefense()) {
        Engine::Debug::LogError("[bank] guardians management is not available; the board stays");
        return;
    }
    // The controller is tested inside the callback, at the moment it is needed, since it may be
    // gone by then.
    TransitionController::Instance()->GameContextTransition(GameContext::guardians, TransitionStyle::Loading, [] {
        if (BankController::IsAlive()) BankController::Instance()->OpenBankDefense();
    });
}

void WorldPopupBank::OnBattle() {
    Sfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    // A fight needs a battle service, no combat under way and an injected bank. The pop-up closes
    // whether or not one starts.
    if (g_Battles && !g_Battles->InCombat() && m_CurrBankState) g_Battles->ShowCombatView_LocalBattle(*m_CurrBankState);
    Close();
}

}  // namespace DV::ViewController
