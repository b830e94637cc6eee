#pragma once
// The scene singleton that owns the game-state container and gives every component the one player state.
// It also runs the client's local state steps between server answers: the free-dice refill, the capo
// energy refill and the bank segment fill, and the switch of the profile to the social identity.
//
// Read the state at each use (GameStateService::Instance()->GameState()); never keep it across a board
// reload or a soft reset: each InitializeService makes a new container with a new, empty state, and
// handlers added to an earlier container stay with that one. Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>

#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/GameState.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateSeams.h"
#include "src/core/services/IFTUEConfigSource.h"

namespace DV::ServerMediation {

class GameStateService : public SingletonAsComponent<GameStateService>, public IMediationService, public IFTUEStateSource {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    GameStateService();
    GameStateService(const GameStateService&) = delete;
    GameStateService& operator=(const GameStateService&) = delete;
    ~GameStateService() override;

    // --- Start-up ---
    // Makes a new container, sets IsReady, then calls `_serviceReadyCallback` when given.
    void InitializeService(ServiceReadyCallback _serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }

    // --- Access ---
    // The container; null before the first InitializeService.
    GameStateContainer* Container() const { return container.get(); }
    // The container's state; null before the first InitializeService.
    Model::GameState* GameState() const { return container ? &container->gameState : nullptr; }

    // The tutorial flag of the state; false while there is no container.
    bool InFTUE() const override;

    // --- Neighbours (each must outlive its plugging; null unplugs) ---
    void SetDicePanel(IDicePanelRefresh* panel) { m_Neighbours.DicePanel = panel; }
    void SetEventPremiumActivator(IEventPremiumActivator* events) { m_Neighbours.EventPremium = events; }
    void SetAnalytics(IGameStateAnalytics* analytics) { m_Neighbours.Analytics = analytics; }
    void SetNewCapoPresenter(INewCapoPresenter* presenter) { m_Neighbours.NewCapoPresenter = presenter; }
    void SetTaskDescriptionComposer(ITaskDescriptionComposer* composer) { m_Neighbours.TaskDescriptions = composer; }
    void SetSocialProfileSource(ISocialProfileSource* source) { m_Neighbours.SocialProfiles = source; }
    void SetPlayerProfileUpdater(IPlayerProfileUpdater* updater) { m_Neighbours.ProfileUpdater = updater; }
    const GameStateNeighbours& Neighbours() const { return m_Neighbours; }

    // --- Operations ---
    // Raises OnGameStateChanged when a container exists.
    void SetDirty();
    // Forgets the raids suffered (once their notifications have been shown).
    void DisposeRaidResults();
    // Free-dice step: DiceAmount + amount, limited to 0..MaxRefillableDiceStack when clamped; OnGameStateChanged.
    void AddDices(int32_t amount, bool clamped);
    // Capo energy step: energy up to the cap of the capo's level, the next point's time; OnEnergyChanged.
    void RefillEnergy(std::string_view capoId, int32_t amount);
    // Bank segment step: one more full segment, the next fill's time; OnBankStateChanged.
    void FillSegmentToBank(Model::BankState* state, const Model::BankConfig* config);
    // Shows the social name and picture of the signed-in account on the profile (sent to the server).
    void SwitchToSocialMode();
    // Raises OnGameStateChanged (after the debug tools upload a state).
    void DEBUG_ForceOnGameStateChangeEvent();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<GameStateContainer> container;
    // The container replaced by the last InitializeService, kept until the next one so that a caller still
    // running on it (an event being raised, a handler being removed) never reaches a destroyed object.
    std::unique_ptr<GameStateContainer> m_RetiredContainer;
    bool m_IsReady = false;
    GameStateNeighbours m_Neighbours;
};

}  // namespace DV::ServerMediation
