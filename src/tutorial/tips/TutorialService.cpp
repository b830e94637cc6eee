/*
 * Reads the authored tips from the catalogue and the seen keys from the prefs, then decides per
 * request whether a tip may open. InitializeService has to run first, since TryShowTutorial
 * refuses until then. A request passes the package lookup, the seen keys, the stage and the box
 * check in that order; when the box closes, the key joins the state and SaveState writes it out as
 * JSON.
 */
#include "src/tutorial/tips/TutorialService.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/GameStateService.h"

namespace DV::Steps {

// The pointer leads into `packages`, so it is good only while that vector stays unchanged.
const TutorialPackage* TutorialDataCollection::GetTutorialPackage(std::string_view key) const {
    for (const TutorialPackage& package : packages)
        if (package.tutoKey == key) return &package;
    return nullptr;
}

bool TutorialState::IsTutoCleared(std::string_view key) const {
    // An absent list means nothing was seen; that test guards the dereferences after it.
    const bool cleared = clearedTutos && std::find(clearedTutos->begin(), clearedTutos->end(), key) != clearedTutos->end();
    Engine::Debug::Log(fmt::format("[TUTO] IsTutoCleared-> {} = {}", key, cleared ? "True" : "False"));
    return cleared;
}

void TutorialState::AddTuto(const std::string& key) {
    if (!clearedTutos) clearedTutos.emplace();
    clearedTutos->push_back(key);
    IsDirty = true;
    Engine::Debug::Log("[TUTO] AddTuto-> " + key);
}

}  // namespace DV::Steps

namespace DV::ServerMediation {

void TutorialService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: TutorialService");
    // Emptied first, so a failed load leaves no packages from an earlier start. The service still
    // becomes ready and requests then end at "not found".
    m_Collection = Steps::TutorialDataCollection{};
    std::string error;
    if (auto collection = Engine::Catalogue::Data<Steps::TutorialDataCollection>(kCollection, &error)) m_Collection = *collection;
    else if (!error.empty()) Engine::Debug::LogError("TutorialService: " + error);
    LoadState();
    m_IsReady = true;
    if (serviceReadyCallback) serviceReadyCallback();
}

void TutorialService::LoadState() {
    const std::string key = saveKey();
    const std::string text = Engine::Prefs::GetString(key);
    // Replaces the object, so a pointer taken from state() before this call no longer holds.
    m_State = std::make_unique<Steps::TutorialState>();
    if (!text.empty()) {
        std::string error;
        // A stored text that does not read counts as none: the tips show again.
        if (!Engine::Json::Read(text, *m_State, &error)) {
            Engine::Debug::LogError("[TUTO] LoadState -> " + key + " cannot be read: " + error);
            *m_State = Steps::TutorialState{};
        }
    }
    Engine::Debug::Log("[TUTO] LoadState -> " + key + " = " + text);
}

void TutorialService::SaveState() {
    if (!m_State) return;
    const std::string text = Engine::Json::Write(*m_State);
    Engine::Prefs::SetString(saveKey(), text);
    Engine::Prefs::Save();
    m_State->IsDirty = false;
    Engine::Debug::Log("[TUTO] SaveState -> " + text);
}

// Removes the stored text only: keys in m_State still count as seen until LoadState runs again.
void TutorialService::DeleteState() {
    Engine::Prefs::DeleteKey(saveKey());
    Engine::Prefs::Save();
    Engine::Debug::Log("[TUTO] DeleteState -> " + saveKey());
}

int TutorialService::CurrentStageID() const {
    if (m_Stage) return m_Stage();
    const Model::GameState* state = GameStateService::Instance()->GameState();
    return state ? state->CurrentStageID : 0;
}

bool TutorialService::TryShowTutorial(const std::string& key, std::function<void()> completionCallback) {
    Engine::Debug::Log("[TUTO] TryShowTutorial -> " + key);
    if (!m_IsReady || !m_State) return false;
    const Steps::TutorialPackage* package = m_Collection.GetTutorialPackage(key);
    if (!package) {
        Engine::Debug::Log("[TUTO] TryShowTutorial -> " + key + " not found!");
        return false;
    }
    if (m_State->IsTutoCleared(key)) return false;
    const int stage = CurrentStageID();
    // With minBoardLevel 3, stage 2 is refused and stage 3 passes. Without a stage source or a
    // player state the stage is 0.
    if (stage < package->minBoardLevel) return false;
    if (!m_Box) {
        Engine::Debug::LogError("[TUTO] TryShowTutorial -> " + key + ": no tips box");
        return false;
    }
    Engine::Debug::Log(fmt::format("[TUTO] TryShowTutorial -> {} > {}", package->minBoardLevel, stage));
    m_Box->Log(package->dialogPkg, [this, key, completionCallback = std::move(completionCallback), life = std::weak_ptr<bool>(m_Life)] {
        // The service's end destroys m_Life, so a box closing later stops here; `life` must be
        // tested before m_State, which is read through `this`.
        if (life.expired() || !m_State) return;
        // Recorded and saved before the callback, so a callback that asks for this tip again is
        // refused.
        m_State->AddTuto(key);
        SaveState();
        if (completionCallback) completionCallback();
    });
    return true;
}

}  // namespace DV::ServerMediation
