/*
 * Feeds a new player's tutorial from authored content instead of the server, and keeps the
 * progress on the device. InitializeService loads the steps and guides and builds the interpreter
 * and the guides manager over them. MockGameStateResponse then picks the step to start at, from
 * the saved snapshot or from the first step. From there m_CurrentStepID is the shared cursor:
 * Answer_ reads the scripted answer of that step, and StepComplete moves the cursor on and saves
 * at checkpoints. A step with no successor leads to EndTutorial, which hands the player over to
 * the server.
 */
#include "src/tutorial/FTUEMediationService.h"

#include <boost/json/value.hpp>

#include "platform/content/Content.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/tutorial/steps/StepFile.h"

namespace DV::Steps {

namespace {

constexpr const char* kSteps = "tutorial/Steps";
constexpr const char* kGuides = "tutorial/Guides";

// Mirrors the file's {"records": [...]} wrapper, so the member's name has to stay equal to that
// key.
struct BoardTiles {
    std::vector<Model::Ref<Model::BoardTileConfig>> records;
};
DV_RECORD(BoardTiles, records)
struct CombatTiles {
    std::vector<Model::Ref<Model::CombatTileConfig>> records;
};
DV_RECORD(CombatTiles, records)

template <class T>
Model::Ref<T> Authored(const char* name) {
    std::string error;
    auto record = Engine::Catalogue::Data<T>(name, &error);
    // A null record with an empty error passes without a log, so callers must handle null
    // themselves.
    if (!record && !error.empty()) Engine::Debug::LogError("FTUEMediationService: " + error);
    return record;
}

}  // namespace

// Unreadable content does not hold the start-up back: errors are logged, the service still becomes
// ready and the callback still runs, with whatever container is left. The neighbours plugged so
// far go into the interpreter and the guides; later ones arrive through SetInterpreterNeighbours.
void FTUEMediationService::InitializeService(ServiceReadyCallback ready) {
    Engine::Debug::Log("InitializeService: FTUEMediationService");
    // Emptied first, so that a repeated initialisation whose file fails does not go on with the
    // steps of the previous one.
    m_StepContainer = FTUE_StepContainer{};
    m_InitialStepID.clear();
    std::string error;
    if (auto file = Engine::Catalogue::Data<boost::json::value>(kSteps, &error)) {
        StepFile steps;
        if (ReadStepFile(*file, steps, &error)) {
            m_InitialStepID = steps.initialStepId;
            m_StepContainer = std::move(steps.container);
        } else {
            Engine::Debug::LogError("FTUEMediationService: the tutorial's step file cannot be read: " + error);
        }
    } else {
        Engine::Debug::LogError("FTUEMediationService: the content has no tutorial steps (\"" + std::string(kSteps) + "\")" +
                                (error.empty() ? "" : ": " + error));
    }
    m_IsReady = true;
    m_Interpreter = std::make_unique<Steps_Interpreter>(m_StepContainer, m_Neighbours, *this);
    // The old guides go before their container is replaced, and MakeGuides builds the new ones
    // once the file is read.
    m_Guides.reset();
    m_GuidesContainer = Guide_StepContainer{};
    // The steps' read may have left its text here; without the clear, an absent guide file would
    // log that older error as its own.
    error.clear();
    if (auto file = Engine::Catalogue::Data<boost::json::value>(kGuides, &error)) {
        // Guides are optional: a file that is absent without an error text is not reported, unlike
        // the steps above.
        if (!ReadGuideFile(*file, m_GuidesContainer, &error))
            Engine::Debug::LogError("FTUEMediationService: the guide file cannot be read: " + error);
    } else if (!error.empty()) {
        Engine::Debug::LogError("FTUEMediationService: " + error);
    }
    MakeGuides();
    if (ready) ready();
}

void FTUEMediationService::MakeGuides() {
    m_Guides.reset();  // unsubscribes first
    GuidesManager::Context context;
    // The context's functions look the state up at each call, so the guides follow state changes
    // without being rebuilt. This one captures the service, which owns the guides and drops them
    // in OnDestroy.
    context.InFTUE = [this] { return InFTUE(); };
    context.CurrentBoardID = [] {
        const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
        return state ? state->CurrentBoardID.value_or("") : std::string();
    };
    m_Guides = std::make_unique<GuidesManager>(m_GuidesContainer, m_Neighbours, std::move(context), *this);
}

// Before InitializeService this just stores the neighbours. Afterwards the interpreter and the
// guides were built with the old set, so both are rebuilt; a running interpreter routine is
// stopped by that and is not restarted here.
void FTUEMediationService::SetInterpreterNeighbours(InterpreterNeighbours neighbours) {
    m_Neighbours = std::move(neighbours);
    // Whatever progress object the caller filled in is replaced: completed steps have to reach
    // this service's StepComplete.
    m_Neighbours.progress = this;
    if (m_Interpreter) {
        m_Interpreter.reset();  // stops its routine first
        m_Interpreter = std::make_unique<Steps_Interpreter>(m_StepContainer, m_Neighbours, *this);
        MakeGuides();
    }
}

// Guides and interpreter were both given this object, so they are released while it is still
// whole, before the base class does its own teardown.
void FTUEMediationService::OnDestroy() {
    if (m_Guides) m_Guides->Clear();
    m_Guides.reset();
    m_Interpreter.reset();
    SingletonAsComponent::OnDestroy();
}

bool FTUEMediationService::InFTUE() const {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    return state && state->InFTUE;
}

// Gives 0 while no configuration package or no tutorial record is there. The number is part of the
// snapshot's key, so a snapshot saved under version 3 ("ftue_v3") is not found when this gives 0
// or 4, and the tutorial then starts afresh.
int32_t FTUEMediationService::InternalVersion() const {
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    const auto ftue = configs->HasPackage() ? configs->FTUEConfig() : nullptr;
    return ftue ? ftue->internalVersion : 0;
}

std::string FTUEMediationService::SnapshotKey() const { return std::string(FTUE_SAVEKEY_PREFIX) + std::to_string(InternalVersion()); }

void FTUEMediationService::SaveFTUEData(const std::string& data) {
    Engine::Prefs::SetString(SnapshotKey(), data);
    // Flushed at once, so the checkpoint does not depend on a later save.
    Engine::Prefs::Save();
}

std::string FTUEMediationService::GetFTUEData() const { return Engine::Prefs::GetString(SnapshotKey()); }

// Takes the live player state and the cursor as they are now, so m_CurrentStepID must already name
// the step to resume at; StepComplete moves it before calling this.
void FTUEMediationService::SaveFTUEData() {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    MockData data;
    data.gameState = std::make_shared<Model::GameStateResponse>();
    data.gameState->Clone(state);
    data.stepID = m_CurrentStepID;
    // In raid mode the running raid goes along, as its answer's fields (it is not read back).
    if (state->InRaidMode && m_RaidStateSource) {
        // The raid is copied, so the snapshot owns its record apart from the one the source points
        // at.
        if (const Model::RaidStateResponse* raid = m_RaidStateSource()) data.raidState = std::make_shared<Model::RaidStateResponse>(*raid);
    }
    SaveFTUEData(Engine::Json::Write(data));
}

// Resumes when the snapshot parses, has a state and names a step still in the container; otherwise
// it builds a fresh start from the authored first state. The completion gets the state, or null
// when that first state cannot be read, in which case nothing is saved and the cursor stays as it
// was.
void FTUEMediationService::MockGameStateResponse(std::function<void(Model::Ref<Model::GameStateResponse>)> completion) {
    // A hand-over cut short by a reset (its answer never came) is over: this tutorial ends again.
    m_Ending = false;
    const std::string key = SnapshotKey();
    // The earlier layout kept the step's position beside the state: it goes.
    if (Engine::Prefs::HasKey(key + "_step")) Engine::Prefs::DeleteKey(key + "_step");
    const std::string text = GetFTUEData();
    MockData data;
    bool resumed = false;
    if (!text.empty()) {
        std::string error;
        if (!Engine::Json::Read(text, data, &error)) {
            // Both failures below leave resumed false and fall through to the fresh start, so a
            // damaged snapshot is overwritten rather than blocking the player.
            Engine::Debug::LogError("FTUEMediationService: the saved tutorial cannot be read (" + error + "); it starts again");
        } else if (data.stepID.empty() || !data.gameState || !m_StepContainer.GetStep(data.stepID)) {
            Engine::Debug::LogError("FTUEMediationService: the saved tutorial names no step of this tutorial (\"" + data.stepID +
                                    "\"); it starts again");
        } else {
            resumed = true;
        }
    }
    if (!resumed) {
        // Drops whatever a failed or rejected read left behind, including an old raid state.
        data = MockData{};
        data.stepID = m_InitialStepID;
        data.gameState = std::make_shared<Model::GameStateResponse>();
        std::string error;
        // The first state is held as JSON text inside the step container, so it is parsed anew for
        // each fresh start and earlier play cannot have changed it.
        if (!Engine::Json::Read(m_StepContainer.m_Serialized_GameState, *data.gameState, &error)) {
            Engine::Debug::LogError("FTUEMediationService: the tutorial's first state cannot be read: " + error);
            if (completion) completion(nullptr);
            return;
        }
        const std::string userId = Auth::AuthMediationService::Instance()->UserID();
        // The player's id and the time cannot be authored, so they are put over the parsed state,
        // and the next-dice time is blanked.
        data.gameState->id = userId;
        data.gameState->serverTime = ServerMediation::FormulaService::ToServerDateFormat(Engine::Clock::UtcNow());
        data.gameState->nextDiceAt = std::string();
        Engine::Debug::Log("##### USERID " + userId);
        // Saved before the first step is played: quitting ahead of the first checkpoint resumes at
        // the initial step through the branch below, which leaves m_FTUEStartedJustNow untouched.
        SaveFTUEData(Engine::Json::Write(data));
        m_CurrentStepID = m_InitialStepID;
        m_FTUEStartedJustNow = true;
    } else {
        m_CurrentStepID = data.stepID;
        Engine::Debug::Log("FTUEMediationService: the tutorial resumes at step \"" + m_CurrentStepID + "\"");
    }
    if (completion) completion(data.gameState);
}

void FTUEMediationService::Report(int step) {
    if (m_Analytics) m_Analytics->Event_TutorialStep(step);
    else Engine::Debug::LogVerbose("[TUTO] tutorial step " + std::to_string(step) + " (no analytics service)");
}

void FTUEMediationService::Report(const FTUE_Step& step) {
    TutorialAnalytics report;
    // The report borrows the step from the container, so a receiver that keeps it longer than the
    // call depends on the container staying unchanged.
    report.ftueStep = &step;
    report.version = InternalVersion();
    if (m_Analytics) m_Analytics->Event_TutorialStep(report);
}

// Stops the interpreter if it is running; the cursor and the saved snapshot are left alone, so a
// restart resumes from the last save.
void FTUEMediationService::Fault(const std::string& why) {
    Engine::Debug::LogError("FTUEMediationService: " + why);
    if (m_Interpreter && m_Interpreter->isRunning) m_Interpreter->Stop(why);
}

// Gives the completion the next step's id, or an empty string after the last step. When the
// current or the following step is missing, Fault is called and the completion is not.
void FTUEMediationService::StepComplete(std::function<void(const std::string&)> completion) {
    const FTUE_Step* current = m_StepContainer.GetStep(m_CurrentStepID);
    if (!current) {
        Fault("the current step \"" + m_CurrentStepID + "\" is not in the tutorial");
        return;
    }
    if (current->nextStepId.empty()) {
        // The final step reports -2 here, where other steps report the index of their successor.
        // The cursor stays on the final step, and the completion runs before the hand-over begins.
        Report(-2);
        Report(*current);
        if (completion) completion(std::string());
        EndTutorial();
        return;
    }
    Report(*current);
    int index = -1;
    const FTUE_Step* next = m_StepContainer.GetStep(current->nextStepId, index);
    if (!next) {
        Fault("the step after \"" + m_CurrentStepID + "\" (\"" + current->nextStepId + "\") is not in the tutorial");
        return;
    }
    // Moved before the save: if "a" is a checkpoint followed by "b", the snapshot names "b" and
    // the player does not repeat "a". The checkpoint flag is still read from the completed step.
    m_CurrentStepID = next->stepId;
    if (current->checkpoint) SaveFTUEData();
    Report(index);
    if (completion) completion(m_CurrentStepID);
}

template <class R>
void FTUEMediationService::Answer_(const char* operation, const Answer<R>& callback) {
    // Parses the current step's single response text as whichever type the caller asks for; the
    // operation's name serves the log alone. The cursor does not move, so asking twice within one
    // step gives the same answer again.
    const FTUE_Step* step = m_StepContainer.GetStep(m_CurrentStepID);
    auto answer = std::make_shared<R>();
    // Stands for the missing step, where the test below stops before Read can fill in an error.
    std::string error = "the step is not in the tutorial";
    if (!step || !Engine::Json::Read(step->strResponse, *answer, &error)) {
        Fault(std::string(operation) + " at step \"" + m_CurrentStepID + "\" has no readable answer: " + error);
        if (callback) callback(nullptr);
        return;
    }
    if (callback) callback(answer);
}

// After the last step the player's state is created on the server by the next-board request (which
// clears the tutorial flag); sent from the next frame, never inside the step's completion. Input stays
// blocked until its answer: a roll in between would still be the tutorial's, with no step to answer it.
void FTUEMediationService::EndTutorial() {
    // A second call while the hand-over is under way is ignored. The flag falls when the answer
    // comes, or when MockGameStateResponse starts the tutorial again.
    if (m_Ending) return;
    m_Ending = true;
    // Only when nothing holds the blocker already: it must never be protected twice.
    Steps::ITutorialShell* shell = m_Neighbours.shell && !m_Neighbours.shell->IsProtecting() ? m_Neighbours.shell : nullptr;
    if (shell) shell->Protect();
    Invoke(
        [this, shell] {
            Engine::Debug::Log("FTUEMediationService: the tutorial ends; the player's state is created on the server");
            ServerMediation::ClientAPIService::Instance()->LoadNextBoard([this, shell, life = std::weak_ptr<bool>(m_Life)] {
                // The answer may come after this object is gone; m_Life dies with it, so this test
                // has to precede the use of any member.
                if (life.expired()) return;
                m_Ending = false;
                // Releases the blocker only if this call set it, and only if the same shell is
                // still plugged; a shell replaced meanwhile is not touched through the old
                // pointer.
                if (shell && m_Neighbours.shell == shell) shell->Unprotect();
            });
        },
        0.0f);
}

// These entry points differ just in the answer type and the name logged, so the authored response
// of a step must match the action the player takes there.
void FTUEMediationService::MockNextMoveResponse(Answer<Model::PlayerNextMoveResponse> callback) { Answer_("MockNextMoveResponse", callback); }
void FTUEMediationService::MockClaimTaskReward(Answer<Model::TaskRewardResponse> callback) { Answer_("MockClaimTaskReward", callback); }
void FTUEMediationService::MockUpgradeCapo(Answer<Model::UpgradeCapoResponse> callback) { Answer_("MockUpgradeCapo", callback); }
void FTUEMediationService::MockUseCard(Answer<Model::UseCardResponse> callback) { Answer_("MockUseCard", callback); }
void FTUEMediationService::MockCombat(Answer<Model::CombatResponse> callback) { Answer_("MockCombat", callback); }
void FTUEMediationService::MockPurchaseChest(Answer<Model::PurchaseChestResponse> callback) { Answer_("MockPurchaseChest", callback); }
void FTUEMediationService::MockUpgradeHouse(Answer<Model::UpgradeHousingResponse> callback) { Answer_("MockUpgradeHouse", callback); }

// The record getters ask the catalogue at each call and keep nothing here; a null result means the
// content gave no record.
Model::Ref<Model::GameConfig> FTUEMediationService::GetGameConfig() const { return Authored<Model::GameConfig>("tutorial/GameConfig"); }
Model::Ref<Model::BoardConfig> FTUEMediationService::GetBoardConfig() const { return Authored<Model::BoardConfig>("tutorial/BoardConfig"); }
Model::Ref<Model::DeckConfig> FTUEMediationService::GetDeckConfig() const { return Authored<Model::DeckConfig>("tutorial/DeckConfig"); }
Model::Ref<Model::HouseConfig> FTUEMediationService::GetHouseConfig() const { return Authored<Model::HouseConfig>("tutorial/HouseConfig"); }
Model::Ref<Model::BusinessConfig> FTUEMediationService::GetBusinessConfig() const {
    return Authored<Model::BusinessConfig>("tutorial/BusinessConfig");
}
Model::Ref<Model::BoardTaskConfig> FTUEMediationService::GetBoardTaskConfig() const {
    return Authored<Model::BoardTaskConfig>("tutorial/BoardTaskConfig");
}
Model::Ref<Model::GachaPackConfig> FTUEMediationService::GetGachaPackConfig() const {
    return Authored<Model::GachaPackConfig>("tutorial/GachaPackConfig");
}
Model::Ref<Model::ChestConfig> FTUEMediationService::GetChestConfig() const { return Authored<Model::ChestConfig>("tutorial/ChestConfig"); }

// Searches in file order, skipping null entries: the first of two tiles with the same ID wins, and
// an unknown ID or an absent file gives null.
Model::Ref<Model::BoardTileConfig> FTUEMediationService::GetBoardTileConfig(std::string_view boardTileId) const {
    if (auto tiles = Authored<BoardTiles>("tutorial/BoardTiles"))
        for (const auto& tile : tiles->records)
            if (tile && tile->ID == boardTileId) return tile;
    return nullptr;
}

Model::Ref<Model::CombatTileConfig> FTUEMediationService::GetCombatTileConfig(std::string_view combatTileId) const {
    if (auto tiles = Authored<CombatTiles>("tutorial/CombatTiles"))
        for (const auto& tile : tiles->records)
            if (tile && tile->ID == combatTileId) return tile;
    return nullptr;
}

}  // namespace DV::Steps
