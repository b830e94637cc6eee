#pragma once
// The analytics reports of the core game API: each move record before its answer is applied, the
// completion of a task layer, and the level reached with a new board. The analytics service plugs itself
// in while it exists (ClientAPIService::SetAnalytics); nothing is reported while none is plugged in.

#include <cstdint>

#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/rules/BoardMoveInfo.h"

namespace DV::ServerMediation {

class IClientAPIAnalytics {
public:
    virtual ~IClientAPIAnalytics() = default;

    // A move of the token (dice or card), built before its answer is applied.
    virtual void Event_PlayerMove(const Model::BoardMoveInfo& move) = 0;
    // The claimed layer (as it was when claimed), the board's completed task count before the answer,
    // and the wallet's change the reward brought.
    virtual void Event_TaskCompleted(const Model::TaskLayerState& layer, int32_t tasksCompleted,
                                     const Model::CurrencyState& deltaCurrencies) = 0;
    // The stage reached with a new board (above 0).
    virtual void Event_OnLevelUp(int32_t level) = 0;
};

}  // namespace DV::ServerMediation
