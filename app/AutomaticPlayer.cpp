#include "app/AutomaticPlayer.h"

#include <fmt/format.h>

#include <utility>

#include "app/ExitCodes.h"
#include "app/BattleStep.h"
#include "app/RaidStep.h"
#include "app/CaposStep.h"
#include "app/GuardiansStep.h"
#include "app/EventsStep.h"
#include "app/AdsStep.h"
#include "app/StoreStep.h"
#include "app/CardPlayStep.h"
#include "app/StepInput.h"
#include "app/TaskClaimStep.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/routines/Wait.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/core/model/Enums.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "src/store/wiring/StoreWiring.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockUI.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/ObtainRewardsUI.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/flights/MasterParticleAttractor.h"

using DV::ServerCom::ErrorDialogContent;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using DV::Startup::FTAuthViewController;
using DV::Startup::TermsNConditionsViewController;
using DV::ViewController::CapoUnlockUI;
using DV::ViewController::ObtainRewardsUI;
using DV::ViewController::ObtainRewardsUI_PubGacha;

namespace {

bool g_UpgradeBuildings = false;  // the housing upgrades are pressed (the option of the running player)
bool g_FightBattles = false;       // the battles are fought (the option of the running player)
bool g_TapPending = false;         // the business under the token is about to be tapped: the dice wait
bool g_BuyBundle = false;          // the next bundle pop-up is bought (once), the others closed

// "184590 sc, 312 hc" (absent wallet: "no wallet").
std::string WalletText(const DV::Model::GameState& state) {
    if (!state.CurrencyState) return "no wallet";
    return fmt::format("{} sc, {} hc", state.CurrencyState->SoftCurrency, state.CurrencyState->HardCurrency);
}

// "3+4" (no rolls: "-").
std::string RollsText(const DV::Model::List<int32_t>& rolls) {
    if (!rolls || rolls->empty()) return "-";
    std::string text;
    for (int32_t roll : *rolls) text += (text.empty() ? "" : "+") + std::to_string(roll);
    return text;
}

QRV::Audio::AudioManager* Audio() { return QRV::Audio::AudioManager::IsAlive() ? QRV::Audio::AudioManager::Instance() : nullptr; }

// Where a move started: its landing tile less the rolls, round the board (the press may come after the
// board changed: the next board starts on its first tile).
int32_t StartTile(const DV::Model::BoardMoveInfo& move, const DV::Model::GameState& state) {
    int64_t rolled = 0;
    for (int32_t roll : move.DiceRolls.value_or(std::vector<int32_t>{})) rolled += roll;
    const auto board = ConfigMediationService::Instance()->GetBoardConfig(state.CurrentBoardID);
    const int64_t tiles = board ? board->TileCount() : 0;
    if (tiles <= 0) return state.PlayerAtTile;
    return static_cast<int32_t>(((state.PlayerAtTile - rolled) % tiles + tiles) % tiles);
}

// A curtain moves, or the board's end shows its pop-up or button or loads the next board.
bool BoardEndHoldsTheBoard() {
    if (TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress()) return true;
    // A battle, or one offered, holds the dice.
    if (TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat()) return true;
    if (g_FightBattles && (g_TapPending || BattleStep::FightOffered() || BattleStep::FightButton())) return true;
    if (!DV::ViewController::BoardCompletedController::IsAlive()) return false;
    const auto* end = DV::ViewController::BoardCompletedController::Instance();
    const auto* popup = end->popUp_BoardCompleted.Get();
    return end->NextBoardUnderWay() || end->IsVisibleBtnNextBoard() || (popup && popup->IsOpen());
}

// Presses a button through the screen; false (logged) when something else took the press.
bool PressThroughScreen(Engine::Button* button, const char* what) {
    const Engine::UITest::ClickResult result = Engine::UITest::Click(button);
    if (result.ReachedTarget()) return true;
    Engine::Debug::LogError(std::string("Automatic player: the press on ") + what + " did not reach the button (" +
                            std::string(result.hit ? result.hit->GetName() : "nothing") + " took it)");
    return false;
}

}  // namespace

// The dialog seam over the game's error dialog (or the given dialogs): each opening with a button is
// logged and, after a pause, as a player would after reading it, its button is pressed through the
// screen. A dialog shown again while it waits starts the pause again.
class AutomaticPlayer::AutomaticDialogs final : public DV::ServerCom::IErrorDialogs {
public:
    explicit AutomaticDialogs(AutomaticPlayer& owner) : m_Owner(owner) {}

    void ShowError(const ErrorDialogContent& data, std::function<void()> btnCallback) override {
        m_Dialog = fmt::format("{} | {} [{}]", data.header, data.context, data.buttonLabel);
        Engine::Debug::LogWarning("Message dialog: " + m_Dialog);
        Target().ShowError(data, std::move(btnCallback));
        // The given dialogs are answered by whoever gave them; by hand, the person answers.
        if (m_Owner.m_Options.dialogs || m_Owner.m_Options.byHand) return;
        if (m_PressId >= 0) m_Owner.CancelInvoke(m_PressId);
        m_PressId = m_Owner.Invoke([this] { Press(); }, static_cast<float>(m_Owner.m_Options.dialogPause));
    }
    void CloseError() override {
        if (m_PressId >= 0) m_Owner.CancelInvoke(m_PressId);
        m_PressId = -1;
        Target().CloseError();
    }
    bool IsErrorOpen() const override {
        return m_Owner.m_Options.dialogs ? m_Owner.m_Options.dialogs->IsErrorOpen() : m_Game.IsErrorOpen();
    }

    // A move went through: the next failure starts a new count.
    void ResetPresses() { m_Presses = 0; }

private:
    DV::ServerCom::IErrorDialogs& Target() { return m_Owner.m_Options.dialogs ? *m_Owner.m_Options.dialogs : m_Game; }

    void Press() {
        m_PressId = -1;
        ErrorPopup* popup = CustomMessageService::IsAlive() ? CustomMessageService::Instance()->m_ErrorPopup.Get() : nullptr;
        if (!popup || !popup->IsOpen() || !popup->button) return;
        if (m_Presses >= m_Owner.m_Options.retryLimit) {
            m_Owner.GiveUp(m_Dialog);
            return;
        }
        ++m_Presses;
        Engine::Debug::Log(fmt::format("Message dialog: the automatic player presses its button ({} of {})", m_Presses,
                                       m_Owner.m_Options.retryLimit));
        PressThroughScreen(popup->button.Get(), "the dialog");
    }

    AutomaticPlayer& m_Owner;
    CustomMessageErrorDialogs m_Game;
    std::string m_Dialog;
    int m_PressId = -1;
    int m_Presses = 0;
};

AutomaticPlayer::AutomaticPlayer() : m_AutomaticDialogs(std::make_unique<AutomaticDialogs>(*this)) {}
AutomaticPlayer::~AutomaticPlayer() = default;

std::string_view AutomaticPlayer::PhaseName(Phase phase) {
    switch (phase) {
        case Phase::SigningIn: return "signing in";
        case Phase::LoadingConfigs: return "loading configs";
        case Phase::LoadingState: return "loading the game state";
        case Phase::Playing: return "playing";
        case Phase::Finished: return "finished";
    }
    return "unknown";
}

AutomaticPlayer::Phase AutomaticPlayer::CurrentPhase() const {
    if (m_Finished) return Phase::Finished;
    if (m_GameplayStarts > 0) return Phase::Playing;
    if (!DV::Auth::AuthMediationService::IsAlive() || !DV::Auth::AuthMediationService::Instance()->IsLoggedIn())
        return Phase::SigningIn;
    if (!ConfigMediationService::IsAlive() || !ConfigMediationService::Instance()->HasPackage()) return Phase::LoadingConfigs;
    return Phase::LoadingState;
}

DV::ServerCom::IErrorDialogs* AutomaticPlayer::Dialogs() const { return m_AutomaticDialogs.get(); }

void AutomaticPlayer::Configure(Options options) {
    m_Options = options;
    g_UpgradeBuildings = options.upgradeBuildings;
    g_FightBattles = options.fightBattles;
    g_BuyBundle = options.buyBundle;
}

void AutomaticPlayer::Start() {
    // The presses go through the screen: the event system routes them.
    if (!Engine::Object::FindObjectOfType<Engine::EventSystem>()) {
        Engine::GameObject* events = Engine::GameObject::Create("EventSystem");
        events->AddComponent<Engine::EventSystem>();
        Engine::Object::DontDestroyOnLoad(events);
    }
    m_StartToken = DV::Startup::GameplayCoodinator::OnAnyGameplayStart().Add([this] { OnGameplayStart(); });
    m_FailToken = DV::Startup::OnStartupFailed().Add([this](const std::string& why) { Finish(ExitCodes::StartUpFailed, why); });
}

void AutomaticPlayer::OnDestroy() {
    DV::Startup::GameplayCoodinator::OnAnyGameplayStart().Remove(m_StartToken);
    DV::Startup::OnStartupFailed().Remove(m_FailToken);
    // The seams must not keep a dialog that is gone.
    if (DV::Startup::StartupNeighbours().dialogs == Dialogs()) DV::Startup::StartupNeighbours().dialogs = nullptr;
    if (DV::ServerCom::ServerComService::IsAlive()) DV::ServerCom::ServerComService::Instance()->ErrorService().SetDialogs(nullptr);
    if (DV::Auth::AuthMediationService::IsAlive()) DV::Auth::AuthMediationService::Instance()->SetDialogs(nullptr);
}

void AutomaticPlayer::DragFinger(glm::vec2 from, glm::vec2 to) {
    if (!m_HintDrag.IsRunning()) m_HintDrag = StartRoutine(FingerDrag(from, to));
}

void AutomaticPlayer::Update() {
    if (m_Finished || m_Options.byHand) return;
    PressWhenShown();
    m_SpeechBoxTaps.Update();
    m_HighlightPress.Update();
}

namespace {

// A button the automatic player presses once it is shown and usable (null: not shown).
Engine::Button* Usable(Engine::Button* button) {
    return button && button->GetGameObject()->ActiveInHierarchy() && button->GetInteractable() ? button : nullptr;
}

Engine::Button* GuestButton() {
    auto* screen = dynamic_cast<FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
    if (!screen || !screen->m_ViewGo || !screen->m_ViewGo->ActiveInHierarchy()) return nullptr;
    return Usable(screen->m_BtnGuest.Get());
}

Engine::Button* TermsButton() {
    auto* terms = dynamic_cast<TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
    if (!terms || !terms->m_Popup || !terms->m_Popup->ActiveInHierarchy()) return nullptr;
    return Usable(terms->m_BtnContinue.Get());
}

Engine::Button* RevealButton() {
    using DV::ViewController::ObtainRewardsController;
    // A tutorial step that points at the reclaim leaves the press to its pointer.
    if (!ObtainRewardsController::IsAlive() || TutorialStepPointsAt(UIElement::ReclaimButton_Rewards)) return nullptr;
    ObtainRewardsUI* reveal = ObtainRewardsController::Instance()->obtainRewardsUI.Get();
    ObtainRewardsUI_PubGacha* popup = reveal ? reveal->rewardsPubGacha.Get() : nullptr;
    return popup ? Usable(popup->btnReclaim.Get()) : nullptr;
}

// The board's bundle pop-up, once open: its buy button while a bundle is to be bought and the wallet
// pays it, else its close button.
Engine::Button* BundlePopUpButton() {
    using DV::Store::BundleComponents_Controller;
    if (!BundleComponents_Controller::IsAlive()) return nullptr;
    DV::Store::BundlePopUp* popUp = BundleComponents_Controller::Instance()->bundlePopUp.Get();
    if (!popUp || !popUp->isOpen || !popUp->CanBeClosed()) return nullptr;
    if (g_BuyBundle && popUp->buyBtn)
        if (Engine::Button* buy = Usable(popUp->buyBtn->button.Get())) return buy;
    return Usable(popUp->closeBtn.Get());
}

// Before the bundle pop-up's press: a bundle bought at the phone's store is confirmed there; one
// bundle only.
bool BeforeBundlePress() {
    using DV::Store::BundleComponents_Controller;
    DV::Store::BundlePopUp* popUp = BundleComponents_Controller::Instance()->bundlePopUp.Get();
    if (!g_BuyBundle || !popUp->buyBtn || !Usable(popUp->buyBtn->button.Get())) return true;
    g_BuyBundle = false;
    Engine::Debug::Log("Bundle: the automatic player buys " + popUp->bundleId);
    if (auto* phone = DV::StoreWiring::StandIn()) phone->QueueOutcome(popUp->bundleId, Engine::Purchasing::PurchaseOutcome::Success);
    return true;
}

// The new-capo window: its phrase page, then its stats page.
Engine::Button* CapoWindowButton() {
    using DV::ViewController::CapoUnlockController;
    if (!CapoUnlockController::IsAlive()) return nullptr;
    CapoUnlockUI* window = CapoUnlockController::Instance()->capoUnlockUI.Get();
    if (!window) return nullptr;
    if (auto* stats = window->capoUnlockUI_CapoStats.Get(); stats && Usable(stats->btnContinue.Get())) return stats->btnContinue.Get();
    auto* phrase = window->capoUnlockUI_CapoPhrase.Get();
    return phrase ? Usable(phrase->btnPassToCapoStats.Get()) : nullptr;
}

// A message dialog covers the board: it is answered before any board button.
bool DialogOnScreen() {
    return CustomMessageService::IsAlive() && (CustomMessageService::IsErrorOpen() || CustomMessageService::IsAnyOpen());
}

// The board end's buttons: the boss fight, the repair of all, the go-to-next-board button; none while
// a curtain covers the board, a message dialog is open or the input blocker is on.
DV::ViewController::BoardCompletedController* BoardEnd() {
    using DV::ViewController::BoardCompletedController;
    if (!TransitionController::IsAlive() || TransitionController::Instance()->CurtainInProgress()) return nullptr;
    if (DialogOnScreen()) return nullptr;
    using DV::ViewController::ButtonProtectorController;
    if (ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting()) return nullptr;
    return BoardCompletedController::IsAlive() ? BoardCompletedController::Instance() : nullptr;
}

Engine::Button* BossFightButton() {
    if (BattleStep::HeldBack()) return nullptr;
    auto* end = BoardEnd();
    auto* panel = end ? end->m_BossFightUI.Get() : nullptr;
    return panel && panel->btnBossFight ? Usable(panel->btnBossFight->button.Get()) : nullptr;
}

Engine::Button* RepairAllButton() {
    auto* end = BoardEnd();
    auto* panel = end ? end->m_BossFightUI.Get() : nullptr;
    return panel && panel->btnRepairAll ? Usable(panel->btnRepairAll->button.Get()) : nullptr;
}

Engine::Button* NextBoardButton() {
    auto* end = BoardEnd();
    auto* button = end ? end->m_GoToNextBoardUI.Get() : nullptr;
    return button ? Usable(button->btnAffordable.Get()) : nullptr;
}

// The upgrade button of the housing pop-up open on the player's tile, when it can be paid.
Engine::Button* HousingUpgradeButton() {
    using DV::ViewController::BoardPopUpsController;
    using DV::ViewController::ButtonProtectorController;
    if (!g_UpgradeBuildings || !BoardPopUpsController::IsAlive() || DialogOnScreen()) return nullptr;
    if (ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting()) return nullptr;
    DV::ViewController::WorldPopUp* popUp = BoardPopUpsController::Instance()->popUpHousing.Get();
    if (!popUp || !popUp->IsOpened() || !popUp->GetGameObject()->ActiveInHierarchy()) return nullptr;
    auto* housing = dynamic_cast<DV::ViewController::WorldPopUpHousing*>(popUp->worldPopUpComponent.Get());
    if (!housing || !housing->CanUpgradeReapirInCurrentTile()) return nullptr;
    auto* module = housing->upgradeModule.Get();
    if (!module || !module->GetGameObject()->ActiveInHierarchy() || !module->actionButton) return nullptr;
    return Usable(module->actionButton->button.Get());
}

// The drawn card's actions: reclaim when the card fits in the hand, else discard. The tutorial's draw is
// the script's: its pointer shows what to press.
DV::Cards::DrawCardActionsController* CardActions() {
    using DV::Cards::CardsSystem;
    if (TutorialRunsItsSteps()) return nullptr;
    if (!CardsSystem::IsAlive() || !CardsSystem::Instance()->cardsWorldController) return nullptr;
    DV::Cards::CardsWorldUI* ui = CardsSystem::Instance()->cardsWorldController->cardsUI.Get();
    return ui && ui->actionsPanel && ui->actionsPanel->ActiveInHierarchy() ? ui->redrawCardController.Get() : nullptr;
}

Engine::Button* CardReclaimButton() {
    auto* actions = CardActions();
    return actions && actions->btnReclaim ? Usable(actions->btnReclaim->button.Get()) : nullptr;
}

Engine::Button* CardDiscardButton() {
    auto* actions = CardActions();
    return actions && actions->btnDiscard && !CardReclaimButton() ? Usable(actions->btnDiscard->button.Get()) : nullptr;
}

}  // namespace

// The screens the automatic player answers, each once each time it shows: the sign-in screen's guest
// choice (a sign-in that fails brings the screen back: a bounded number of tries in a row), the terms'
// continue, and the reward reveal's and the new-capo window's buttons.
void AutomaticPlayer::PressWhenShown() {
    PressOnceShown(m_ChoiceId, GuestButton, "Sign-in screen: the automatic player plays as a guest", "the guest choice", [this] {
        if (m_SignInTries >= m_Options.retryLimit + 1) {
            Finish(ExitCodes::StartUpFailed, fmt::format("the guest sign-in failed {} times in a row", m_SignInTries));
            return false;
        }
        ++m_SignInTries;
        return true;
    });
    PressOnceShown(m_ConsentId, TermsButton, "Terms: the automatic player accepts them", "the terms' continue");
    PressOnceShown(m_RevealId, RevealButton, "Reward reveal: the automatic player claims the rewards", "the reveal's claim");
    PressOnceShown(m_CapoWindowId, CapoWindowButton, "New capo: the automatic player reads on", "the new-capo window's button");
    PressOnceShown(m_BundleId, BundlePopUpButton, "Bundle pop-up: the automatic player answers it", "the bundle pop-up's button",
                   BeforeBundlePress);
    PressOnceShown(m_RepairAllId, RepairAllButton, "Boss panel: the automatic player repairs every building", "the repair-all button");
    PressOnceShown(m_BossFightId, BossFightButton, "Boss panel: the automatic player fights the boss", "the boss fight button");
    PressOnceShown(m_NextBoardId, NextBoardButton, "Board complete: the automatic player goes to the next board", "the go-to-next-board button");
    PressOnceShown(m_UpgradeId, HousingUpgradeButton, "Housing: the automatic player upgrades it", "the housing's upgrade button");
    PressOnceShown(m_CardReclaimId, CardReclaimButton, "Card draw: the automatic player takes the card", "the card's reclaim button");
    PressOnceShown(m_CardDiscardId, CardDiscardButton, "Card draw: the hand is full, the automatic player lets the card go",
                   "the card's discard button");
    // The raid: the lobby's first Random candidate, its dice, then the result pop-up's way back to the player's own board.
    PressOnceShown(m_RaidedId, RaidStep::RaidedConfirmButton, "Raided: the automatic player reads what the raids took", "the raided pop-up's button",
                   [] { return !DialogOnScreen(); });
    PressOnceShown(m_RaidLobbyId, RaidStep::LobbyTargetButton, "Raid: the automatic player picks the lobby's first target",
                   "the lobby's first target", [] { return !DialogOnScreen(); });
    PressOnceShown(m_RaidDiceId, RaidStep::DiceButton, "Raid: the automatic player rolls the raid dice", "the raid dice's roll",
                   [] { return !DialogOnScreen(); });
    PressOnceShown(m_RaidEndId, RaidStep::EndRaidButton, "Raid: the automatic player ends the raid", "the result's end-raid button",
                   [] { return !DialogOnScreen(); });
    PressOnceShown(m_RaidRetreatId, RaidStep::RetreatButton, "Raid: the automatic player confirms the retreat", "the result's retreat button",
                   [] { return !DialogOnScreen(); });
    PressOnceShown(m_RaidTricksterId, RaidStep::TricksterButton, "Raid: the automatic player reads on past the trickster's decoy",
                   "the trickster pop-up's continue", [] { return !DialogOnScreen(); });
    PlayBattles();
}

// The battles the board offers (when told to seek them), and every started battle, fought through
// the real screens.
void AutomaticPlayer::PlayBattles() {
    // A message dialog is answered first: it covers the screens behind it.
    if (DialogOnScreen()) return;
    // The tutorial's battle opens by its script; its pop-up's button is not the player's to press then.
    const bool fightsOffered = m_Options.fightBattles && !TutorialRunsItsSteps();
    if (fightsOffered)
        PressOnceShown(m_FightId, BattleStep::FightButton, "Battle: the automatic player fights for the building", "the battle button",
                       [] { return !DialogOnScreen(); });
    PressOnceShown(m_ResultsId, BattleStep::ResultsButton, "Battle: the automatic player closes the results", "the results' continue",
                   [] { return !DialogOnScreen(); });
    // One go at each formation: a formation that stays open after it is the person's to answer.
    if (!TriggerBattle::IsAlive() || !TriggerBattle::Instance()->InCombat() || BattleStep::TakeFormationMiss()) m_FormationPlayed = false;
    // The tutorial's formation is the script's: its pointer shows what to drag and what to press.
    if (!m_FormationPlayed && BattleStep::FormationWaiting() && !m_Formation.IsRunning() && !TutorialRunsItsSteps()) {
        m_FormationPlayed = true;
        m_Formation = StartRoutine(BattleStep::PlayFormation());
    }
    // A person who starts on a business they can fight taps it after a look at the board.
    if (m_Options.fightBattles && m_TapBusiness && m_GameplayStarts > 0 && !DialogOnScreen() && TransitionController::IsAlive() &&
        !TransitionController::Instance()->CurtainInProgress()) {
        m_TapBusiness = false;
        g_TapPending = BattleStep::FightableBusinessUnderToken();
        if (g_TapPending) Invoke([run = m_Run, this] {
            if (run != m_Run || DialogOnScreen() || !BattleStep::TapBusinessUnderToken()) {
                g_TapPending = false;
                return;
            }
            // The dice wait until the pop-up has had the time to offer its battle.
            Invoke([] { g_TapPending = false; }, static_cast<float>(m_Options.choicePause) + 1.0f);
        }, static_cast<float>(m_Options.choicePause));
    }
}

// Presses `find`'s button `choicePause` seconds after it shows, if it is still there then and `before`
// agrees; a pending press is dropped when the button goes.
void AutomaticPlayer::PressOnceShown(int& pending, Engine::Button* (*find)(), const char* log, const char* what,
                                     std::function<bool()> before) {
    const bool shown = find() != nullptr;
    if (shown && pending < 0) {
        pending = Invoke(
            [this, &pending, find, log, what, before = std::move(before)] {
                pending = -1;
                Engine::Button* button = find();
                if (!button || (before && !before())) return;
                Engine::Debug::Log(log);
                CountPress(PressThroughScreen(button, what), what);
            },
            static_cast<float>(m_Options.choicePause));
    } else if (!shown && pending >= 0) {
        CancelInvoke(pending);
        pending = -1;
    }
}

std::optional<double> AutomaticPlayer::UpdateDueIn() const {
    if (m_Finished || m_Options.byHand) return std::nullopt;
    const bool unanswered = (m_ChoiceId < 0 && GuestButton()) || (m_ConsentId < 0 && TermsButton()) ||
                            (m_RevealId < 0 && RevealButton()) || (m_CapoWindowId < 0 && CapoWindowButton()) ||
                            (m_RepairAllId < 0 && RepairAllButton()) || (m_BossFightId < 0 && BossFightButton()) ||
                            (m_NextBoardId < 0 && NextBoardButton()) || (m_UpgradeId < 0 && HousingUpgradeButton()) ||
                            (m_CardReclaimId < 0 && CardReclaimButton()) || (m_CardDiscardId < 0 && CardDiscardButton()) ||
                            (m_BundleId < 0 && BundlePopUpButton()) ||
                            (m_RaidDiceId < 0 && RaidStep::DiceButton()) || (m_RaidLobbyId < 0 && RaidStep::LobbyTargetButton()) ||
                            (m_RaidedId < 0 && RaidStep::RaidedConfirmButton()) || (m_RaidEndId < 0 && RaidStep::EndRaidButton()) ||
                            (m_RaidRetreatId < 0 && RaidStep::RetreatButton()) || (m_RaidTricksterId < 0 && RaidStep::TricksterButton());
    return unanswered ? std::optional<double>(0.0) : std::nullopt;
}

// A screen whose button something else covers cannot be played: after a few tries the run ends.
void AutomaticPlayer::CountPress(bool reached, const char* what) {
    m_MissedPresses = reached ? 0 : m_MissedPresses + 1;
    if (m_MissedPresses >= kMissedPressLimit)
        Finish(ExitCodes::StartUpFailed, fmt::format("{} cannot be pressed: something covers it", what));
}

void AutomaticPlayer::OnGameplayStart() {
    if (m_Finished) return;
    ++m_GameplayStarts;
    ++m_Run;
    m_TapBusiness = true;
    g_TapPending = m_Options.fightBattles;
    BattleStep::ReleaseHold();
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    const auto board = state ? ConfigMediationService::Instance()->GetBoardConfig(state->CurrentBoardID) : nullptr;
    if (!state || !board) {
        Finish(ExitCodes::StartUpFailed, "gameplay started without a game state or its board");
        return;
    }
    Engine::Debug::Log(fmt::format("Start-up: game state {}: board {} ({} tiles), tile {}, turn {}, wallet {}, {} dice",
                                   state->InFTUE ? "of the tutorial" : "loaded", state->CurrentBoardID.value_or("?"),
                                   board->TileCount(), state->PlayerAtTile, state->CurrentTurn, WalletText(*state),
                                   state->DiceAmount));
    StopRoutine(m_Moves);
    m_MoveStep->Cancel();
    // A move the reset cut short is made again on the reloaded board.
    if (m_MoveInFlight) --m_MovesMade;
    m_MoveInFlight = false;
    if (m_Options.byHand) {
        Engine::Debug::Log("Playing by hand: press the dice button to throw the dice; close the window or press Esc to quit");
        return;
    }
    m_Moves = StartRoutine(PlayMoves());
}

Engine::Routine AutomaticPlayer::PlayMoves() {
    while (m_MovesMade < m_Options.moves) {
        auto pause = Engine::Wait::Seconds(m_Options.movePause);
        co_await pause;
        // The board's end (its pop-up, the button, the next board's request and curtain) covers the dice:
        // the move waits for the next board.
        auto boardEnd = Engine::Wait::While([] { return BoardEndHoldsTheBoard(); });
        co_await boardEnd;
        // A raid is played through its own screens first; the moves are the player's own board's.
        auto raid = Engine::Wait::While([] { return RaidStep::GoingToRaid() || RaidStep::InRaid(); });
        co_await raid;
        const DV::Model::GameState* state = GameStateService::Instance()->GameState();
        if (state->DiceAmount < 1) {
            Finish(ExitCodes::Done, fmt::format("no dice left after {} of {} moves (next free die at {})", m_MovesMade,
                                                m_Options.moves, state->StrNextDiceAt.value_or("an unknown time")));
            co_return;
        }
        const int number = ++m_MovesMade;
        m_LastMove = nullptr;
        m_MoveAnswered = false;
        m_MoveInFlight = true;
        if (auto* audio = Audio()) audio->PlaySFX(QRV::Audio::P_SfxID::DICE_THROW, 1.0f);
        m_MoveStep->MakeMove([this, life = std::weak_ptr<int>(m_Life), run = m_Run](DV::Model::Ref<DV::Model::BoardMoveInfo> info) {
            if (life.expired() || run != m_Run) return;
            m_LastMove = std::move(info);
            m_MoveAnswered = true;
        });
        auto answered = Engine::Wait::Until([this] { return m_MoveAnswered; });
        co_await answered;
        m_MoveInFlight = false;
        const DV::Model::Ref<DV::Model::BoardMoveInfo> move = std::move(m_LastMove);
        if (!move) {
            // Made obsolete, or its answer was lost and the state reloaded: the move is made again (a
            // bounded number of times in a row).
            const bool again = ++m_NullMoves <= m_Options.retryLimit;
            if (again) --m_MovesMade;
            Engine::Debug::LogWarning(fmt::format("Move {}/{}: no move came back (made obsolete, or its answer was lost); "
                                                  "nothing moved{}",
                                                  number, m_Options.moves, again ? "; it is made again" : ""));
            continue;
        }
        m_NullMoves = 0;
        ++m_MovesApplied;
        BattleStep::ReleaseHold();
        // The turn loop plays the landing and sends the coins flying; the dice roller is not built yet.
        m_AutomaticDialogs->ResetPresses();
        const DV::Model::GameState* after = GameStateService::Instance()->GameState();
        Engine::Debug::Log(fmt::format("Move {}/{}: dice {}, tile {} -> {} ({}), wallet {}, {} dice left", number,
                                       m_Options.moves, RollsText(move->DiceRolls), StartTile(*move, *after), after->PlayerAtTile,
                                       DV::Model::EnumName(move->LandEarnings.m_TileType), WalletText(*after),
                                       after->DiceAmount));
        // The tasks the move completed, claimed through the task HUD.
        auto claims = StartRoutine(ClaimCompletedTasks(m_Options.choicePause));
        co_await claims;
        // One card of the hand, played through the carousel once the hand holds one.
        // Not while the board's end or the boss panel wants a press: the carousel would cover it.
        const bool boardBusy = BoardEndHoldsTheBoard() || RepairAllButton() || BossFightButton() || NextBoardButton();
        if (m_Options.playCard && !m_CardPlayed && !boardBusy && HandOffersACard()) {
            auto card = StartRoutine(PlayACard(m_Options.choicePause, m_CardPlayed));
            co_await card;
        }
    }
    // A raid or a battle the last move led to is played through first (the capo collection would cover
    // the battle's button).
    auto lastRaid = Engine::Wait::While([] {
        return RaidStep::GoingToRaid() || RaidStep::InRaid() || (TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat()) ||
               (g_FightBattles && (g_TapPending || BattleStep::FightOffered() || BattleStep::FightButton()));
    });
    co_await lastRaid;
    // The capos: the collection, and an upgrade when one is affordable.
    auto capos = StartRoutine(VisitCapos(m_Options.choicePause));
    co_await capos;
    // The gate's guardians: one capo set through the guardians screen.
    if (m_Options.setGuardians) {
        auto guardians = StartRoutine(SetGateGuardian(m_Options.choicePause));
        co_await guardians;
    }
    if (m_Options.claimEvents) {
        auto events = StartRoutine(VisitEvents(m_Options.choicePause));
        co_await events;
    }
    if (m_Options.storePurchases) {
        auto store = StartRoutine(VisitStore(m_Options.choicePause));
        co_await store;
    }
    if (m_Options.buyDailyOffer) {
        auto offer = StartRoutine(BuyDailyOfferInStore(m_Options.choicePause));
        co_await offer;
    }
    if (m_Options.watchAds) {
        auto ads = StartRoutine(WatchAds(m_Options.choicePause));
        co_await ads;
    }
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    Finish(ExitCodes::Done, fmt::format("{} of {} moves applied; tile {}, wallet {}", m_MovesApplied, m_Options.moves,
                                        state->PlayerAtTile, WalletText(*state)));
}

namespace {
std::pair<int, std::string>& LastEnd() {
    static std::pair<int, std::string> last{0, {}};
    return last;
}
}  // namespace

int AutomaticPlayer::LastExitCode() { return LastEnd().first; }
std::string AutomaticPlayer::LastFinishReason() { return LastEnd().second; }

void AutomaticPlayer::Finish(int exitCode, const std::string& why) {
    if (m_Finished) return;
    m_Finished = true;
    m_ExitCode = exitCode;
    LastEnd() = {exitCode, why};
    if (exitCode == 0) Engine::Debug::Log("Session finished: " + why);
    else Engine::Debug::LogError(fmt::format("Session stopped (exit code {}): {}", exitCode, why));
    Engine::Application::Quit(exitCode);
}

void AutomaticPlayer::GiveUp(const std::string& dialog) {
    std::string why =
        fmt::format("gave up after {} retries while {}: {}", m_Options.retryLimit, PhaseName(CurrentPhase()), dialog);
    const std::string& noAnswer = DV::Utils::HttpClient::LastNoAnswer();
    if (!noAnswer.empty()) why += "; last request without an answer: " + noAnswer;
    Finish(ExitCodes::ServerUnreachable, why);
}
