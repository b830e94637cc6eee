#pragma once
// The raid-mode service: it holds the running raid (RaidState) and the last lobby answer, sends the raid
// requests through the server facade, applies each answer to the raid state and, where an answer ends the
// raid, to the player state, and raises the raid events. It lives across scene loads. Main thread only.
//
// Each request's callback is bound to that request: an answer calls back the caller that sent it. The
// public completion slots still record the latest callback of each kind.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/core/rules/IRaidStateSource.h"
#include "src/core/server/ServerComSeams.h"
#include "src/raid/service/RaidServiceSeams.h"
#include "src/raid/service/RaidState.h"

namespace DV::ServerMediation {

class RaidMediationService : public SingletonAsComponent<RaidMediationService>,
                             public IMediationService,
                             public ServerCom::IRaidStateReload {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    using StateLoaded = std::function<void()>;
    using RaidStarted = std::function<void(Model::RaidState*)>;
    using RaidEnded = std::function<void(Model::Ref<Model::EndRaidData>)>;
    using ExtraLap = std::function<void(Model::Ref<ServerCom::ExtraLapResponse>)>;
    using PlayerMoved = std::function<void(Model::Ref<Model::BoardMoveInfo>)>;
    using LobbyLoaded = std::function<void(Model::Ref<Model::RaidLobbyState>)>;

    RaidMediationService();
    RaidMediationService(const RaidMediationService&) = delete;
    RaidMediationService& operator=(const RaidMediationService&) = delete;
    ~RaidMediationService() override;

    // --- Start-up ---
    // Nothing is loaded: sets IsReady and calls back at once.
    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }

    // --- State ---
    // The running (or last ended) raid; null until the first raid-state answer.
    Model::RaidState* RaidState() const { return m_RaidState.get(); }
    // The last lobby answer; null until the first.
    Model::RaidLobbyState* RaidLobbyState() const { return m_RaidLobbyState.get(); }
    // The raided board's tile configurations, in the board's order, and the board they belong to.
    const Model::RefList<Model::BoardTileConfig>& CachedBoardTiles() const { return cachedBoardTiles; }
    const std::string& CachedBoardId() const { return cachedBoardId; }
    // The rules' view of the raid: the raided board and the token's tile (absent with no raid state).
    std::optional<RaidPosition> Position() const;
    const IRaidStateSource& PositionSource() const { return m_PositionSource; }

    // --- Requests ---
    // GET "raid/raid-state". No raid (or an ended lap) ends the raid first; `completion` runs once the
    // end answer has been applied.
    void LoadRaidState(std::function<void()> completion) override;
    // GET "raid/lobby"; called back with the answer, or null (the stored lobby then stays).
    void RaidLobby(LobbyLoaded completion);
    // POST "raid/start-raid" with the candidate's id and bank reward as it carried them.
    void StartRaid(const std::string& targetID, int32_t bankScReward, RaidStarted completion);
    // GET "raid/next-move"; called back with the move as the board plays it, or null.
    void MovePlayer(PlayerMoved completion);
    // POST "raid/extra-lap"; the caller applies the wallet and calls UpdateRaidLapEnded.
    void ExtraLapRaid(const std::string& paymentType, ExtraLap completion);
    // POST "raid/end-raid"; the end data is applied to the player state before the call back. Null: raid mode
    // is cleared all the same.
    void EndRaid(RaidEnded completion);

    // --- Answers applied by others ---
    // A raid battle's answer (called before the battle is replayed).
    void UpdateRaidState(const Model::RaidCombatResponse& response);
    // A raid-state answer (load or start).
    void UpdateRaidState(const Model::RaidStateResponse& response);
    // A move answer.
    void UpdateRaidState(const Model::RaidMoveResponse& response);

    // --- Setters (with no raid state they do nothing) ---
    void UpdateCapoEnergy(const std::string& capoId, int32_t energy, bool revive);
    void UpdateCombatBoost(const Model::CombatBoostData& data);
    // Lapended = lapEnded, ExtraLaps + 1.
    void UpdateRaidLapEnded(bool lapEnded);
    void SetDirty();

    // --- Events ---
    Engine::Event<> OnRaidBattleWon;
    Engine::Event<> OnRaidStateChanged;
    Engine::Event<> OnRewardsChanged;
    Engine::Event<const std::string&> OnEnergyChangedInRaid;

    // --- Completion slots: the latest callback of each request kind ---
    StateLoaded OnRaidStateLoaded;
    RaidStarted OnRaidStarted;
    RaidEnded OnRaidEnded;
    ExtraLap OnRaidExtraLap;
    PlayerMoved OnPlayerMoved;
    LobbyLoaded OnRaidLobbyLoaded;

    // --- Neighbours (each must outlive its plugging; null unplugs) ---
    void SetNeighbours(const RaidNeighbours& neighbours) { m_Neighbours = neighbours; }
    const RaidNeighbours& Neighbours() const { return m_Neighbours; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    class PositionAdapter final : public IRaidStateSource {
    public:
        explicit PositionAdapter(const RaidMediationService& owner) : m_Owner(owner) {}
        std::optional<RaidPosition> RaidState() const override { return m_Owner.Position(); }

    private:
        const RaidMediationService& m_Owner;
    };

    void OnCommandResponse_RaidState(const Model::Ref<Model::RaidStateResponse>& response, const StateLoaded& completion);
    void OnCommandResponse_StartRaid(const Model::Ref<Model::RaidStateResponse>& response, const RaidStarted& completion);
    void OnCommandResponse_RaidMove(const Model::Ref<Model::RaidMoveResponse>& response, const PlayerMoved& completion);
    void OnCommandResponse_EndRaid(const Model::Ref<Model::RaidEndResponse>& response, const RaidEnded& completion);
    void UpdateRewards(const Model::RefList<Model::RewardData>& rewards);
    void UpdateData(const Model::EndRaidData* endRaid);
    void TryCacheBoardTiles(const std::string& boardId);
    void SetInRaidMode(bool inRaid);

    std::unique_ptr<Model::RaidState> m_RaidState;
    std::unique_ptr<Model::RaidLobbyState> m_RaidLobbyState;
    Model::RefList<Model::BoardTileConfig> cachedBoardTiles;
    std::string cachedBoardId;
    bool m_IsReady = false;
    RaidNeighbours m_Neighbours;
    PositionAdapter m_PositionSource{*this};
};

}  // namespace DV::ServerMediation
