/*
 * Sends the raid's commands to the server and merges the answers into the one held raid state. A
 * request keeps a copy of its completion in a member and hands another to the answer's callback,
 * which calls it once the state is updated. Move and combat answers can carry end data; UpdateData
 * passes that to the player's game state and leaves raid mode. OnRaidStateChanged fires at the end
 * of an update, so its listeners see the finished state.
 */
#include "src/raid/service/RaidMediationService.h"

#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

using Model::Ref;

namespace {

Model::GameState* PlayerState() {
    return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
}

ServerCom::ServerComService* Facade() { return ServerCom::ServerComService::Instance(); }

// The end answer in the form the player state takes; the event state travels by reference.
Ref<Model::EndRaidData> EndDataFrom(const Model::RaidEndResponse& response) {
    auto data = std::make_shared<Model::EndRaidData>();
    data->raidResult = response.raidResult;
    data->boardTasks = response.boardTasks;
    data->gameStateCurrencies = response.gameStateCurrencies;
    data->gameStatecapos = response.gameStateCapos;
    data->rewards = response.rewards;
    data->playerEvent = response.playerEvent;
    return data;
}

}  // namespace

RaidMediationService::RaidMediationService() = default;
RaidMediationService::~RaidMediationService() {
    // The registered source is part of this object and must not stay registered after it. The
    // comparison leaves alone a source that another object has set since.
    if (RaidStateSource::Get() == &m_PositionSource) RaidStateSource::Set(nullptr);
}

void RaidMediationService::Awake() {
    SingletonAsComponent::Awake();
    RaidStateSource::Set(&m_PositionSource);
}

void RaidMediationService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    if (RaidStateSource::Get() == &m_PositionSource) RaidStateSource::Set(nullptr);
}

void RaidMediationService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    m_IsReady = true;
    if (serviceReadyCallback) serviceReadyCallback();
}

std::optional<RaidPosition> RaidMediationService::Position() const {
    if (!m_RaidState) return std::nullopt;
    return RaidPosition{m_RaidState->boardId, m_RaidState->playerAtTile};
}

void RaidMediationService::SetInRaidMode(bool inRaid) {
    if (Model::GameState* state = PlayerState()) state->InRaidMode = inRaid;
}

// ---- Requests

void RaidMediationService::LoadRaidState(std::function<void()> completion) {
    // Copied before the capture below moves from completion; the other way round the member would
    // be left without a usable callback.
    OnRaidStateLoaded = completion;
    Facade()->LoadRaidState(
        [this, completion = std::move(completion)](Ref<Model::RaidStateResponse> response) { OnCommandResponse_RaidState(response, completion); });
}

void RaidMediationService::RaidLobby(LobbyLoaded completion) {
    OnRaidLobbyLoaded = completion;
    Facade()->LoadRaidLobby([this, completion = std::move(completion)](Ref<Model::RaidLobbyState> response) {
        // A failed answer keeps the lobby lists already held, and the completion still runs, with
        // null.
        if (response) {
            if (!m_RaidLobbyState) m_RaidLobbyState = std::make_unique<Model::RaidLobbyState>();
            // A missing "random" list offers no one; a missing vendetta list keeps the previous one.
            m_RaidLobbyState->random = response->random ? response->random : std::vector<Ref<Model::RaidCandidate>>{};
            if (response->vendetta) m_RaidLobbyState->vendetta = response->vendetta;
        }
        if (completion) completion(response);
    });
}

void RaidMediationService::StartRaid(const std::string& targetID, int32_t bankScReward, RaidStarted completion) {
    OnRaidStarted = completion;
    Facade()->StartRaid(targetID, bankScReward, [this, completion = std::move(completion)](Ref<Model::RaidStateResponse> response) {
        OnCommandResponse_StartRaid(response, completion);
    });
}

void RaidMediationService::MovePlayer(PlayerMoved completion) {
    OnPlayerMoved = completion;
    // The request carries the held raid's turn, so without a raid nothing is sent and the
    // completion gets null at once.
    if (!m_RaidState) {
        Engine::Debug::LogError("RaidMediationService.MovePlayer: no raid state");
        if (completion) completion(nullptr);
        return;
    }
    Facade()->RaidMove(m_RaidState->turn, [this, completion = std::move(completion)](Ref<Model::RaidMoveResponse> response) {
        OnCommandResponse_RaidMove(response, completion);
    });
}

void RaidMediationService::ExtraLapRaid(const std::string& paymentType, ExtraLap completion) {
    OnRaidExtraLap = completion;
    // The answer goes straight to the completion and the held raid is not changed here; the lap is
    // counted by UpdateRaidLapEnded.
    Facade()->ExtraLapRaid(paymentType, [completion = std::move(completion)](Ref<ServerCom::ExtraLapResponse> response) {
        if (completion) completion(response);
    });
}

void RaidMediationService::EndRaid(RaidEnded completion) {
    OnRaidEnded = completion;
    Facade()->EndRaid([this, completion = std::move(completion)](Ref<Model::RaidEndResponse> response) {
        OnCommandResponse_EndRaid(response, completion);
    });
}

// ---- Answers

void RaidMediationService::OnCommandResponse_RaidState(const Ref<Model::RaidStateResponse>& response, const StateLoaded& completion) {
    // No answer, or a lap already over, means there is no raid to resume: it is ended on the
    // server instead, and the completion waits for that second answer. The held state is not
    // updated from this response.
    if (!response || response->lapEnded) {
        EndRaid([completion](Ref<Model::EndRaidData>) {
            if (completion) completion();
        });
        return;
    }
    UpdateRaidState(*response);
    // UpdateRaidState has created m_RaidState if it was null, so it can be dereferenced here.
    if (!m_RaidState->gateDefeated && m_Neighbours.curtain) m_Neighbours.curtain->SetManualModeForNextTransition();
    if (completion) completion();
}

void RaidMediationService::OnCommandResponse_StartRaid(const Ref<Model::RaidStateResponse>& response, const RaidStarted& completion) {
    if (!response) {
        if (completion) completion(nullptr);
        return;
    }
    if (m_Neighbours.analytics) {
        // Null entries are left out, and the type falls back to Matchmaking when no raidType
        // neighbour is set.
        std::vector<Model::RaidCapoState> capos;
        if (response->capos)
            for (const auto& capo : *response->capos)
                if (capo) capos.push_back(*capo);
        const Model::RaidType type = m_Neighbours.raidType ? m_Neighbours.raidType->TypeTarget() : Model::RaidType::Matchmaking;
        m_Neighbours.analytics->Event_RaidStarted(capos, type);
    }
    UpdateRaidState(*response);
    // The pointer is only lent; the service keeps ownership of the state.
    if (completion) completion(m_RaidState.get());
}

void RaidMediationService::OnCommandResponse_RaidMove(const Ref<Model::RaidMoveResponse>& response, const PlayerMoved& completion) {
    if (!response) {
        if (completion) completion(nullptr);
        return;
    }
    // Read before the state changes: the passes start from the token's tile before the move.
    Model::MoveOrigin origin{PlayerState(), Position()};
    auto move = std::make_shared<Model::BoardMoveInfo>(*response, origin);
    if (m_Neighbours.analytics) m_Neighbours.analytics->Event_PlayerMove(*move);
    UpdateRaidState(*response);
    if (completion) completion(move);
}

void RaidMediationService::OnCommandResponse_EndRaid(const Ref<Model::RaidEndResponse>& response, const RaidEnded& completion) {
    // Even a failed end takes the player out of raid mode, but the currencies, capos and rewards
    // of the game state are not updated.
    if (!response) {
        SetInRaidMode(false);
        if (completion) completion(nullptr);
        return;
    }
    Ref<Model::EndRaidData> data = EndDataFrom(*response);
    UpdateData(data.get());
    if (completion) completion(data);
}

void RaidMediationService::UpdateRaidState(const Model::RaidStateResponse& response) {
    // Later answers are cloned into the same object, so a pointer handed out by StartRaid sees the
    // new data.
    if (!m_RaidState) m_RaidState = std::make_unique<Model::RaidState>();
    SetInRaidMode(true);
    m_RaidState->Clone(response);
    // Without configurations the state keeps the server's values but is not synced with the
    // board's tiles.
    if (!ConfigMediationService::IsAlive()) return;
    Ref<Model::BoardConfig> board = ConfigMediationService::Instance()->GetBoardConfig(m_RaidState->boardId);
    if (!board) {
        Engine::Debug::LogError("RaidMediationService: no board configuration \"" + std::string(m_RaidState->boardId.value_or("")) +
                                "\" for the raided board");
        return;
    }
    TryCacheBoardTiles(board->BoardID.value_or(""));
    m_RaidState->SyncStatesWithConfigs(cachedBoardTiles, *board);
}

void RaidMediationService::TryCacheBoardTiles(const std::string& boardId) {
    // The id alone is not enough: the list must also have been built once.
    if (boardId == cachedBoardId && cachedBoardTiles) return;
    // The list and the id are replaced before the lookup, so tiles of the previous board cannot
    // remain. If the lookup fails, the empty list counts as cached for this id.
    cachedBoardTiles = std::vector<Ref<Model::BoardTileConfig>>{};
    cachedBoardId = boardId;
    ConfigMediationService* configs = ConfigMediationService::Instance();
    Ref<Model::BoardConfig> board = configs->GetBoardConfig(boardId);
    if (!board || !board->TileIDs) return;
    // One entry per tile id, repeats included, keeps the positions equal to those in TileIDs: {a,
    // b, a} gives three entries, with a's configuration at 0 and 2.
    for (const std::string& tileId : *board->TileIDs) cachedBoardTiles->push_back(configs->GetBoardTileConfig(tileId));
}

void RaidMediationService::UpdateRaidState(const Model::RaidMoveResponse& response) {
    if (!m_RaidState) return;
    m_RaidState->turn = response.turn;
    m_RaidState->playerAtTile = response.playerAtTile;
    m_RaidState->tricksterThisLap = response.tricksterThisLap;
    UpdateRewards(response.rewards);
    m_RaidState->SyncLanding(response.playerAtTile);
    // Runs after SyncLanding because UpdateData reads the lap and trickster counts at this moment.
    // Null end data means the raid goes on.
    UpdateData(response.endRaid.get());
    m_RaidState->raidEventPoints = response.raidEventPoints;
    OnRaidStateChanged.Invoke();
}

void RaidMediationService::UpdateRaidState(const Model::RaidCombatResponse& response) {
    if (m_Neighbours.analytics) m_Neighbours.analytics->Track_RaidCombat();
    if (!m_RaidState) {
        // A battle without a raid: only the end data is still the player's.
        UpdateData(response.endRaid.get());
        return;
    }
    // Capos are matched by id; entries that are null, have no id or are unknown to the held raid
    // are skipped.
    if (response.raidCapos)
        for (const auto& entry : *response.raidCapos)
            if (entry && entry->CapoID)
                if (Model::RaidCapoState* capo = m_RaidState->GetCapoState(*entry->CapoID)) capo->Clone(entry.get());
    UpdateRewards(response.rewards);
    // Only 1 is a win; other values go to SyncCombat as not won.
    const bool win = response.combatResult == 1;
    if (win) {
        m_RaidState->gateDefeated = true;
        // Listeners already see gateDefeated, but SyncCombat and the end data have not been
        // applied yet.
        OnRaidBattleWon.Invoke();
    }
    m_RaidState->SyncCombat(win);
    UpdateData(response.endRaid.get());
    // A boost lasts for one combat, won or lost; UpdateCombatBoost creates a new one when needed.
    m_RaidState->nextCombatBoost = nullptr;
    m_RaidState->raidEventPoints = response.raidEventPoints;
    OnRaidStateChanged.Invoke();
}

void RaidMediationService::UpdateRewards(const Model::RefList<Model::RewardData>& rewards) {
    // A missing list keeps the rewards held, while an empty one clears them.
    if (!rewards || !m_RaidState) return;
    // The answer's list replaces the held one and is not added to it: 3 held and 2 received leave
    // 2.
    m_RaidState->rewards = std::vector<Ref<Model::RewardData>>(rewards->begin(), rewards->end());
    // Fires in the middle of a move or combat update, before the end data and the event points are
    // applied; listeners needing those should use OnRaidStateChanged.
    OnRewardsChanged.Invoke();
}

void RaidMediationService::UpdateData(const Model::EndRaidData* endRaid) {
    if (!endRaid) return;
    // End data can arrive without a held raid, as after a battle outside one; both counts are then
    // 0.
    const int32_t laps = m_RaidState ? m_RaidState->extraLaps : 0;
    const int32_t tricksters = m_RaidState ? m_RaidState->trickstersActivated : 0;
    if (GameStateService::IsAlive() && GameStateService::Instance()->Container())
        GameStateService::Instance()->Container()->UpdateGameState(*endRaid, laps, tricksters);
    else
        Engine::Debug::LogError("RaidMediationService: the raid's end data found no player state");
    // Raid mode is switched off only after the game state has taken the end data.
    SetInRaidMode(false);
    if (m_Neighbours.events) m_Neighbours.events->UpdateEventState(endRaid->playerEvent.get());
}

// ---- Setters

void RaidMediationService::UpdateCapoEnergy(const std::string& capoId, int32_t energy, bool revive) {
    if (!m_RaidState) return;
    if (Model::RaidCapoState* capo = m_RaidState->GetCapoState(capoId)) {
        capo->Energy = energy;
        if (revive) capo->Dead = false;
    }
    // Fires even when the held raid has no capo with this id, so listeners must not assume that an
    // energy value changed.
    OnEnergyChangedInRaid.Invoke(capoId);
}

void RaidMediationService::UpdateCombatBoost(const Model::CombatBoostData& data) {
    if (!m_RaidState) return;
    if (!m_RaidState->nextCombatBoost) m_RaidState->nextCombatBoost = std::make_shared<Model::CombatBoostData>();
    m_RaidState->nextCombatBoost->Clone(&data);
}

void RaidMediationService::UpdateRaidLapEnded(bool lapEnded) {
    if (!m_RaidState) return;
    m_RaidState->lapEnded = lapEnded;
    // Each call adds a lap, whatever lapEnded is, so it must be called once per lap bought. With 1
    // lap the count becomes 2, and the result pop-up is then priced for 2 laps bought.
    m_RaidState->extraLaps += 1;
    OnRaidStateChanged.Invoke();
}

// For callers that changed the held state directly: it only announces the change, and does nothing
// without a raid.
void RaidMediationService::SetDirty() {
    if (!m_RaidState) return;
    OnRaidStateChanged.Invoke();
}

}  // namespace DV::ServerMediation
