/*
 * Copies the player state's records and derives what the client adds to them: owned status, UIDs,
 * deck capacity and merged raids. Clone writes into an existing record, so a member it skips keeps
 * the target's old value, or the default in a new one. A null source is reported and changes
 * nothing, except for the deck, where it means empty. After a building is cloned,
 * CacheRelativeData must supply the tile index again before it can be found by tile.
 */
#include "src/core/model/PlayerStateRecords.h"

#include <algorithm>

namespace DV::Model {

namespace {

// Takes 64 bits so that callers can add 1 to the largest 32-bit index without overflow.
std::string IntText(int64_t value) { return std::to_string(value); }

// Appends each value of the source that the target does not hold yet, in source order.
void AppendMissing(List<int32_t>& target, const List<int32_t>& source) {
    // The target becomes a present list even when the source is absent, so merging can turn an
    // absent list into an empty one.
    if (!target) target.emplace();
    if (!source) return;
    for (int32_t value : *source) {
        // The search also sees values appended a moment ago, so repeats inside the source are
        // dropped too: [1, 3] with [3, 5, 5] gives [1, 3, 5].
        if (std::find(target->begin(), target->end(), value) == target->end()) target->push_back(value);
    }
}

}  // namespace

// ---- CapoState

void CapoState::Clone(const CapoState* source) {
    if (!source) return ReportAbsent("CapoState.Clone");
    CapoID = source->CapoID;
    Level = source->Level;
    Energy = source->Energy;
    NextEnergyAtStr = source->NextEnergyAtStr;
    Shards = source->Shards;
    MaxHP = source->MaxHP;
    MaxATK = source->MaxATK;
}

// ---- BusinessState

void BusinessState::Clone(const BusinessState* source) {
    if (!source) return ReportAbsent("BusinessState.Clone");
    Index = source->Index;
    // Copied as it stands, not derived again from the operational status.
    OwnedStatus = source->OwnedStatus;
    LastCombatTurn = source->LastCombatTurn;
    OperationalStatus = source->OperationalStatus;
    Level = source->Level;
    TileConfig = source->TileConfig;
    UID = source->UID;
    TakenThisRaid = source->TakenThisRaid;
    // Both records now point to one profile, so an edit through either shows in both; the
    // guardians below are separate copies.
    RaiderProfile = source->RaiderProfile;
    Guardians = CloneRefListOrEmpty(source->Guardians);
}

void BusinessState::SetOwnedStatus() {
    // Any status other than NotOwned counts as Owned, whatever condition the business is in.
    OwnedStatus = OperationalStatus != Model::OperationalStatus::NotOwned ? Model::OwnedStatus::Owned : Model::OwnedStatus::NPC;
}

void BusinessState::SetOperationalStatus(Model::OperationalStatus status) {
    // Must be stored first, because SetOwnedStatus reads the member.
    OperationalStatus = status;
    SetOwnedStatus();
}

void BusinessState::BuildUID(const Text& boardId) {
    // Index must be set beforehand. Index 0 on board "b1" gives "Business1_b1", and an absent
    // board id gives "Business1_".
    UID = "Business" + IntText(static_cast<int64_t>(Index) + 1) + "_" + std::string(TextOrEmpty(boardId));
}

void BusinessState::CacheRelativeData(Ref<BoardTileConfig> tileConfig, int32_t tileIndex) {
    TileConfig = std::move(tileConfig);
    TileIndex = tileIndex;
}

// ---- HousingState

void HousingState::Clone(const HousingState* source) {
    if (!source) return ReportAbsent("HousingState.Clone");
    Index = source->Index;
    Level = source->Level;
    Status = source->Status;
    TakenThisRaid = source->TakenThisRaid;
    UID = source->UID;
    IncomeSC = source->IncomeSC;
    // A source without a configuration does not wipe out one the target already has, unlike the
    // plain assignment in BusinessState::Clone.
    if (source->TileConfig) TileConfig = source->TileConfig;
}

void HousingState::CacheRelativeData(Ref<BoardTileConfig> tileConfig, int32_t tileIndex, int32_t currentIncome) {
    TileConfig = std::move(tileConfig);
    TileIndex = tileIndex;
    IncomeSC = currentIncome;
}

void HousingState::BuildUID(int32_t boardLevel) {
    // Built from the board's level, not its id: index 2 on level 5 gives "House3_Board5".
    UID = "House" + IntText(static_cast<int64_t>(Index) + 1) + "_Board" + IntText(boardLevel);
}

// ---- BankState

void BankState::Clone(const BankState* source) {
    if (!source) return ReportAbsent("BankState.Clone");
    Level = source->Level;
    SegmentsFull = source->SegmentsFull;
    SegmentsBroken = source->SegmentsBroken;
    // An absent team becomes an empty list, so readers of the copy find a list in either case.
    Guardians = CloneRefListOrEmpty(source->Guardians);
    LastCombatTurn = source->LastCombatTurn;
    FillSegmentAtStr = source->FillSegmentAtStr;
    OperationalStatus = source->OperationalStatus;
    RaiderProfile = source->RaiderProfile;
    TricksterCharges = source->TricksterCharges;
    TileConfig = source->TileConfig;
    OwnedStatus = source->OwnedStatus;
    UID = source->UID;
}

void BankState::SetOperationalStatus() {
    // Call this overload after assigning OperationalStatus directly; otherwise OwnedStatus keeps
    // the value that matched the earlier status.
    OwnedStatus = OperationalStatus != Model::OperationalStatus::NotOwned ? Model::OwnedStatus::Owned : Model::OwnedStatus::NPC;
}

void BankState::SetOperationalStatus(Model::OperationalStatus status) {
    OperationalStatus = status;
    SetOperationalStatus();
}

// No index goes into the text, so two banks with the same board id would get the same UID.
void BankState::BuildUID(const Text& boardId) { UID = "bank_" + std::string(TextOrEmpty(boardId)); }

void BankState::CacheRelativeData(Ref<BoardTileConfig> tileConfig, int32_t tileIndex) {
    TileConfig = std::move(tileConfig);
    TileIndex = tileIndex;
}

// ---- Tasks

void TaskLayerState::Clone(const TaskLayerState* source) {
    if (!source) return ReportAbsent("TaskLayerState.Clone");
    Status = source->Status;
    LayerIndex = source->LayerIndex;
    TaskIndex = source->TaskIndex;
    Goal = source->Goal;
    Progress = source->Progress;
    StartCompleted = source->StartCompleted;
    UID = source->UID;
    Requirement = source->Requirement;
    NewlyActivated = source->NewlyActivated;
    // Copies the list but not the rewards in it: both layers point to the same reward records.
    Rewards = source->Rewards;
}

void BoardTasksState::Clone(const BoardTasksState* source) {
    if (!source) return ReportAbsent("BoardTasksState.Clone");
    OverallProgress = source->OverallProgress;
    // The counts are left out, so a new copy holds 0 and 0 until they are filled in, and
    // GameState::AreAllTasksCompleted compares just those counts.
    TaskLayersState = CloneRefList(source->TaskLayersState);
}

// ---- Cards

void CardState::Clone(const CardState* source) {
    if (!source) return ReportAbsent("CardState.Clone");
    cardId = source->cardId;
    turns = source->turns;
    if (source->Params) Params = source->Params;
}

void DeckState::Clone(const DeckState* source) {
    static const DeckState empty;
    // Swapping in the default deck lets one path serve both cases: a null source gives zero slots,
    // no cards and no backup card.
    if (!source) source = &empty;
    FreeSlots = source->FreeSlots;
    TemporarySlots = source->TemporarySlots;
    PaidSlots = source->PaidSlots;
    BackupCard = source->BackupCard;
    Cards = source->Cards ? source->Cards : std::vector<std::string>{};
    // The new card records lack their card type, because CardState::Clone does not copy it.
    if (source->CardsState) CardsState = CloneRefList(source->CardsState);
}

int32_t DeckState::GetMaxCardsInDeck() const {
    // Widening the first term makes the whole sum 64-bit, so 2147483647 + 1 is held at 2147483647
    // instead of overflowing.
    const int64_t total = static_cast<int64_t>(FreeSlots) + TemporarySlots + PaidSlots;
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

bool DeckState::HasMaxCardsInDeck() const {
    const int64_t count = Cards ? static_cast<int64_t>(Cards->size()) : 0;
    // With 5 free and 1 temporary slot, 6 cards fill the deck and so do 7. A deck with no slots is
    // full even without cards.
    return count >= GetMaxCardsInDeck();
}

void DeckState::ReplaceCardId(std::string_view prevCardId, std::string_view newCardId) {
    if (!Cards) return;
    auto found = std::find(Cards->begin(), Cards->end(), prevCardId);
    // The new card takes over the old one's position, and an unknown id leaves the deck unchanged.
    if (found != Cards->end()) *found = std::string(newCardId);
}

// ---- RaidResult

void RaidResult::Clone(const RaidResult* source) {
    if (!source) return ReportAbsent("RaidResult.Clone");
    attackerId = source->attackerId;
    // Absent lists become empty ones here, while the attacker profile stays whatever the target
    // had.
    housesDestroyed = source->housesDestroyed ? source->housesDestroyed : std::vector<int32_t>{};
    businessesTaken = source->businessesTaken ? source->businessesTaken : std::vector<int32_t>{};
    raidedBoardId = source->raidedBoardId;
    targetId = source->targetId;
    bankDefeated = source->bankDefeated;
    trickstersActivated = source->trickstersActivated;
}

void RaidResult::Collapse(const RaidResult* source) {
    if (!source) return ReportAbsent("RaidResult.Collapse");
    // The target keeps its own attacker, board and target ids without comparing them, so the
    // caller decides which results belong together.
    AppendMissing(housesDestroyed, source->housesDestroyed);
    AppendMissing(businessesTaken, source->businessesTaken);
    bankDefeated = bankDefeated || source->bankDefeated;
    // The larger count is kept, not the sum: 2 and 3 give 3.
    trickstersActivated = std::max(trickstersActivated, source->trickstersActivated);
}

}  // namespace DV::Model
