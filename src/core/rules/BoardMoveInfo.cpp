/*
 * Turns a move, raid-move or card answer into one playback record. The one-argument constructors
 * take a snapshot through MoveOrigin::Current and delegate to their two-argument twins, which copy
 * the answer's fields, take the wallet and then work out the passes and the landing from the
 * origin's tile. Since deltas and start tile both come from the origin, building the record after
 * the answer has been applied would compare the new state with itself. Absent state, board or tile
 * is logged and leaves a partly filled record; nothing is thrown for it here.
 */
#include "src/core/rules/BoardMoveInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::Model {

using ServerMediation::ConfigMediationService;
using ServerMediation::FormulaService;

MoveOrigin MoveOrigin::Current() {
    MoveOrigin origin;
    origin.State = ServerMediation::GameStateService::Instance()->GameState();
    // Without a registered raid source Raid stays empty; CreateEarnings needs it only when the
    // state is in raid mode.
    if (const ServerMediation::IRaidStateSource* raid = ServerMediation::RaidStateSource::Get()) origin.Raid = raid->RaidState();
    return origin;
}

int64_t SumOfRolls(const List<int32_t>& rolls) {
    int64_t sum = 0;
    if (rolls) {
        // Added in 64 bits so that large 32-bit values cannot overflow; CreateEarnings clamps the
        // sum afterwards.
        for (int32_t roll : *rolls) sum += roll;
    }
    return sum;
}

BoardMoveInfo::BoardMoveInfo(const PlayerNextMoveResponse& answer) : BoardMoveInfo(answer, MoveOrigin::Current()) {}
BoardMoveInfo::BoardMoveInfo(const RaidMoveResponse& answer) : BoardMoveInfo(answer, MoveOrigin::Current()) {}
BoardMoveInfo::BoardMoveInfo(const UseCardResponse& answer) : BoardMoveInfo(answer, MoveOrigin::Current()) {}

BoardMoveInfo::BoardMoveInfo(const PlayerNextMoveResponse& answer, const MoveOrigin& origin) {
    Turn = answer.turn;
    RemainingDices = answer.diceAmount;
    DiceRolls = answer.rolls;
    PlayerAtTile = answer.playerAtTile;
    TakeWallet(answer.currencies, origin);
    CreateEarnings(SumOfRolls(answer.rolls), answer.extraLandIncome.get(), origin);
    TakePubRewards(answer.gachaPackId, answer.pubRewards);
}

BoardMoveInfo::BoardMoveInfo(const RaidMoveResponse& answer, const MoveOrigin& origin) {
    Turn = answer.turn;
    RemainingDices = -1;
    DiceRolls = answer.rolls;
    PlayerAtTile = answer.playerAtTile;
    TakeWallet(answer.currencies, origin);
    HousingsDestroyed = answer.housesDestroyed;
    BusinessesDestroyed = answer.businessesTaken;
    CreateEarnings(SumOfRolls(answer.rolls), answer.extraLandIncome.get(), origin);
}

BoardMoveInfo::BoardMoveInfo(const UseCardResponse& answer, const MoveOrigin& origin) {
    // Turn and dice come from the held state, not from the card answer. Without a state both keep
    // their default 0 and the remaining fields are still filled.
    if (origin.State) {
        Turn = origin.State->CurrentTurn;
        RemainingDices = origin.State->DiceAmount;
    } else {
        Engine::Debug::LogError("BoardMoveInfo: no player state for the card move's turn and dice");
    }
    DiceRolls = std::vector<int32_t>{answer.moveAmount};
    PlayerAtTile = answer.playerAtTile;
    TakeWallet(answer.currencies, origin);
    CreateEarnings(answer.moveAmount, answer.extraLandIncome.get(), origin);
    TakePubRewards(answer.gachaPackId, answer.pubRewards);
}

Ref<BoardMoveInfo> BoardMoveInfo::FromCardAnswer(const UseCardResponse& answer) {
    if (answer.moveAmount == 0) return nullptr;
    return std::make_shared<BoardMoveInfo>(answer);
}

void BoardMoveInfo::TakeWallet(const Ref<Model::CurrencyState>& answerWallet, const MoveOrigin& origin) {
    // The wallet record is shared with the answer, while the deltas get a record of their own.
    CurrencyState = answerWallet;
    DeltaCurrencies = std::make_shared<Model::CurrencyState>();
    const Model::CurrencyState* before = origin.State ? origin.State->CurrencyState.get() : nullptr;
    DeltaCurrencies->SetDeltas(before, answerWallet.get());
}

void BoardMoveInfo::TakePubRewards(const Text& packId, const RefList<RewardData>& rewards) {
    GatchaPackID = packId;
    if (IsNullOrEmpty(packId)) return;
    // A pack id without a reward list gives an empty list, so a present PubRewards means that
    // there was a pack id.
    PubRewards = rewards ? *rewards : std::vector<Ref<RewardData>>{};
}

void BoardMoveInfo::CreateEarnings(int64_t distance, const LandIncome* extraLandIncome, const MoveOrigin& origin) {
    // -1 marks a landing that was not worked out; it stays when one of the early returns below is
    // taken.
    LandEarnings.m_TileIndex = -1;
    if (!origin.State) {
        Engine::Debug::LogError("BoardMoveInfo: no player state to start the move from");
        return;
    }
    // 1. The board and start tile, as held before the answer.
    Text boardId;
    int32_t start = 0;
    if (origin.State->InRaidMode) {
        if (!origin.Raid) {
            Engine::Debug::LogError("BoardMoveInfo: in raid mode without a raid state");
            return;
        }
        boardId = origin.Raid->CurrentBoardID;
        start = origin.Raid->PlayerAtTile;
    } else {
        boardId = origin.State->CurrentBoardID;
        start = origin.State->PlayerAtTile;
    }
    ConfigMediationService* store = ConfigMediationService::Instance();
    Ref<BoardConfig> board = store->GetBoardConfig(boardId);
    if (!board) {
        Engine::Debug::LogError(fmt::format("BoardMoveInfo: no board {}", TextOrEmpty(boardId)));
        return;
    }
    // The distance is kept inside one 32-bit move.
    distance = std::clamp<int64_t>(distance, -2147483647, 2147483647);
    // 2. Direction and length.
    const int32_t step = distance < 0 ? -1 : 1;
    // A distance of 0 gives length 0: no passes, and a landing on the start tile.
    const int64_t length = std::llabs(distance);
    // 3. The tiles passed before the landing. A move far beyond any dice or card move comes from a
    // misbehaving answer: its passes are not listed one by one (the landing still is).
    constexpr int64_t kMaxListedPasses = 4096;
    if (length - 1 > kMaxListedPasses) {
        Engine::Debug::LogError(fmt::format("BoardMoveInfo: a move of {} tiles is not a real move; its passes are not listed", length));
    } else {
        int64_t passEarnings = 0;
        // Stops before the landing. With distance 7 and OnPassSC 50, k runs from 1 to 6: six
        // entries and 300 in OnPassScEarnings. With distance -3 the passes are start - 1 and start
        // - 2, wrapped round the board.
        for (int64_t k = 1; k < length; ++k) {
            const int32_t tile = FormulaService::GetTileIndexFromMove(board.get(), start, static_cast<int32_t>(k * step));
            MoveEarnings.push_back(PassInfo{tile, board->OnPassSC});
            passEarnings += board->OnPassSC;
        }
        OnPassScEarnings = static_cast<int32_t>(std::clamp<int64_t>(OnPassScEarnings + passEarnings, INT32_MIN, INT32_MAX));
    }
    // 4. The landing entry, last.
    const int32_t landing = FormulaService::GetTileIndexFromMove(board.get(), start, static_cast<int32_t>(distance));
    // Carries OnLandSC alone; the answer's extra land income goes only into LandEarnings.
    MoveEarnings.push_back(PassInfo{landing, board->OnLandSC});
    // 5. The landing income.
    Ref<BoardTileConfig> landingTile;
    if (board->TileIDs && landing >= 0 && landing < static_cast<int32_t>(board->TileIDs->size())) {
        landingTile = store->GetBoardTileConfig((*board->TileIDs)[static_cast<size_t>(landing)]);
    }
    // A missing tile is only logged: the incomes below are still set and the tile type falls back
    // to Empty.
    if (!landingTile) Engine::Debug::LogError(fmt::format("BoardMoveInfo: no tile at index {} of board {}", landing, TextOrEmpty(boardId)));
    LandEarnings.m_TileIndex = landing;
    LandEarnings.m_TileType = landingTile ? landingTile->Type : TileType::Empty;
    LandEarnings.m_SoftCurrency = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{board->OnLandSC} + (extraLandIncome ? extraLandIncome->sc : 0), INT32_MIN, INT32_MAX));
    LandEarnings.m_HardCurrency = extraLandIncome ? extraLandIncome->hc : 0;
}

}  // namespace DV::Model
