/*
 * Turns the next-energy times in the player state into running timers, and each expired timer into
 * one refill request. StartTimers subscribes to the state container, so energy changes and loads
 * both lead to UpdatePromises, which compares the state with the timer registry and fills the
 * gaps. An expiry comes back through OnExpire, which drops the spent timer, refills and schedules
 * another UpdatePromises. The promises list holds the timers started here, for lookup and
 * cancelling.
 */
#include "src/battle/capos/EnergyController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"

namespace DV::Capos {

using ServerMediation::GameStateService;

// Can be called again at any time: an unchanged container is not subscribed to twice, and a
// changed one replaces the old subscriptions.
void EnergyController::StartTimers() {
    auto* container = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    if (container != m_Followed) {
        Unfollow();
        m_Followed = container;
        if (container) {
            m_EnergyToken = container->OnEnergyChanged.Add(this, [this] { UpdatePromises(); });
            m_LoadToken = container->OnGameStateLoaded.Add(this, [this] { UpdatePromises(); });
        }
    }
    // Minutes become seconds, so 5 gives 300.0; without a game config the previous value stays.
    if (auto game = ServerMediation::ConfigMediationService::Instance()->GetGameConfig())
        RecoveryTimeInSeconds = static_cast<double>(game->CapoEnergyRecoveryTimeMins) * 60.0;
    UpdatePromises();
}

void EnergyController::Unfollow() {
    auto* current = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    // m_Followed is a raw pointer, so it is dereferenced only while the service still reports it
    // as current; otherwise it is just forgotten.
    if (m_Followed && m_Followed == current) {
        m_Followed->OnEnergyChanged.Remove(m_EnergyToken);
        m_Followed->OnGameStateLoaded.Remove(m_LoadToken);
    }
    m_Followed = nullptr;
}

void EnergyController::UpdatePromises() {
    auto* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state || !state->CapoStates) return;
    const std::vector<std::string> running = Promise::RegisteredKeys(Promise::PromiseType::energy);
    for (const auto& capo : *state->CapoStates) {
        if (!capo || !capo->CapoID || capo->CapoID->empty()) continue;
        const std::string& id = *capo->CapoID;
        const std::string next = capo->NextEnergyAtStr.value_or("");
        if (next.empty() || std::find(running.begin(), running.end(), id) != running.end()) continue;
        auto promise = std::make_shared<Promise>(Promise::PromiseType::energy, id, next,
                                                 [](const std::string& key) {
                                                     // The callback finds the controller again through
                                                     // the singleton instead of capturing it, so an
                                                     // expiry after its destruction does nothing.
                                                     if (EnergyController::IsAlive()) EnergyController::Instance()->OnExpire(key);
                                                 });
        if (!promise->dateTimePromise) {
            // A key held by another kind of timer, or a text that is no date: no local refill.
            Engine::Debug::LogWarning("EnergyController: no energy timer for capo " + id + " (next energy at \"" + next + "\")");
            continue;
        }
        Promise::RunPromise(id, promise);
        promises.push_back(promise);
    }
}

std::shared_ptr<Promise> EnergyController::GetPromise(const std::string& capoId) const {
    for (const auto& promise : promises)
        if (promise && promise->key == capoId) return promise;
    return nullptr;
}

void EnergyController::OnExpire(const std::string& capoId) {
    // The spent timer leaves the list before the refill, so whatever reacts to the refill no
    // longer gets it from GetPromise.
    std::erase_if(promises, [&](const std::shared_ptr<Promise>& promise) { return !promise || promise->key == capoId; });
    GameStateService::Instance()->RefillEnergy(capoId, 1);
    StartRoutine(AfterRefill(this));
}

Engine::Routine EnergyController::AfterRefill(EnergyController* self) {
    co_await Engine::Wait::Seconds(1.0f);
    self->UpdatePromises();
}

void EnergyController::CancelAll() {
    for (auto& promise : promises)
        if (promise) promise->CancelPromise();
    promises.clear();
}

void EnergyController::OnApplicationQuit() {
    SingletonAsComponent::OnApplicationQuit();
    CancelAll();
}

void EnergyController::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // Both subscriptions capture this object, so they must be gone before it is.
    Unfollow();
    CancelAll();
}

}  // namespace DV::Capos
