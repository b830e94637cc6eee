#include "src/tutorial/FTUEMediationService.h"

#include <ctime>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::Tutorial {

namespace {

constexpr const char* kInitialState = "tutorial/InitialState";
constexpr const char* kSteps = "tutorial/Steps";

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
    if (!record && !error.empty()) Engine::Debug::LogError("FTUEMediationService: " + error);
    return record;
}

std::string UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

void FTUEMediationService::InitializeService(ServiceReadyCallback ready) {
    Engine::Debug::Log("InitializeService: FTUEMediationService");
    m_Steps.clear();
    if (auto steps = Authored<TutorialSteps>(kSteps)) m_Steps = steps->steps;
    else Engine::Debug::LogError("FTUEMediationService: the content has no tutorial steps (\"" + std::string(kSteps) + "\")");
    m_IsReady = true;
    if (ready) ready();
}

void FTUEMediationService::OnDestroy() { SingletonAsComponent::OnDestroy(); }

bool FTUEMediationService::InFTUE() const {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    return state && state->InFTUE;
}

std::string FTUEMediationService::SnapshotKey() const {
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    const auto ftue = configs->HasPackage() ? configs->FTUEConfig() : nullptr;
    return std::string(PREF_Snapshot) + std::to_string(ftue ? ftue->internalVersion : 0);
}

void FTUEMediationService::SaveStep() const {
    Engine::Prefs::SetInt(SnapshotKey() + "_step", static_cast<int32_t>(m_Step));
    Engine::Prefs::Save();
}

void FTUEMediationService::SaveSnapshot() const {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    if (state && state->InFTUE) {
        Model::GameStateResponse snapshot;
        snapshot.Clone(state);
        Engine::Prefs::SetString(SnapshotKey(), Engine::Json::Write(snapshot));
    }
    SaveStep();
}

void FTUEMediationService::MockGameStateResponse(std::function<void(Model::Ref<Model::GameStateResponse>)> completion) {
    const std::string key = SnapshotKey();
    auto state = std::make_shared<Model::GameStateResponse>();
    std::string error;
    if (Engine::Prefs::HasKey(key) && Engine::Json::Read(Engine::Prefs::GetString(key), *state, &error)) {
        m_Step = static_cast<size_t>(std::max(0, Engine::Prefs::GetInt(key + "_step", 0)));
        Engine::Debug::Log("FTUEMediationService: the tutorial resumes at step " + std::to_string(m_Step));
    } else {
        if (!error.empty()) Engine::Debug::LogError("FTUEMediationService: the saved tutorial cannot be read (" + error + "); it starts again");
        auto initial = Authored<Model::GameStateResponse>(kInitialState);
        if (!initial) {
            Engine::Debug::LogError("FTUEMediationService: the content has no tutorial state (\"" + std::string(kInitialState) + "\")");
            if (completion) completion(nullptr);
            return;
        }
        *state = *initial;  // the cached asset stays as authored
        state->id = Auth::AuthMediationService::Instance()->UserID();
        state->serverTime = UtcNowText();
        state->nextDiceAt = std::string();
        Engine::Prefs::SetString(key, Engine::Json::Write(*state));
        m_Step = 0;
        SaveStep();
        m_StartedJustNow = true;
        Engine::Debug::Log("FTUEMediationService: the tutorial starts");
    }
    if (completion) completion(state);
}

template <class R>
void FTUEMediationService::Answer_(std::string_view kind, const Answer<R>& callback) {
    if (m_Step >= m_Steps.size() || m_Steps[m_Step].kind != kind) {
        Engine::Debug::LogError(m_Step >= m_Steps.size()
                                    ? "FTUEMediationService: " + std::string(kind) + " after the tutorial's last step; nothing happens"
                                    : "FTUEMediationService: " + std::string(kind) + " is not what tutorial step " +
                                          std::to_string(m_Step) + " answers; nothing happens");
        if (callback) callback(nullptr);
        return;
    }
    auto answer = Authored<R>(m_Steps[m_Step].answer.c_str());
    if (!answer) {
        Engine::Debug::LogError("FTUEMediationService: step \"" + m_Steps[m_Step].id + "\" has no readable answer");
        if (callback) callback(nullptr);
        return;
    }
    ++m_Step;
    // A copy: the one applied must not change the authored asset.
    if (callback) callback(std::make_shared<R>(*answer));
    // The answer is applied by now: the snapshot follows the state, with the step reached.
    SaveSnapshot();
    if (m_Step >= m_Steps.size()) EndTutorial();
}

// After the last step the tutorial ends: the next-board request creates the player's state on the
// server (it clears the tutorial flag). It is sent from the next frame, never inside the answer.
void FTUEMediationService::EndTutorial() {
    if (m_Ending) return;
    m_Ending = true;
    Invoke(
        [this] {
            Engine::Debug::Log("FTUEMediationService: the tutorial ends; the player's state is created on the server");
            ServerMediation::ClientAPIService::Instance()->LoadNextBoard([this, life = std::weak_ptr<bool>(m_Life)] {
                if (life.expired()) return;
                m_Ending = false;
                const std::string key = SnapshotKey();
                Engine::Prefs::DeleteKey(key);
                Engine::Prefs::DeleteKey(key + "_step");
                Engine::Prefs::Save();
            });
        },
        0.0f);
}

void FTUEMediationService::MockNextMoveResponse(Answer<Model::PlayerNextMoveResponse> callback) { Answer_("NextMove", callback); }
void FTUEMediationService::MockClaimTaskReward(Answer<Model::TaskRewardResponse> callback) { Answer_("ClaimTaskReward", callback); }
void FTUEMediationService::MockUpgradeCapo(Answer<Model::UpgradeCapoResponse> callback) { Answer_("UpgradeCapo", callback); }
void FTUEMediationService::MockUseCard(Answer<Model::UseCardResponse> callback) { Answer_("UseCard", callback); }
void FTUEMediationService::MockCombat(Answer<Model::CombatResponse> callback) { Answer_("Combat", callback); }
void FTUEMediationService::MockPurchaseChest(Answer<Model::PurchaseChestResponse> callback) { Answer_("PurchaseChest", callback); }
void FTUEMediationService::MockUpgradeHouse(Answer<Model::UpgradeHousingResponse> callback) { Answer_("UpgradeHouse", callback); }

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

}  // namespace DV::Tutorial
