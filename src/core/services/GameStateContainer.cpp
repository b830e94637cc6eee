// Index: look-ups, tiles, full load, raids, move and card, buildings, wallet/tasks/deck/tiles, capos,
// rewards, tasks/store/ads/profile/defense, battles and raids (each opens with a "// ----" marker).

#include "src/core/services/GameStateContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/GameStateSync.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::ServerMediation {

namespace {

// The service is fetched again at each use, never kept. Callers here use the result without a null
// test, so the service must exist before any update or look-up of this container runs.
ConfigMediationService* Configs() { return ConfigMediationService::Instance(); }

// Adds without leaving the 32-bit range.
int32_t SaturatingAdd(int32_t value, int32_t amount) { return Model::ClampToInt32(static_cast<int64_t>(value) + amount); }

// An absent list contains nothing, so without a list of unlocked tiles the raid filter drops every
// building.
bool Contains(const Model::List<int32_t>& list, int32_t value) {
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

// Indices 3 and 5 give "3,5"; an absent list gives empty text, so the boss log shows empty
// brackets for it.
std::string JoinIndices(const Model::List<int32_t>& list) { return list ? fmt::format("{}", fmt::join(*list, ",")) : std::string(); }

// A raid that still names a building or the bank after filtering.
bool TouchesBoard(const Model::RaidResult& result) {
    // An emptied list and an absent one count the same. The bank flag and the trickster count are
    // not touched by FilterRaidResult, so a raid with only one of those is still reported.
    return (result.housesDestroyed && !result.housesDestroyed->empty()) || (result.businessesTaken && !result.businessesTaken->empty()) ||
           result.bankDefeated || result.trickstersActivated > 0;
}

// Matches on the LayerIndex field, not on the position in the list, and the first match wins. The
// pointer is borrowed: it is good only while the list's record lives.
const Model::TaskLayerState* FindLayer(const Model::RefList<Model::TaskLayerState>& layers, int32_t layerIndex) {
    if (!layers) return nullptr;
    for (const auto& layer : *layers) {
        if (layer && layer->LayerIndex == layerIndex) return layer.get();
    }
    return nullptr;
}

}  // namespace

// The pointer is kept and read by later updates, so the table must outlive the container. Null is
// accepted, both for the table and for each neighbour in it: every use tests the two, and the
// state change goes on without the neighbour.
GameStateContainer::GameStateContainer(const GameStateNeighbours* neighbours) : m_Neighbours(neighbours) {}

// ---------------------------------------------------------------- look-ups

Model::Ref<Model::BoardConfig> GameStateContainer::CurrentBoard(std::string_view operation) const {
    // An absent board id finds nothing, and a tutorial id gives the tutorial's board. The failure
    // is logged here under the caller's name, so callers only choose their fallback for null.
    Model::Ref<Model::BoardConfig> board = Configs()->GetBoardConfig(gameState.CurrentBoardID);
    if (!board) {
        Engine::Debug::LogError(fmt::format("GameStateContainer.{}: no configuration for the current board {}", operation,
                                            gameState.CurrentBoardID.value_or("(none)")));
    }
    return board;
}

// The index is the housing's own number, not a tile index; code that needs the tile reads
// TileIndex from the record.
Model::Ref<Model::HousingState> GameStateContainer::FirstHousing(int32_t index) const { return gameState.GetHousingState(index); }

// Compares the Index field, so the order of the list does not matter. The result is the state's
// own shared record: writing to it changes the state.
Model::Ref<Model::BusinessState> GameStateContainer::FirstBusiness(int32_t index) const {
    if (!gameState.BusinessesState) return nullptr;
    for (const auto& business : *gameState.BusinessesState) {
        if (business && business->Index == index) return business;
    }
    return nullptr;
}

// Both values follow from the capo's id and level alone. Call it again whenever a capo is loaded,
// added or upgraded, or the maxima will belong to the former level.
void GameStateContainer::ComputeCapoStats(Model::CapoState& capo) const {
    capo.MaxHP = FormulaService::GetCapoMaxHP(capo.CapoID, capo.Level);
    capo.MaxATK = FormulaService::GetCapoMaxAttack(capo.CapoID, capo.Level);
}

// Answers from the cached tiles, so it is false for every type until a board has been cached.
// Empty entries, left by unknown tile ids, are skipped.
bool GameStateContainer::HasTileType(Model::TileType type) const {
    return std::any_of(CachedBoardTiles.begin(), CachedBoardTiles.end(), [type](const auto& tile) { return tile && tile->Type == type; });
}

int32_t GameStateContainer::GetBossRetryCost() const {
    const auto board = CurrentBoard("GetBossRetryCost");
    // With no board the highest price stands in, so that an unknown cost is not shown as a free
    // retry.
    return board ? board->BossRetryCostInSC : FormulaService::MaxPrice;
}

// ---------------------------------------------------------------- tiles

void GameStateContainer::TryCacheBoardTiles(const Model::Text& boardId) {
    // An absent id is compared as empty text. A failed attempt leaves the same empty text in
    // CachedBoardId, so an absent id then returns at once with the list already empty.
    const std::string id = boardId.value_or(std::string());
    // The id is the only key: while it stays the same, the tiles already held are kept and no
    // look-up is made.
    if (id == CachedBoardId) return;
    // Cleared before the look-up, so that a failure cannot leave the previous board's tiles
    // behind.
    CachedBoardTiles.clear();
    const auto board = Configs()->GetBoardConfig(boardId);
    if (!board || !board->TileIDs) {
        // Nothing cached: the next call tries again.
        Engine::Debug::LogError(fmt::format("GameStateContainer.TryCacheBoardTiles: no tiles for board {}", id));
        CachedBoardId.clear();
        return;
    }
    CachedBoardTiles.reserve(board->TileIDs->size());
    // Unknown tile ids keep their place as empty entries, so positions stay tile indices.
    for (const std::string& tileId : *board->TileIDs) CachedBoardTiles.push_back(Configs()->GetBoardTileConfig(tileId));
    // Recorded only once the list is filled, since a matching id is taken as proof that the tiles
    // are present.
    CachedBoardId = id;
}

// ---------------------------------------------------------------- full load

void GameStateContainer::UpdateGameState(const Model::GameStateResponse& response, bool newlyCreated) {
    // 1. The state takes the answer's own records.
    gameState.Clone(&response);
    // The time texts have just been replaced by the clone, so they are decoded afterwards; the
    // move and server-time updates keep the same order.
    gameState.DecodeDateTime();

    // 2.-4. Board, tasks and tiles. Without the board's configuration the load still completes.
    if (const auto board = CurrentBoard("UpdateGameState(GameStateResponse)")) {
        // The skin is the board's default, whatever the answer brought.
        gameState.CurrentSkinID = board->DefaultSkinID;
        // Sets the NewlyActivated flags that step 6 reads.
        FetchConfig(*board, newlyCreated);
        // Has to be done before step 6, because each activation event carries the TasksCompleted
        // count computed here.
        SyncProgression(board->TaskConfigID);
        // Fills CachedBoardTiles, which the next call takes as its argument; swapping the two
        // would match the states with the former board's tiles.
        TryCacheBoardTiles(gameState.CurrentBoardID);
        Model::SyncStatesWithConfigs(gameState, CachedBoardTiles, board.get());
    } else {
        // The previous board's tiles must not stand for a board that has no configuration.
        TryCacheBoardTiles(gameState.CurrentBoardID);
    }

    // 5. Capo stats.
    if (gameState.CapoStates) {
        // Needs only each capo's id and level, so it runs even when the board has no
        // configuration.
        for (const auto& capo : *gameState.CapoStates) {
            if (capo) ComputeCapoStats(*capo);
        }
    }

    // 6. Newly activated task layers.
    ReportNewlyActivatedTasks();

    // 7. Raids suffered, filtered in place.
    FilterRaidResult(gameState.RaidResults, gameState.UnlockedTiles);
    // Must follow the filter: RaiseRaided judges a raid by what is left in its lists.
    RaiseRaided(gameState.RaidResults);

    // The load is announced last.
    OnGameStateLoaded();
}

// Completes the layers that the load has just cloned. The flag newlyCreated goes to every layer,
// so a new player's first tasks are reported as activated, while an ordinary load reports none.
void GameStateContainer::FetchConfig(const Model::BoardConfig& board, bool newlyCreated) {
    if (!gameState.BoardTasksState || !gameState.BoardTasksState->TaskLayersState) return;
    for (const auto& layer : *gameState.BoardTasksState->TaskLayersState) {
        if (!layer) continue;
        // TaskIndex counts from 0 and the text from 1: index 0 in layer 2 of stage 3 gives
        // "Task1_Layer2_Board3". The index is widened first so that adding 1 cannot overflow.
        layer->UID = fmt::format("Task{}_Layer{}_Board{}", static_cast<int64_t>(layer->TaskIndex) + 1, layer->LayerIndex, board.StageID);
        BindTask(*layer, board);
        layer->NewlyActivated = newlyCreated;
    }
}

// Joins two sources for the layer's current task: the goal comes from the layer itself, the
// identifier, target and rewards from the configuration. It must run again whenever TaskIndex
// changes.
void GameStateContainer::BindTask(Model::TaskLayerState& layer, const Model::BoardConfig& board) const {
    // A layer whose tasks are all done points past its last task: it keeps what it had.
    const auto task = FormulaService::GetTask(board.TaskConfigID, layer.TaskIndex, layer.LayerIndex);
    if (!task) return;
    // Only the text depends on this neighbour. Without it Requirement stays as it was, and the
    // rewards are still set.
    if (m_Neighbours && m_Neighbours->TaskDescriptions) {
        layer.Requirement = m_Neighbours->TaskDescriptions->GetTaskDescription(task->Idenfifier.value_or(std::string()), layer.Goal,
                                                                               task->TaskGoalTarget.value_or(std::string()));
    }
    layer.Rewards = task->Rewards;
}

// Derives the board's two counts from the configured layers, looking up each one's progress in the
// state. With configured layers of 3, 4 and 2 tasks, where the state lists the first at TaskIndex
// 2, the second at 0 and the third not at all, the total is 9 and the completed count is 2 + 0 + 2
// = 4.
void GameStateContainer::SyncProgression(const Model::Text& taskConfigId) {
    if (!gameState.BoardTasksState) return;
    const auto config = Configs()->GetTaskConfig(taskConfigId);
    // When the configuration is missing, the earlier counts stay as they are.
    if (!config || !config->TaskLayers) {
        Engine::Debug::LogError(fmt::format("GameStateContainer.SyncProgression: no task layers for {}", taskConfigId.value_or("(none)")));
        return;
    }
    // Summed in 64 bits and clamped once at the end, so the additions cannot overflow on the way.
    int64_t total = 0;
    int64_t completed = 0;
    for (const auto& configured : *config->TaskLayers) {
        if (!configured) continue;
        // A configured layer without a task list counts as zero tasks in both sums.
        const auto taskCount = static_cast<int32_t>(configured->Tasks ? configured->Tasks->size() : 0);
        total += taskCount;
        // A layer the server no longer lists is done.
        const Model::TaskLayerState* layer = FindLayer(gameState.BoardTasksState->TaskLayersState, configured->LayerIndex);
        // The index of the current task is also the number of tasks done before it: index 2 means
        // that tasks 0 and 1 are finished.
        completed += layer ? layer->TaskIndex : taskCount;
    }
    gameState.BoardTasksState->TasksTotal = Model::ClampToInt32(total);
    gameState.BoardTasksState->TasksCompleted = Model::ClampToInt32(completed);
}

// Reads the NewlyActivated flags but does not clear them, so call it once after the layers have
// been prepared; a second call on the same layers would send the same events again.
void GameStateContainer::ReportNewlyActivatedTasks() {
    if (!m_Neighbours || !m_Neighbours->Analytics) return;
    if (!gameState.BoardTasksState || !gameState.BoardTasksState->TaskLayersState) return;
    for (const auto& layer : *gameState.BoardTasksState->TaskLayersState) {
        if (layer && layer->NewlyActivated) m_Neighbours->Analytics->Event_TaskActivated(*layer, gameState.BoardTasksState->TasksCompleted);
    }
}

// ---------------------------------------------------------------- raids

Model::RefList<Model::RaidResult>& GameStateContainer::FilterRaidResult(Model::RefList<Model::RaidResult>& results,
                                                                        const Model::List<int32_t>& unlockedTiles) const {
    if (!results) return results;
    // Works on the shared records themselves. Only the two index lists are narrowed: a raid stays
    // in the list even when nothing is left in it, and its other values are untouched.
    for (const auto& result : *results) {
        if (!result) continue;
        if (result->housesDestroyed) {
            // With housings 0, 1 and 2 on tiles 4, 9 and 15 and tiles 4 and 9 unlocked, the
            // indices 0, 2 and 7 shrink to 0: housing 2 stands on a locked tile and 7 is unknown.
            std::vector<int32_t> kept;
            for (int32_t index : *result->housesDestroyed) {
                const auto housing = FirstHousing(index);
                if (housing && Contains(unlockedTiles, housing->TileIndex)) kept.push_back(index);
            }
            result->housesDestroyed = std::move(kept);
        }
        if (result->businessesTaken) {
            std::vector<int32_t> kept;
            for (int32_t index : *result->businessesTaken) {
                const auto business = FirstBusiness(index);
                // A business must also be owned to count as taken; for housings the unlocked tile
                // is enough.
                if (business && business->OwnedStatus == Model::OwnedStatus::Owned && Contains(unlockedTiles, business->TileIndex)) {
                    kept.push_back(index);
                }
            }
            result->businessesTaken = std::move(kept);
        }
    }
    return results;
}

void GameStateContainer::RaiseRaided(const Model::RefList<Model::RaidResult>& results) {
    // Raids that touched nothing on the unlocked part of the board are not reported.
    if (!results || std::none_of(results->begin(), results->end(), [](const auto& r) { return r && TouchesBoard(*r); })) return;
    // One of the two events is raised, never both. It gets the whole list, including raids that
    // touched nothing and null entries, so listeners have to test each entry.
    if (gameState.InRaidMode) {
        OnPlayerRaidedWhileRaiding(*results);
    } else {
        OnPlayerRaided(*results);
    }
}

// ---------------------------------------------------------------- move and card

void GameStateContainer::UpdateGameState(const Model::PlayerNextMoveResponse& response) {
    // Turn, position and the card drawn.
    gameState.CurrentTurn = response.turn;
    // Has to be set before the landing tile is looked up, since that look-up uses it as the index
    // into the board's tile list.
    gameState.PlayerAtTile = response.playerAtTile;
    gameState.LastDrawnCard = response.clubCard;

    // The landing tile.
    const auto landingTile = Configs()->GetBoardTileConfig(gameState.CurrentBoardID, gameState.PlayerAtTile);

    // Raids, against the tiles unlocked before this answer.
    Model::RefList<Model::RaidResult> raids = response.raidResult;
    // The filter reads each business's OwnedStatus as well as the unlocked tiles, so it must stay
    // above the steps that apply the answer's tiles and businesses. The list copied above holds
    // the answer's own records, so the answer is narrowed along with it.
    FilterRaidResult(raids, gameState.UnlockedTiles);

    // Tasks, deck and unlocked tiles.
    UpdateBoardTasksState(response.boardTasks.get());
    UpdateData(response.deck.get());
    UpdateUnlockedTiles(response.unlockedTiles);

    // The next free die and the server time.
    gameState.StrNextDiceAt = response.nextDiceAt;
    gameState.StrServerTime = response.serverTime;
    // One decoding serves both texts set just above, so it has to come after the two.
    gameState.DecodeDateTime();

    // Housings the raids destroyed.
    if (raids) {
        // Walks the filtered lists: a housing on a locked tile is not marked broken, even if the
        // answer named it.
        for (const auto& raid : *raids) {
            if (!raid || !raid->housesDestroyed) continue;
            for (int32_t index : *raid->housesDestroyed) {
                if (const auto housing = FirstHousing(index)) housing->Status = Model::OperationalStatus::Broken;
            }
        }
    }
    // Replaces the former raids even when the answer has none, so that RaiseRaided below cannot
    // report old raids again.
    gameState.RaidResults = raids;

    // The businesses the answer lists.
    if (response.businesses) {
        // Applied one by one without a business event; the general event at the end covers them.
        for (const auto& business : *response.businesses) {
            if (business) UpdateData(*business);
        }
    }

    // The pub rewards, before the wallet that already holds them.
    TrySendAnalytics_PubReward(response.pubRewards, response.gachaPackId);
    // Must also follow the analytics call, which tells new capos by checking which are not owned
    // yet. Granting the shards first would add those capos and make them look owned.
    ApplyRewards(response.pubRewards, Model::RewardDataSource::LandOnPUB);

    // The bank, the boss attack, and the raids suffered told.
    UpdateBankState(response.bank.get(), true);
    // Not filtered by unlocked tiles as raids are. It raises its own building events before the
    // general one.
    UpdateBossAttack(response.bossAttack.get());
    RaiseRaided(gameState.RaidResults);

    // The server's wallet wins; then the dice.
    UpdateCurrencyState(response.currencies.get());
    // This is the full count, not an addition: it replaces any dice that the pub rewards have just
    // added.
    gameState.DiceAmount = response.diceAmount;

    // A pub landing leaves the dice panel's next update out.
    if (landingTile && landingTile->Type == Model::TileType::Pub && m_Neighbours && m_Neighbours->DicePanel) {
        m_Neighbours->DicePanel->SkipNextUpdate();
    }

    // The change is announced last.
    OnGameStateChanged();
}

// Follows the order of the move where the two overlap: tasks, deck and tiles first, then the pub
// rewards with analytics ahead of them, then the wallet.
void GameStateContainer::UpdateGameState(const Model::UseCardResponse& response) {
    gameState.PlayerAtTile = response.playerAtTile;
    gameState.LastDrawnCard = response.clubCard;
    gameState.CurrentTurn = response.turn;
    UpdateBoardTasksState(response.boardTasks.get());
    UpdateData(response.deck.get());
    UpdateUnlockedTiles(response.unlockedTiles);
    TrySendAnalytics_PubReward(response.pubRewards, response.gachaPackId);
    // No dice total is taken from this answer, so dice among these rewards stay added, unlike
    // after a move.
    ApplyRewards(response.pubRewards, Model::RewardDataSource::LandOnPUB);
    // The server's wallet already holds the pub rewards: it is applied after them and wins.
    UpdateCurrencyState(response.currencies.get());
    // Passing false keeps the bank's own event silent; only the general event at the end tells of
    // the change.
    UpdateBankState(response.bank.get(), false);
    if (response.businesses) {
        for (const auto& business : *response.businesses) {
            if (business) UpdateData(*business);
        }
    }
    OnGameStateChanged();
}

void GameStateContainer::TrySendAnalytics_PubReward(const Model::RefList<Model::RewardData>& rewards, const Model::Text& gachaId) {
    // An event needs both rewards and a pack id; without either nothing is logged or sent.
    if (!rewards || rewards->empty() || Model::IsNullOrEmpty(gachaId)) return;
    int32_t newCapos = 0;
    for (const auto& reward : *rewards) {
        if (!reward || reward->Type != std::string("shard")) continue;
        // Counts reward entries, not distinct capos: two shard rewards for the same unowned capo
        // add 2. A shard reward with no capo id counts as new too. The event receives only whether
        // the count is above zero.
        if (!reward->SubType || !gameState.GetCapoState(*reward->SubType)) ++newCapos;
    }
    Engine::Debug::Log(fmt::format("[PubReward] Hay capos nuevos? {} total nuewvos: {}", newCapos > 0 ? "True" : "False", newCapos));
    if (m_Neighbours && m_Neighbours->Analytics) m_Neighbours->Analytics->Event_PUBRewardCollected(*rewards, *gachaId, newCapos > 0);
}

// ---------------------------------------------------------------- buildings

void GameStateContainer::UpdateGameState(const Model::UpgradeHousingResponse& response) {
    // The result is the state's own record after patching, so the event below carries the new
    // level. It is null when the housing is unknown; tasks and wallet are still applied then, and
    // only the event is left out.
    const auto housing = PatchHousing(response.UpgradedHouse.get());
    UpdateBoardTasksState(response.BoardTasksState.get());
    UpdateCurrencyState(response.CurrencyState.get());
    if (housing && m_Neighbours && m_Neighbours->Analytics) m_Neighbours->Analytics->Event_HousingUpgrade(*housing);
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::RepairHouseResponse& response) {
    const auto housing = PatchHousing(response.RepairedHouse.get());
    UpdateCurrencyState(response.CurrencyState.get());
    if (housing && m_Neighbours && m_Neighbours->Analytics) m_Neighbours->Analytics->Event_HousingFixed(*housing);
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::RepairBusinessResponse& response) {
    if (response.RepairedBusiness) UpdateData(*response.RepairedBusiness);
    UpdateCurrencyState(response.CurrencyState.get());
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::UpgradeBusinessResponse& response) {
    if (response.upgradedBusiness) UpdateData(*response.upgradedBusiness);
    UpdateCurrencyState(response.currencies.get());
    UpdateBoardTasksState(response.boardTasks.get());
    OnGameStateChanged();
    OnBusinessStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::UpgradeBankResponse& response) {
    UpdateBankState(response.bank.get(), true);
    UpdateCurrencyState(response.currencies.get());
    UpdateBoardTasksState(response.boardTasks.get());
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::RepairSegmentResponse& response) {
    UpdateBankState(response.RepairedBank.get(), true);
    UpdateCurrencyState(response.CurrencyState.get());
    OnGameStateChanged();
}

// Finds the tile of the business by counting, then completes a copy of the record and clones it
// into the state. If the board has too few business tiles or the state does not hold this
// business, nothing changes, and no event is raised in either case.
void GameStateContainer::UpdateData(const Model::BusinessState& business) {
    int32_t businessCount = 0;
    for (size_t i = 0; i < CachedBoardTiles.size(); ++i) {
        const auto& tile = CachedBoardTiles[i];
        if (!tile || tile->Type != Model::TileType::Business) continue;
        // Index is the rank among business tiles. If only tiles 1 and 3 are businesses, Index 1
        // passes over tile 1 (count 0) and stops at tile 3 (count 1), so i is 3.
        if (businessCount++ != business.Index) continue;

        // Only businesses already in the state are updated; an unknown one is not added.
        const auto target = FirstBusiness(business.Index);
        if (!target) return;
        // The answer's record is constant, so the derived values are filled in on a copy, and the
        // state's record takes them over together in the clone.
        Model::BusinessState incoming = business;
        incoming.CacheRelativeData(tile, static_cast<int32_t>(i));
        incoming.SetOwnedStatus();
        incoming.BuildUID(gameState.CurrentBoardID);
        // Cloned into the existing object, not swapped for a new one, so references held elsewhere
        // keep following the state.
        target->Clone(&incoming);
        return;
    }
}

// Null tells the caller that nothing was patched. The record is looked up here first because
// UpdateData ignores an unknown index without saying so.
Model::Ref<Model::HousingState> GameStateContainer::PatchHousing(const Model::HousingState* housing) {
    if (!housing) return nullptr;
    const auto target = FirstHousing(housing->Index);
    if (!target) return nullptr;
    UpdateData(*housing);
    return target;
}

void GameStateContainer::UpdateData(const Model::HousingState& housing) {
    const auto target = FirstHousing(housing.Index);
    if (!target) return;
    Model::HousingState incoming = housing;
    // Income is worked out from the new level, not taken from the answer.
    incoming.IncomeSC = FormulaService::GetHousingIncome(incoming.Level);
    // The tile and the UID do not change with an update, so they are carried over from the held
    // record before the clone writes over it.
    incoming.TileConfig = target->TileConfig;
    incoming.UID = target->UID;
    target->Clone(&incoming);
}

// A null bank changes nothing and raises no event, so callers may pass an optional member of an
// answer directly.
void GameStateContainer::UpdateBankState(const Model::BankState* bank, bool sendStateEvent) {
    if (!bank) return;
    Model::BankState incoming = *bank;
    for (size_t i = 0; i < CachedBoardTiles.size(); ++i) {
        const auto& tile = CachedBoardTiles[i];
        // The first bank tile is taken. When no cached tile is a bank, the record keeps the tile
        // data it came with.
        if (tile && tile->Type == Model::TileType::Bank) {
            incoming.CacheRelativeData(tile, static_cast<int32_t>(i));
            break;
        }
    }
    incoming.SetOperationalStatus();
    incoming.BuildUID(gameState.CurrentBoardID);
    if (!gameState.BankState) {
        gameState.BankState = std::make_shared<Model::BankState>();
        gameState.BankState->TileIndex = incoming.TileIndex;
    }
    gameState.BankState->Clone(&incoming);
    // Callers that pass false have to announce the change themselves.
    if (sendStateEvent) OnBankStateChanged();
}

void GameStateContainer::UpdateBossAttack(const Model::BossAttack* attack) {
    if (!attack) return;
    if (attack->housesDestroyed) {
        for (int32_t index : *attack->housesDestroyed) {
            // Indices that match no housing are skipped; the state's shared record is changed in
            // place.
            if (const auto housing = FirstHousing(index)) housing->Status = Model::OperationalStatus::Broken;
        }
    }
    if (attack->businessesDestroyed) {
        for (int32_t index : *attack->businessesDestroyed) {
            if (const auto business = FirstBusiness(index)) business->OperationalStatus = Model::OperationalStatus::Broken;
        }
    }
    Engine::Debug::Log(
        fmt::format("BOSS ATTACK > Houses:[{}] Businesses:[{}]", JoinIndices(attack->housesDestroyed), JoinIndices(attack->businessesDestroyed)));
    // Both events are raised for every attack record, even one that lists no buildings.
    OnBuildingsBossDestroyed();
    OnBuildingsChanged();
}

void GameStateContainer::UpdateBusinesses(const Model::RefList<Model::BusinessState>& businesses) {
    if (!businesses) return;
    for (const auto& business : *businesses) {
        if (business) UpdateData(*business);
    }
    // Raised once after all entries, and also when none of them matched a held business; an absent
    // list raises nothing.
    OnBusinessStateChanged();
    OnBuildingsChanged();
}

void GameStateContainer::UpdateHousings(const Model::RefList<Model::HousingState>& housings) {
    if (!housings) return;
    for (const auto& housing : *housings) {
        if (housing) UpdateData(*housing);
    }
    // As for businesses, the two events come once per list, after the last entry.
    OnHousingStateChanged();
    OnBuildingsChanged();
}

// ---------------------------------------------------------------- wallet, tasks, deck, tiles

void GameStateContainer::UpdateCurrencyState(const Model::CurrencyState* wallet) {
    // A null wallet leaves the amounts alone, but the event below is raised all the same, so
    // listeners must not take it as proof of a change.
    if (wallet) {
        if (!gameState.CurrencyState) gameState.CurrencyState = std::make_shared<Model::CurrencyState>();
        gameState.CurrencyState->Clone(wallet);
    }
    OnCurrenciesChanged();
}

// Prepares the cloned layers as a load does, but decides activation by comparing them with the
// layers held before. A null answer leaves everything untouched.
void GameStateContainer::UpdateBoardTasksState(const Model::BoardTasksState* tasks) {
    if (!tasks) return;
    const auto board = CurrentBoard("UpdateBoardTasksState");
    if (!gameState.BoardTasksState) gameState.BoardTasksState = std::make_shared<Model::BoardTasksState>();
    // The layers held before this answer decide which tasks are new.
    const Model::RefList<Model::TaskLayerState> previous = gameState.BoardTasksState->TaskLayersState;

    // 3. (made first, so that the incoming layers are prepared on the state's own new records)
    gameState.BoardTasksState->Clone(tasks);
    if (!board) return;  // the progress is kept; texts and counts wait for the board's configuration

    auto& layers = gameState.BoardTasksState->TaskLayersState;
    if (layers) {
        // Each layer's UID and task; a task that changed is newly activated, and started completed when
        // its progress already meets the goal.
        for (const auto& layer : *layers) {
            if (!layer) continue;
            // TaskIndex 2 in layer 1 of a board with the id "b1" gives "Task3_Layer1_b1".
            layer->UID = fmt::format("Task{}_Layer{}_{}", static_cast<int64_t>(layer->TaskIndex) + 1, layer->LayerIndex, board->BoardID.value_or(std::string()));
            BindTask(*layer, *board);
            // Matched by LayerIndex, so the answer may list its layers in another order or leave
            // finished ones out.
            const Model::TaskLayerState* before = FindLayer(previous, layer->LayerIndex);
            const bool taskChanged = before && before->TaskIndex != layer->TaskIndex;
            // A layer that was not held before has nothing to be compared with, so its flag stays
            // as the clone left it.
            if (before) layer->NewlyActivated = taskChanged;
            // If a layer moves from task 1 to task 2 and arrives with progress 5 of 5, it starts
            // completed. The same progress on an unchanged task gives false, because the player
            // reached that goal during the task.
            layer->StartCompleted = layer->Progress >= layer->Goal && taskChanged;
        }
    }

    // The board's counts, then the activations reported.
    SyncProgression(board->TaskConfigID);
    // Comes last because the events carry the TasksCompleted count that SyncProgression has just
    // renewed.
    ReportNewlyActivatedTasks();
}

void GameStateContainer::UpdateData(const Model::DeckState* deck) {
    if (!deck) return;
    if (!gameState.DeckState) gameState.DeckState = std::make_shared<Model::DeckState>();
    // Copied member by member into the held deck, so references to the deck stay valid.
    Model::DeckState& state = *gameState.DeckState;
    state.FreeSlots = deck->FreeSlots;
    state.TemporarySlots = deck->TemporarySlots;
    state.PaidSlots = deck->PaidSlots;
    state.BackupCard = deck->BackupCard;
    if (!state.Cards) state.Cards.emplace();
    // The list is emptied before the answer's cards go in, so an answer without a card list leaves
    // the deck with no cards.
    state.Cards->clear();
    if (deck->Cards) state.Cards->insert(state.Cards->end(), deck->Cards->begin(), deck->Cards->end());
}

void GameStateContainer::UpdateUnlockedTiles(const Model::List<int32_t>& tiles) {
    // An absent list means no change, whereas an empty one is stored and leaves no tile unlocked.
    if (!tiles) return;
    gameState.UnlockedTiles = std::vector<int32_t>(tiles->begin(), tiles->end());
}

void GameStateContainer::UpdateServerTime(const Model::Text& serverTime) {
    gameState.StrServerTime = serverTime;
    gameState.DecodeDateTime();
}

void GameStateContainer::UpdateCombatBoost(const Model::CombatBoostData* boost) {
    // A null boost makes sure a record exists but keeps the values already pending. The next
    // battle answer drops the record.
    if (!gameState.PendingCombatBoost) gameState.PendingCombatBoost = std::make_shared<Model::CombatBoostData>();
    if (boost) gameState.PendingCombatBoost->Clone(boost);
}

// ---------------------------------------------------------------- capos

void GameStateContainer::UpdateCapoState(const Model::RefList<Model::CapoState>& capos) {
    if (!capos) return;
    for (const auto& capo : *capos) {
        if (!capo) continue;
        Model::Ref<Model::CapoState> owned = capo->CapoID ? gameState.GetCapoState(*capo->CapoID) : nullptr;
        if (owned) {
            // Cloned into the owned record so that references to this capo stay valid.
            owned->Clone(capo.get());
        } else {
            owned = std::make_shared<Model::CapoState>();
            // The state gets a record of its own instead of sharing the answer's.
            owned->Clone(capo.get());
            if (!gameState.CapoStates) gameState.CapoStates.emplace();
            gameState.CapoStates->push_back(owned);
        }
        // Has to follow the clone, since it reads the level that the clone brought.
        ComputeCapoStats(*owned);
    }
}

// Takes over only the energy and the time of the next point; levels and shards are left alone.
// Capos that are not owned are ignored, not added, and the event is raised once for the whole
// list.
void GameStateContainer::UpdateEnergy(const Model::RefList<Model::CapoState>& capos) {
    if (!capos) return;
    for (const auto& capo : *capos) {
        if (!capo || !capo->CapoID) continue;
        if (const auto owned = gameState.GetCapoState(*capo->CapoID)) {
            owned->Energy = capo->Energy;
            owned->NextEnergyAtStr = capo->NextEnergyAtStr;
        }
    }
    OnEnergyChanged();
}

// The event is raised even when no owned capo has this id.
void GameStateContainer::UpdateCapoEnergy(std::string_view capoId, int32_t energy) {
    if (const auto owned = gameState.GetCapoState(capoId)) owned->Energy = energy;
    OnEnergyChanged();
}

void GameStateContainer::UpdateGameState(const Model::UpgradeCapoResponse& response) {
    UpdateCapoUpgrade(response);
    // An empty layer list is treated as no news. Passing it on would clear the held layers, and
    // SyncProgression would then count every configured layer as done.
    if (response.BoardTasksState && response.BoardTasksState->TaskLayersState && !response.BoardTasksState->TaskLayersState->empty()) {
        UpdateBoardTasksState(response.BoardTasksState.get());
    }
    UpdateCurrencyState(response.CurrencyState.get());
    OnGameStateChanged();
}

// On a missing or unowned capo it logs and returns, and the caller still applies the answer's
// tasks and wallet.
void GameStateContainer::UpdateCapoUpgrade(const Model::UpgradeCapoResponse& response) {
    const auto& upgraded = response.CapoState;
    if (!upgraded || !upgraded->CapoID) {
        Engine::Debug::LogError("GameStateContainer.UpdateGameState(UpgradeCapoResponse): the answer has no capo");
        return;
    }
    const auto owned = gameState.GetCapoState(*upgraded->CapoID);
    if (!owned) {
        Engine::Debug::LogError("GameStateContainer.UpdateGameState(UpgradeCapoResponse): capo " + *upgraded->CapoID + " is not owned");
        return;
    }
    // Computed on the answer's record before it is used, so the event and the state both get the
    // new maxima.
    ComputeCapoStats(*upgraded);
    // Must precede the clone: here the owned record still holds the values from before the
    // upgrade, which the event receives beside the new ones.
    if (m_Neighbours && m_Neighbours->Analytics) m_Neighbours->Analytics->Event_CapoUpgraded(owned.get(), *upgraded);
    owned->Clone(upgraded.get());
}

// ---------------------------------------------------------------- rewards

void GameStateContainer::ApplyRewards(const Model::RefList<Model::RewardData>& rewards, Model::RewardDataSource source) {
    // Adds each reward to what the state holds. Where the answer also brings a total that includes
    // the rewards, the caller must apply that total afterwards, or they would count twice.
    if (!rewards) return;
    for (const auto& reward : *rewards) {
        if (!reward) continue;
        switch (reward->TypeId()) {
        case Model::RewardTypeIds::currency: {
            const bool sc = reward->SubType == std::string("sc");
            const bool hc = reward->SubType == std::string("hc");
            // Another currency kind changes no amount, yet the event below is still raised.
            if (sc || hc) {
                if (!gameState.CurrencyState) gameState.CurrencyState = std::make_shared<Model::CurrencyState>();
                int32_t& amount = sc ? gameState.CurrencyState->SoftCurrency : gameState.CurrencyState->HardCurrency;
                // Stops at the edge of the range: 2147483600 plus 100 gives 2147483647 instead of
                // wrapping to a negative amount.
                amount = SaturatingAdd(amount, reward->IntAmount());
            }
            OnCurrenciesChanged();
            break;
        }
        case Model::RewardTypeIds::shard: {
            Model::ShardData shard;
            shard.capoId = reward->SubType;
            // Rounds down, so 2.9 gives 2 shards and 0.9 gives 0, which AddShardsToCapo then
            // ignores.
            const double floored = std::floor(static_cast<double>(reward->Amount));
            // Casting a double outside the 32-bit range is undefined in C++, so the value is
            // clamped first. NaN is tested separately because clamping would let it through.
            shard.amount = std::isnan(floored) ? 0
                                               : static_cast<int32_t>(std::clamp<double>(floored, std::numeric_limits<int32_t>::min(),
                                                                                         std::numeric_limits<int32_t>::max()));
            AddShardsToCapo(shard, source);
            break;
        }
        case Model::RewardTypeIds::dice:
            gameState.DiceAmount = SaturatingAdd(gameState.DiceAmount, reward->IntAmount());
            break;
        case Model::RewardTypeIds::card:
            // A card can only join an existing deck; unlike the wallet, a missing deck is not
            // created here.
            if (!gameState.DeckState || !reward->SubType) {
                Engine::Debug::LogError("GameStateContainer.ApplyRewards: a card reward without a deck or a card id");
                break;
            }
            if (!gameState.DeckState->Cards) gameState.DeckState->Cards.emplace();
            gameState.DeckState->Cards->push_back(*reward->SubType);
            break;
        case Model::RewardTypeIds::eventPremium:
            if (m_Neighbours && m_Neighbours->EventPremium) m_Neighbours->EventPremium->ActivatePremium(reward->SubType.value_or(std::string()));
            break;
        default:  // chest, deckSlot and the rest change nothing here
            break;
        }
    }
}

void GameStateContainer::AddShardsToCapo(Model::ShardData& shard, Model::RewardDataSource source) {
    // Zero and negative amounts do nothing, so this path never takes shards away.
    if (shard.amount <= 0) return;
    if (Model::IsNullOrEmpty(shard.capoId)) {
        // A grant that names no capo would add a capo without an id.
        Engine::Debug::LogError("GameStateContainer.AddShardsToCapo: a shard grant names no capo; nothing is added");
        return;
    }
    if (const auto owned = shard.capoId ? gameState.GetCapoState(*shard.capoId) : nullptr) {
        // The limit applies to the total, not to the grant: 45 held plus 10 granted under a limit
        // of 50 gives 50, and the surplus is dropped.
        owned->Shards = std::min(SaturatingAdd(owned->Shards, shard.amount), FormulaService::GetShardsLimitAtLevel(owned->Level));
        return;
    }
    const auto capo = FormulaService::GetNewCapo(&shard, 1);
    if (!capo) {
        Engine::Debug::LogError("GameStateContainer.AddShardsToCapo: no new capo could be made for " + shard.capoId.value_or("(none)"));
        return;
    }
    // Needed before the capo joins the list, so that nobody meets it there without its maxima.
    ComputeCapoStats(*capo);
    if (m_Neighbours && m_Neighbours->NewCapoPresenter) m_Neighbours->NewCapoPresenter->SetCacheSource(source);
    if (!gameState.CapoStates) gameState.CapoStates.emplace();
    gameState.CapoStates->push_back(capo);
    // Set through the reference, so a caller that passed a record of an answer finds the mark
    // there. It stays unset when the capo was already owned.
    shard.IsNew = true;
}

// ---------------------------------------------------------------- tasks, store, ads, profile, defense

void GameStateContainer::UpdateGameState(const Model::TaskRewardResponse& response) {
    // Taken before the tasks are updated, because only the step from unfinished to finished makes
    // the boss ready.
    const bool allCompletedBefore = gameState.AreAllTasksCompleted();
    UpdateCurrencyState(response.CurrencyState.get());
    UpdateBoardTasksState(response.BoardTasksState.get());
    // Zero or less is read as no dice total in the answer, and the present count stays.
    if (response.DiceAmount > 0) gameState.DiceAmount = response.DiceAmount;
    // If the tasks were already complete, the status is left alone, so a later answer cannot turn
    // a killed boss back to ready.
    if (!allCompletedBefore && gameState.AreAllTasksCompleted()) gameState.BossStatus = Model::EnumName(Model::BossStatus::ready);
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::PurchaseChestResponse& response) {
    UpdateCurrencyState(response.currencies.get());
    UpdateBoardTasksState(response.boardTasks.get());
    if (response.shards) {
        for (const auto& shard : *response.shards) {
            // Passes the answer's own record, so IsNew can be read from the answer once this
            // update is over.
            if (shard) AddShardsToCapo(*shard, Model::RewardDataSource::StorePurchase);
        }
    }
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::AdRewardResponse& response) {
    UpdateServerTime(response.serverTime);
    // No wallet is applied from this answer, so the amounts added here are what the player sees
    // until a later answer brings one.
    ApplyRewards(response.rewards, Model::RewardDataSource::AdReward);
    UpdateBoardTasksState(response.boardTasks.get());
}

void GameStateContainer::UpdateGameState(const Model::PlayerProfileResponse& response) {
    if (!gameState.PlayerProfile) gameState.PlayerProfile = std::make_shared<Model::PlayerProfile>();
    gameState.PlayerProfile->Clone(&response);
    OnGameStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::SetDefenseResponse& response) {
    if (gameState.BankState) {
        gameState.BankState->Guardians = response.bankDefenses;
    } else {
        // A missing bank loses only the bank's defenders; the gate defenses below are still
        // stored.
        Engine::Debug::LogError("GameStateContainer.UpdateGameState(SetDefenseResponse): the state has no bank");
    }
    gameState.GateDefenses = response.gateDefenses;
    OnGameStateChanged();
}

// ---------------------------------------------------------------- battles and raids

void GameStateContainer::UpdateGameState(const Model::CombatResponse& response, Model::CombatContext context) {
    // Energy and tasks; a pending boost is used up by the battle.
    if (response.capos) UpdateEnergy(response.capos);
    if (response.boardTasks) UpdateBoardTasksState(response.boardTasks.get());
    // Dropped whatever the context and the result, so a lost battle uses up the boost too.
    gameState.PendingCombatBoost = nullptr;

    // The answer carries a plain number; any value other than the one for a win is handled as not
    // won.
    const bool won = response.combatResult == static_cast<int32_t>(Model::CombatResult::Win);
    switch (context) {
    case Model::CombatContext::localCombat:
        ApplyLocalCombat(response);
        break;
    case Model::CombatContext::bossCombat:
        UpdateCurrencyState(response.currencies.get());
        // The status is kept as text, so the name of the enum value is stored.
        gameState.BossStatus = Model::EnumName(won ? Model::BossStatus::killed : Model::BossStatus::survived);
        break;
    default:
        break;
    }
}

// Settles a battle on the tile where the player stands, which must not have changed since the
// battle began. A bank tile is settled on the bank; any other tile is taken to be a business.
void GameStateContainer::ApplyLocalCombat(const Model::CombatResponse& response) {
    const bool won = response.combatResult == static_cast<int32_t>(Model::CombatResult::Win);
    const auto tile = Configs()->GetBoardTileConfig(gameState.CurrentBoardID, gameState.PlayerAtTile);
    if (!tile) {
        Engine::Debug::LogError(fmt::format("GameStateContainer.UpdateGameState(CombatResponse): no tile at {}", gameState.PlayerAtTile));
        return;
    }
    if (tile->Type == Model::TileType::Bank) {
        if (const auto& bank = gameState.BankState) {
            // The turn is recorded for a lost battle as well; only a win removes the guardians and
            // puts the building back into operation.
            bank->LastCombatTurn = gameState.CurrentTurn;
            if (won) {
                // Stored as a present but empty list, not as an absent one.
                bank->Guardians = std::vector<Model::Ref<Model::DefenseData>>{};
                bank->SetOperationalStatus(Model::OperationalStatus::Operational);
            }
        } else {
            Engine::Debug::LogError("GameStateContainer.UpdateGameState(CombatResponse): the state has no bank");
        }
        // Raised also when the state has no bank, after the error has been logged.
        OnBankStateChanged();
        return;
    }
    // Found by tile index, unlike FirstBusiness, which goes by the number of the business.
    if (const auto business = gameState.GetBusinessStateAtTileIndex(gameState.PlayerAtTile)) {
        business->LastCombatTurn = gameState.CurrentTurn;
        if (won) {
            business->Guardians = std::vector<Model::Ref<Model::CombatBotInfo>>{};
            business->SetOperationalStatus(Model::OperationalStatus::Operational);
        }
    } else {
        Engine::Debug::LogError(fmt::format("GameStateContainer.UpdateGameState(CombatResponse): no business at tile {}", gameState.PlayerAtTile));
    }
    OnBusinessStateChanged();
}

void GameStateContainer::UpdateGameState(const Model::EndRaidData& data, int32_t laps, int32_t trickster) {
    // Rewards come first, so that a wallet in the same data, applied below, replaces the sums
    // instead of being added to.
    if (data.rewards) ApplyRewards(data.rewards, Model::RewardDataSource::BankRaided);
    if (data.gameStatecapos) UpdateEnergy(data.gameStatecapos);
    if (data.boardTasks) UpdateBoardTasksState(data.boardTasks.get());
    if (data.gameStateCurrencies) UpdateCurrencyState(data.gameStateCurrencies.get());
    // Cleared only after the updates above, so listeners to their energy and currency events still
    // see raid mode on.
    gameState.InRaidMode = false;
    // The laps and the trickster value change nothing in the state; they are only passed on to
    // this event.
    if (m_Neighbours && m_Neighbours->Analytics) m_Neighbours->Analytics->Event_RaidFinished(true, data.rewards, laps, trickster);
}

}  // namespace DV::ServerMediation
