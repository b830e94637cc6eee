/*
 * Drives a game session as a chain of routines: services, configuration, player state, then dice
 * moves. A step that asks a service for something hands it a callback from StepCompletion and
 * waits on StepDone; both use one flag, so steps must run one at a time. A run number and a
 * lifetime token let late answers be dropped after a reset or the object's end. ResetGame only
 * marks a restart, which Update carries out. The automatic dialog presses count towards a limit,
 * and passing it ends the session through Finish, like the other endings.
 */
#include "app/ClientSession.h"

#include "app/ExitCodes.h"

#include <fmt/format.h>

#include <utility>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Screen.h"
#include "platform/routines/Wait.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/core/model/Enums.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/board/wiring/BoardScene.h"
#include "src/ui/menu/MenuController.h"

using DV::ServerCom::ErrorDialogContent;
using DV::ServerCom::ServerComService;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using QRV::Audio::AudioManager;
using QRV::Audio::MusicID;
using QRV::Audio::P_SfxID;

namespace {

// "184590 sc, 312 hc" (absent wallet: "no wallet").
std::string WalletText(const DV::Model::GameState& state) {
    if (!state.CurrencyState) return "no wallet";
    return fmt::format("{} sc, {} hc", state.CurrencyState->SoftCurrency, state.CurrencyState->HardCurrency);
}

// "3+4" (no rolls: "-").
std::string RollsText(const DV::Model::List<int32_t>& rolls) {
    // A null list and an empty one read the same.
    if (!rolls || rolls->empty()) return "-";
    std::string text;
    // The plus sign goes in only once the text holds something, so a single roll of 5 reads "5".
    for (int32_t roll : *rolls) text += (text.empty() ? "" : "+") + std::to_string(roll);
    return text;
}

// The game's sound, when the audio rig is up.
AudioManager* Audio() { return AudioManager::IsAlive() ? AudioManager::Instance() : nullptr; }

// A move that paid sends its reward flying from the middle of the screen to the HUD.
void SendRewardFlights(int32_t softBefore, int32_t hardBefore) {
    // Flights are only decoration, so without the attractor or a wallet the move goes on without
    // them.
    if (!MasterParticleAttractor::IsAlive()) return;
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!state || !state->CurrencyState) return;
    MasterParticleAttractor* flights = MasterParticleAttractor::Instance();
    // Pixel coordinates of the centre: a 1920 by 1080 screen gives (960, 540), converted to the
    // world point where the particles start.
    const glm::vec3 origin = flights->ConvertScreenToWorld_Origin(
        glm::vec3(Engine::Screen::Width() / 2.0f, Engine::Screen::Height() / 2.0f, 0.0f));
    // Only a gain flies: 500 coins before and 650 after send coins, while 500 after, or 450, send
    // none. The two currencies are tested separately, so one move can send both.
    if (state->CurrencyState->SoftCurrency > softBefore) flights->PlayParticles(MasterParticleAttractor::Coins, origin, false);
    if (state->CurrencyState->HardCurrency > hardBefore) flights->PlayParticles(MasterParticleAttractor::Diamonds, origin, false);
}

constexpr const char* kAudioRig = "ui/audio/AudioManager";
constexpr const char* kCurrencyHud = "ui/hud/CurrencyHUD";
constexpr const char* kMenuBar = "ui/menu/MenuBar";

// Builds an authored template once; false (logged) when the content lacks it or it cannot be built.
bool InstantiateOnce(bool alive, const char* name, const char* what) {
    // After a soft reset the object is still there. Returning true without building a second one
    // lets the caller go on to set up the existing one.
    if (alive) return true;
    // Content without the template is an accepted case and only warned about; a template that
    // exists but fails to build is logged as an error. Callers see false for both.
    if (!Engine::Catalogue::HasTemplate(name)) {
        Engine::Debug::LogWarning(std::string("The content has no ") + what + ": the session goes on without it");
        return false;
    }
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
    if (!original) {
        Engine::Debug::LogError(std::string("The ") + what + " cannot be built: " + error);
        return false;
    }
    Engine::Object::Instantiate(original);
    return true;
}

}  // namespace

// The automatic player of the message dialogs: the error service shows its dialogs on the real error
// dialog; each one that opens with a pressable button is logged and, after a pause, as a player would
// after reading it, its button is pressed through the screen (the event system's routing, so whatever
// covers the button would take the press). A dialog shown again while it waits starts the pause again.
class ClientSession::AutomaticDialogs final : public DV::ServerCom::IErrorDialogs {
public:
    explicit AutomaticDialogs(ClientSession& owner) : m_Owner(owner) {}

    // Shows the dialog first and then schedules the press, replacing one still pending, so that at
    // most one press waits at a time.
    void ShowError(const ErrorDialogContent& data, std::function<void()> btnCallback) override {
        // Kept as text because GiveUp quotes it later, when the dialog's data is no longer at
        // hand.
        m_Dialog = fmt::format("{} | {} [{}]", data.header, data.context, data.buttonLabel);
        Engine::Debug::LogWarning("Message dialog: " + m_Dialog);
        m_Dialogs.ShowError(data, std::move(btnCallback));
        if (m_PressId >= 0) m_Owner.CancelInvoke(m_PressId);
        m_PressId = m_Owner.Invoke([this] { Press(); }, static_cast<float>(m_Owner.m_Options.dialogPause));
    }
    void CloseError() override {
        // The pending press goes with the dialog; otherwise it could fire early on a dialog opened
        // shortly afterwards.
        if (m_PressId >= 0) m_Owner.CancelInvoke(m_PressId);
        m_PressId = -1;
        m_Dialogs.CloseError();
    }
    bool IsErrorOpen() const override { return m_Dialogs.IsErrorOpen(); }

    // A move went through: the next failure starts a new count.
    void ResetPresses() { m_Presses = 0; }

private:
    void Press() {
        // This press has fired, so its id is spent. It is cleared before the click because the
        // button's callback may show another dialog and store a new id, which a later clear would
        // lose.
        m_PressId = -1;
        ErrorPopup* popup = CustomMessageService::IsAlive() ? CustomMessageService::Instance()->m_ErrorPopup.Get() : nullptr;
        // The dialog may have been closed during the pause, in which case nothing is pressed or
        // counted.
        if (!popup || !popup->IsOpen() || !popup->button) return;
        // Tested before the press: with a limit of 3, three dialogs are answered and the fourth
        // ends the session. Only an applied move clears the count, so failures during start-up and
        // across soft resets add up.
        if (m_Presses >= m_Owner.m_Options.retryLimit) {
            m_Owner.GiveUp(m_Dialog);
            return;
        }
        // Counted before the click, so a press that something else takes counts as well.
        ++m_Presses;
        Engine::Debug::Log(fmt::format("Message dialog: the automatic player presses its button ({} of {})", m_Presses,
                                       m_Owner.m_Options.retryLimit));
        const Engine::UITest::ClickResult result = Engine::UITest::Click(popup->button.Get());
        if (!result.ReachedTarget())
            Engine::Debug::LogError("Message dialog: the press did not reach the button (" +
                                    std::string(result.hit ? result.hit->GetName() : "nothing") + " took it)");
    }

    // The session owns this object, so the reference stays valid for as long as the dialogs exist.
    ClientSession& m_Owner;
    CustomMessageErrorDialogs m_Dialogs;
    std::string m_Dialog;
    // The id of the scheduled press; -1 when none is pending.
    int m_PressId = -1;
    int m_Presses = 0;
};

ClientSession::ClientSession() : m_AutomaticDialogs(std::make_unique<AutomaticDialogs>(*this)) {}
// Defined here because destroying the unique_ptr needs the complete AutomaticDialogs type, which
// the header only declares.
ClientSession::~ClientSession() = default;

std::string_view ClientSession::PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Idle: return "idle";
        case Phase::Initialising: return "initialising";
        case Phase::LoadingConfigs: return "loading configs";
        case Phase::LoadingState: return "loading the game state";
        case Phase::CreatingState: return "creating the game state";
        case Phase::Playing: return "playing";
        case Phase::Finished: return "finished";
    }
    return "unknown";
}

// Dialogs given in the options take precedence; the automatic ones are the fallback, so the result
// is not null.
DV::ServerCom::IErrorDialogs* ClientSession::Dialogs() const {
    return m_Options.dialogs ? m_Options.dialogs : m_AutomaticDialogs.get();
}

void ClientSession::Start() {
    // The dialogs are pressed through the screen: the event system routes the presses.
    if (!Engine::Object::FindObjectOfType<Engine::EventSystem>())
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    StartRoutine(Run());
}

void ClientSession::Update() {
    if (!m_ResetRequested) return;
    // Cleared before the new run starts, so one request gives one restart, and several requests
    // made before this update give a single one too.
    m_ResetRequested = false;
    // The old run may still be waiting on a step whose answer is now ignored. It must be stopped
    // before the new run starts, since both would share m_StepDone and m_Phase.
    StopAllRoutines();
    StartRoutine(Run());
}

void ClientSession::OnDestroy() {
    // The error service outlives this object only while the player tears the world down.
    if (ServerComService::IsAlive()) {
        DV::ServerCom::ServerComErrorService& errors = ServerComService::Instance()->ErrorService();
        // The reset handler is this object and the dialogs may be its own member, so the error
        // service must not keep using them once the object is gone.
        errors.SetDialogs(nullptr);
        errors.SetGameReset(nullptr);
        errors.SetLocalisation(nullptr);
    }
}

void ClientSession::ResetGame() {
    // A finished session stays finished: a late reset must not start it again after the
    // application was asked to quit.
    if (IsFinished()) return;
    ++m_Resets;
    // Raised at once, though the restart waits for Update: answers arriving in between already
    // count as belonging to an earlier run.
    ++m_Run;
    Engine::Debug::LogWarning(fmt::format("Soft reset {}: the session starts again from its services", m_Resets));
    if (DV::ServerCom::IErrorDialogs* dialogs = Dialogs(); dialogs && dialogs->IsErrorOpen()) dialogs->CloseError();
    // Restarted from the update phase, never from inside the running flow.
    m_ResetRequested = true;
}

void ClientSession::Finish(int exitCode, const std::string& why) {
    // The first ending wins. Later calls change neither the exit code nor the logged reason.
    if (IsFinished()) return;
    m_Phase = Phase::Finished;
    m_ExitCode = exitCode;
    if (exitCode == 0) Engine::Debug::Log("Session finished: " + why);
    else Engine::Debug::LogError(fmt::format("Session stopped (exit code {}): {}", exitCode, why));
    Engine::Application::Quit(exitCode);
}

void ClientSession::GiveUp(const std::string& dialog) {
    // Built before Finish is called, because Finish overwrites the phase that this text names.
    std::string why = fmt::format("gave up after {} retries while {}: {}", m_Options.retryLimit, PhaseName(m_Phase), dialog);
    const std::string& noAnswer = DV::Utils::HttpClient::LastNoAnswer();
    if (!noAnswer.empty()) why += "; last request without an answer: " + noAnswer;
    Finish(ExitCodes::ServerUnreachable, why);
}

// Clears the flag before the request is made, so that a service answering at once, inside the
// call, is not missed. Call it once for each step, as part of starting the request, and wait with
// StepDone afterwards.
std::function<void()> ClientSession::StepCompletion() {
    m_StepDone = false;
    return [this, life = std::weak_ptr<int>(m_Life), run = m_Run] {
        // The lifetime is tested first, since reading m_Run needs the object to exist. Example: a
        // step begun in run 0 and answered after a reset finds m_Run at 1 and leaves the new run's
        // flag alone.
        if (life.expired() || run != m_Run) return;
        m_StepDone = true;
    };
}

// Runs at the start of each run, before any service is initialised, so that the services find
// their dialogs, loader and state source in place from their first request on.
void ClientSession::PlugNeighbours() {
    ServerComService* facade = ServerComService::Instance();
    DV::ServerCom::ServerComErrorService& errors = facade->ErrorService();
    errors.SetDialogs(Dialogs());
    errors.SetGameReset(this);
    errors.SetLocalisation(LanguageService::Instance());
    ConfigMediationService* configs = ConfigMediationService::Instance();
    configs->SetConfigLoader(facade);
    configs->SetFTUEStateSource(GameStateService::Instance());
    // The core game API links the facade to the player state and the state reload.
    ClientAPIService::Instance();
}

void ClientSession::StartAudio() { InstantiateOnce(AudioManager::IsAlive(), kAudioRig, "audio rig"); }

// The HUD shows the loaded state and follows the store from here on.
void ClientSession::StartHud() {
    using DV::ViewController::CurrencyController;
    // Leaving here skips the menu bar too: it is brought up only after the currency HUD.
    if (!InstantiateOnce(CurrencyController::IsAlive(), kCurrencyHud, "currency HUD")) return;
    CurrencyController* hud = CurrencyController::Instance();
    // Also runs when the HUD survived a soft reset, so that it shows the state loaded by the new
    // run.
    hud->CustomStart();
    hud->ShowUI();
    hud->Refresh();
    // The menu bar under the board, its board button chosen.
    using DV::ViewController::MenuController;
    if (!InstantiateOnce(MenuController::IsAlive(), kMenuBar, "menu bar")) return;
    MenuController::Instance()->Clean();
    MenuController::Instance()->ShowUI();
}

// Each step is awaited in turn. A step that ends the session only returns from its own routine, so
// Run has to test IsFinished itself before going on; InitializeServices has no such ending of its
// own.
Engine::Routine ClientSession::Run() {
    StartAudio();
    // Audio is looked up at each use and may be null, since the session also runs when the rig
    // could not be brought up.
    if (AudioManager* audio = Audio()) audio->PlayMusic(MusicID::Loop_Loading, false, false, false, 0, 1.0f);
    co_await InitializeServices();
    co_await LoadConfigs();
    if (IsFinished()) co_return;
    co_await LoadGameState();
    if (IsFinished()) co_return;
    co_await PlayMoves();
}

// The services start strictly in this order, each one waiting for the completion of the one
// before: the facade, then the configuration store, then the game-state store.
Engine::Routine ClientSession::InitializeServices() {
    m_Phase = Phase::Initialising;
    PlugNeighbours();
    ServerComService::Instance()->InitializeService(StepCompletion());
    auto facadeReady = StepDone();
    co_await facadeReady;
    ConfigMediationService::Instance()->InitializeService(StepCompletion());
    auto configsReady = StepDone();
    co_await configsReady;
    GameStateService::Instance()->InitializeService(StepCompletion());
    auto stateReady = StepDone();
    co_await stateReady;
    Engine::Debug::Log("Start-up: services initialised");
}

Engine::Routine ClientSession::LoadConfigs() {
    m_Phase = Phase::LoadingConfigs;
    ConfigMediationService::Instance()->LoadConfigs(StepCompletion());
    auto loaded = StepDone();
    co_await loaded;
    ConfigMediationService* configs = ConfigMediationService::Instance();
    // The completion carries no result, so success is judged by whether the store now holds a
    // package.
    if (!configs->HasPackage()) {
        Finish(ExitCodes::StartUpFailed, "the configuration package could not be read");
        co_return;
    }
    // A language service reading its texts from the configuration takes them now (ignored otherwise).
    LanguageService::Instance()->InitializeWithConfig(configs->TranslationConfig());
    // The board list may be null; the log line then counts 0 boards.
    const auto& boards = configs->BoardConfig();
    Engine::Debug::Log(fmt::format("Start-up: configuration loaded ({} boards)", boards ? boards->size() : 0));
}

Engine::Routine ClientSession::LoadGameState() {
    m_Phase = Phase::LoadingState;
    // Cleared for each run: a value left from before a reset would send a player whose state loads
    // normally down the creating path.
    m_StateNotFound = false;
    // One completion serves both outcomes, as a single wait follows. The not-found handler marks
    // the outcome first and then completes the step.
    std::function<void()> done = StepCompletion();
    ClientAPIService::Instance()->LoadGameState(done, [this, done, life = std::weak_ptr<int>(m_Life), run = m_Run] {
        // Guarded here as well as inside done, because the next line writes to the object before
        // done makes its own test.
        if (life.expired() || run != m_Run) return;
        m_StateNotFound = true;
        done();
    });
    auto loaded = StepDone();
    co_await loaded;
    if (m_StateNotFound) {
        // A player without a game state: the server creates one.
        m_Phase = Phase::CreatingState;
        Engine::Debug::Log("Start-up: the server holds no game state for this player; creating it");
        ClientAPIService::Instance()->CreateGameState(StepCompletion());
        auto created = StepDone();
        co_await created;
    }

    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    // Covers both paths: a load and a creation that complete without leaving a state end here
    // alike, as does a state that names no board.
    if (!state || !state->CurrentBoardID) {
        Finish(ExitCodes::StartUpFailed, "no game state could be loaded");
        co_return;
    }
    // Tested before the HUD and board scene are brought up, so that neither is built for a board
    // the configuration does not know.
    const auto board = ConfigMediationService::Instance()->GetBoardConfig(state->CurrentBoardID);
    if (!board) {
        Finish(ExitCodes::StartUpFailed, "the player's board \"" + *state->CurrentBoardID + "\" is not in the configuration package");
        co_return;
    }
    if (AudioManager* audio = Audio()) audio->PlayMusic(MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    StartHud();
    // The wiring comes before the start, and both wait until the state and its board are known to
    // be there.
    DV::BoardWiring::WireBoardScene({});
    DV::BoardWiring::StartBoardScene();
    Engine::Debug::Log(fmt::format("Start-up: game state {}: board {} ({} tiles), tile {}, turn {}, wallet {}, {} dice",
                                   m_StateNotFound ? "created" : "loaded", *state->CurrentBoardID, board->TileCount(),
                                   state->PlayerAtTile, state->CurrentTurn, WalletText(*state), state->DiceAmount));
}

Engine::Routine ClientSession::PlayMoves() {
    m_Phase = Phase::Playing;
    // m_MovesMade is kept across soft resets: with 3 moves wanted and 2 already asked for, the new
    // run asks for just one more.
    while (m_MovesMade < m_Options.moves) {
        auto pause = Engine::Wait::Seconds(m_Options.movePause);
        co_await pause;
        const DV::Model::GameState* state = GameStateService::Instance()->GameState();
        // Running out of dice is a normal ending, so it finishes with the same exit code as a
        // completed set of moves.
        if (state->DiceAmount < 1) {
            Finish(ExitCodes::Done, fmt::format("no dice left after {} of {} moves (next free die at {})", m_MovesMade, m_Options.moves,
                                  state->StrNextDiceAt.value_or("an unknown time")));
            co_return;
        }
        // Counted when asked for, not when answered, so a move that a reset interrupts is not
        // asked for again.
        const int number = ++m_MovesMade;
        // Position and balances are copied out before the request, because the answer changes the
        // state and the log and reward flights compare against the old values.
        const int32_t from = state->PlayerAtTile;
        const int32_t softBefore = state->CurrencyState ? state->CurrencyState->SoftCurrency : 0;
        const int32_t hardBefore = state->CurrencyState ? state->CurrencyState->HardCurrency : 0;
        // Emptied so that an answer without a move cannot be mistaken for the previous one.
        m_LastMove = nullptr;
        if (AudioManager* audio = Audio()) audio->PlaySFX(P_SfxID::DICE_THROW, 1.0f);
        ClientAPIService::Instance()->NextMove(
            state->CurrentTurn, [this, done = StepCompletion(), life = std::weak_ptr<int>(m_Life), run = m_Run](
                                    DV::Model::Ref<DV::Model::BoardMoveInfo> info) {
                // A late answer from an earlier run must not store its move where the current run
                // would read it.
                if (life.expired() || run != m_Run) return;
                m_LastMove = std::move(info);
                done();
            });
        auto answered = StepDone();
        co_await answered;
        const DV::Model::Ref<DV::Model::BoardMoveInfo> move = std::move(m_LastMove);
        // A null answer means that the move was not applied. It uses up one of the wanted moves
        // but not an applied one, so the closing line can read "2 of 3 moves applied".
        if (!move) {
            Engine::Debug::LogWarning(fmt::format("Move {}/{}: made obsolete by a resynchronisation; nothing moved", number,
                                                  m_Options.moves));
            continue;
        }
        ++m_MovesApplied;
        if (AudioManager* audio = Audio()) audio->PlaySFX(P_SfxID::TOKEN_LANDING_REGULAR, 1.0f);
        // Comes after the answer, when the store holds the new balances to compare with those
        // taken before the throw.
        SendRewardFlights(softBefore, hardBefore);
        // Only an applied move counts as progress; an obsolete one has already left this round and
        // keeps the press count as it was.
        m_AutomaticDialogs->ResetPresses();
        const DV::Model::GameState* after = GameStateService::Instance()->GameState();
        Engine::Debug::Log(fmt::format("Move {}/{}: dice {}, tile {} -> {} ({}), wallet {}, {} dice left", number,
                                       m_Options.moves, RollsText(move->DiceRolls), from, after->PlayerAtTile,
                                       DV::Model::EnumName(move->LandEarnings.m_TileType), WalletText(*after),
                                       after->DiceAmount));
    }
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    // Reached when the wanted moves have been asked for, including at once when the options ask
    // for none. Obsolete moves do not make the exit code a failure.
    Finish(ExitCodes::Done, fmt::format("{} of {} moves applied; tile {}, wallet {}", m_MovesApplied, m_Options.moves,
                          state->PlayerAtTile, WalletText(*state)));
}
