/*
 * Moves the player's game between the server's answer and the live state, and answers look-ups on
 * it. GameState::Clone takes over the answer's records by pointer, while GameStateResponse::Clone
 * goes the other way and builds new records for a snapshot. DecodeDateTime works on the texts that
 * GameState::Clone brought in, so it has to run after it. The look-ups by tile rely on tile
 * indices that the buildings' Clone methods leave out and CacheRelativeData sets.
 */
#include "src/core/model/GameState.h"

#include "platform/core/Debug.h"
#include "src/core/model/Answers.h"
#include "src/core/model/DateText.h"

namespace DV::Model {

// Turns the zero-based stage into a level counted from 1: stage 0 gives 1 and stage 4 gives 5,
// while -1 also gives 1.
int32_t GameState::VisualBoardLevel() const { return CurrentStageID < 0 ? 1 : CurrentStageID + 1; }

bool GameState::HasRaidResults() const { return RaidResults && !RaidResults->empty(); }

void GameState::Clone(const GameStateResponse* source) {
    // A null source leaves the state exactly as it was.
    if (!source) return ReportAbsent("GameState.Clone");
    UserID = source->id;
    MaxSC = source->maxSc;
    CurrentTurn = source->turn;
    DiceAmount = source->diceAmount;
    PlayerAtTile = source->playerAtTile;
    StrNextDiceAt = source->nextDiceAt;
    StrServerTime = source->serverTime;
    CurrentStageID = source->level;
    CurrentBoardID = source->boardId;
    CurrentSkinID = source->currentSkinId;
    LastCombatResult = source->lastCombatResult;
    InRaidMode = source->inRaid;
    LastDrawnCard = source->lastDrawnCard;
    UnlockedTiles = source->unlockedTiles;
    // Copying a Ref or RefList copies pointers, so a change made through the state's currencies,
    // housings or tasks also shows in the answer that supplied them.
    CurrencyState = source->currencies;
    HousingsState = source->housing;
    BusinessesState = source->businesses;
    BoardTasksState = source->boardTasks;
    CapoStates = source->capos;
    RaidResults = source->raidResult;
    PlayerProfile = source->profile;
    DeckState = source->deck;
    BossStatus = source->bossStatus;
    LastRaidTurn = source->lastRaidTurn;
    BankState = source->bank;
    GateDefenses = source->gateDefense;
    PendingCombatBoost = source->nextCombatBoost;
}

void GameState::DecodeDateTime() {
    const Engine::TimeZone& zone = Engine::Clock::LocalZone();

    if (IsNullOrEmpty(StrServerTime)) {
        // Now, at the precision of its text, so that the text reads back to the same instant.
        ServerTime = DateNow();
        // Filling in the text too lets GameStateResponse::Clone, which copies the text and not
        // ServerTime, carry this moment along.
        StrServerTime = FormatRoundTrip(ServerTime);
    } else if (const auto parsed = ReadDateText(*StrServerTime, ZonelessDate::Local, zone)) {
        ServerTime = *parsed;
        Engine::Debug::LogVerbose("UTC -> DecodeDateTime " + *StrServerTime + " -> " + FormatRoundTrip(ServerTime) + " (Utc)");
    } else {
        // An unreadable server time must not stop the load: now stands in for it.
        ServerTime = DateNow();
        Engine::Debug::LogError("DecodeDateTime: unreadable server time \"" + *StrServerTime + "\"; using now " + FormatRoundTrip(ServerTime));
    }

    // Reset before the early returns, so a missing or unreadable text cannot leave the countdown
    // of an earlier decode standing.
    TimeToNextDiceInSec = -1.0;
    if (IsNullOrEmpty(StrNextDiceAt)) return;
    const auto nextDice = ReadDateText(*StrNextDiceAt, ZonelessDate::Local, zone);
    if (!nextDice) {
        Engine::Debug::LogError("DecodeDateTime: unreadable next dice time \"" + *StrNextDiceAt + "\"");
        return;
    }
    // A "never" text (9999-12-31) is a timer that never ends, not the absence of one.
    const double difference = SecondsBetween(ServerTime, *nextDice);
    // Measured from the ServerTime settled above, which is why that comes first: 12:00:00 to
    // 12:05:00 gives 300, and a moment already reached keeps -1.
    if (difference > 0.0) TimeToNextDiceInSec = difference;
}

Ref<BusinessState> GameState::GetBusinessStateAtTileIndex(int32_t tileIndex) const {
    if (!BusinessesState) return nullptr;
    for (const auto& business : *BusinessesState) {
        // List entries may be null, hence the test before the read. TileIndex starts at 0, so
        // businesses whose tile has not been set yet all match tile 0.
        if (business && business->TileIndex == tileIndex) return business;
    }
    return nullptr;
}

Ref<HousingState> GameState::GetHousingStateByTile(int32_t tileIdx) const {
    if (!HousingsState) return nullptr;
    for (const auto& housing : *HousingsState) {
        if (housing && housing->TileIndex == tileIdx) return housing;
    }
    return nullptr;
}

Ref<HousingState> GameState::GetHousingState(int32_t houseIdx) const {
    if (!HousingsState) return nullptr;
    for (const auto& housing : *HousingsState) {
        // Compares the housing's own Index, which is neither its tile nor its place in the list.
        if (housing && housing->Index == houseIdx) return housing;
    }
    return nullptr;
}

Ref<BusinessState> GameState::GetBusinessStateById(std::string_view id) const {
    if (!BusinessesState) return nullptr;
    for (const auto& business : *BusinessesState) {
        // An absent UID matches nothing, not even an empty id, so the UIDs must be filled in
        // before this search can succeed.
        if (business && TextEquals(business->UID, id)) return business;
    }
    return nullptr;
}

int32_t GameState::GetBusinessIndexById(std::string_view id) const {
    const auto business = GetBusinessStateById(id);
    // This is the record's Index member, not a subscript into BusinessesState.
    return business ? business->Index : -1;
}

Ref<CapoState> GameState::GetCapoState(std::string_view capoId) const {
    if (!CapoStates) return nullptr;
    for (const auto& capo : *CapoStates) {
        if (capo && TextEquals(capo->CapoID, capoId)) return capo;
    }
    return nullptr;
}

bool GameState::AreAllTasksCompleted() const {
    if (!BoardTasksState) {
        Engine::Debug::LogError("AreAllTasksCompleted: the state has no board tasks");
        return false;
    }
    // A board with 0 of 0 tasks counts as completed.
    return BoardTasksState->TasksCompleted == BoardTasksState->TasksTotal;
}

// ---- GameStateResponse.Clone(GameState), the tutorial's snapshot form

void GameStateResponse::Clone(const GameState* state) {
    // Builds new nested records so that later play does not alter the snapshot, though copied
    // buildings still share their tile configuration and raider profile. Their tile index is not
    // copied and stays 0 in the new records.
    if (!state) return ReportAbsent("GameStateResponse.Clone");
    const GameState& source = *state;
    id = source.UserID;
    currencies = std::make_shared<CurrencyState>();
    currencies->Clone(source.CurrencyState.get());
    maxSc = source.MaxSC;
    profile = std::make_shared<PlayerProfile>();
    profile->Clone(source.PlayerProfile.get());
    turn = source.CurrentTurn;
    diceAmount = source.DiceAmount;
    playerAtTile = source.PlayerAtTile;
    nextDiceAt = source.StrNextDiceAt;
    serverTime = source.StrServerTime;
    level = source.CurrentStageID;
    boardId = source.CurrentBoardID;
    housing = CloneRefList(source.HousingsState);
    businesses = CloneRefList(source.BusinessesState);
    currentSkinId = source.CurrentSkinID;
    boardTasks = CloneRef(source.BoardTasksState);
    unlockedTiles = source.UnlockedTiles;
    deck = std::make_shared<DeckState>();
    // No null test is needed here: DeckState::Clone reads a null source as an empty deck.
    deck->Clone(source.DeckState.get());
    bank = std::make_shared<BankState>();
    // BankState::Clone would report a null source as an error, so it is skipped and the snapshot
    // holds a default bank instead of null.
    if (source.BankState) bank->Clone(source.BankState.get());
    gateDefense = CloneRefList(source.GateDefenses);
    capos = CloneRefList(source.CapoStates);
    lastCombatResult = source.LastCombatResult;
    bossStatus = source.BossStatus;
    nextCombatBoost = std::make_shared<CombatBoostData>();
    if (source.PendingCombatBoost) nextCombatBoost->Clone(source.PendingCombatBoost.get());
    inRaid = source.InRaidMode;
    // Without results the member is not assigned, so a response that is reused keeps its earlier
    // raid list.
    if (source.HasRaidResults()) raidResult = CloneRefList(source.RaidResults);
    lastDrawnCard = source.LastDrawnCard;
    lastRaidTurn = 0;
}

}  // namespace DV::Model
