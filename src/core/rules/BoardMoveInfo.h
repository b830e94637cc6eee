#pragma once
// One move as the board plays it back: the dice values, the landing tile, one entry per tile passed with
// the soft currency credited there, the landing income and the wallet deltas. It is built from a move,
// raid-move or card answer before that answer is applied to the player state, so that it reads the board
// and the token's tile as they were before the move. It travels in no JSON.

#include <cstdint>
#include <deque>
#include <optional>

#include "src/core/model/Answers.h"
#include "src/core/model/Enums.h"
#include "src/core/model/GameState.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/rules/IRaidStateSource.h"

namespace DV::Model {

// A tile the token reaches and the soft currency credited for it.
struct PassInfo {
    int32_t m_TileIndex = 0;
    int32_t m_SavingsSC = 0;
};

// The landing.
struct LandInfo {
    int32_t m_TileIndex = 0;
    int32_t m_SoftCurrency = 0;
    int32_t m_HardCurrency = 0;
    TileType m_TileType = TileType::Empty;
};

// The player state and raid position the move starts from (as held before the answer is applied).
struct MoveOrigin {
    const GameState* State = nullptr;
    std::optional<ServerMediation::RaidPosition> Raid;  // the running raid's board and tile

    // The game-state service's state and the plugged-in raid source's position.
    static MoveOrigin Current();
};

class BoardMoveInfo {
public:
    int32_t Turn = 0;
    int32_t RemainingDices = 0;       // -1 for raid moves
    List<int32_t> DiceRolls;          // a card move: one value, the card's move amount
    int32_t PlayerAtTile = 0;         // the landing tile
    Ref<Model::CurrencyState> CurrencyState;    // the answer's own wallet
    std::deque<PassInfo> MoveEarnings;          // one entry per tile reached, in order, the landing last
    LandInfo LandEarnings;
    Ref<Model::CurrencyState> DeltaCurrencies;  // the answer's wallet minus the wallet held before
    Text GatchaPackID;
    RefList<RewardData> PubRewards;   // present only when a pack id is
    List<int32_t> HousingsDestroyed;  // raid moves only
    List<int32_t> BusinessesDestroyed;
    int32_t OnPassScEarnings = 0;     // soft currency of the passed tiles, the landing not included

    // From the current player state (and raid position), read before the answer is applied.
    explicit BoardMoveInfo(const PlayerNextMoveResponse& answer);
    explicit BoardMoveInfo(const RaidMoveResponse& answer);
    // Built only for a card that moves the token (see FromCardAnswer).
    explicit BoardMoveInfo(const UseCardResponse& answer);

    // The same from an explicit origin.
    BoardMoveInfo(const PlayerNextMoveResponse& answer, const MoveOrigin& origin);
    BoardMoveInfo(const RaidMoveResponse& answer, const MoveOrigin& origin);
    BoardMoveInfo(const UseCardResponse& answer, const MoveOrigin& origin);

    // The move of a card answer; null when the card moved the token by 0 tiles.
    static Ref<BoardMoveInfo> FromCardAnswer(const UseCardResponse& answer);

private:
    void TakeWallet(const Ref<Model::CurrencyState>& answerWallet, const MoveOrigin& origin);
    void TakePubRewards(const Text& packId, const RefList<RewardData>& rewards);
    // The passes and the landing over a signed distance from the move's start tile.
    void CreateEarnings(int64_t distance, const LandIncome* extraLandIncome, const MoveOrigin& origin);
};

// The sum of the dice values; 0 without rolls.
int64_t SumOfRolls(const List<int32_t>& rolls);

}  // namespace DV::Model
