#pragma once
// One dice move of the automatic player, as a small replaceable step: today through the core game
// API (the server's dice); a step that presses the board's dice button can take its place.

#include <cstdint>
#include <functional>
#include <memory>

#include "src/core/model/ModelTypes.h"
#include "src/core/rules/BoardMoveInfo.h"

class IMoveStep {
public:
    virtual ~IMoveStep() = default;
    // Makes one move for the current turn; `done` gets the applied move record, or null when the
    // answer was made obsolete by a resynchronisation. `done` may never run (a dialog, a reset).
    virtual void MakeMove(std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)> done) = 0;
};

// The move through ClientAPIService.NextMove with the current turn.
class CoreApiMoveStep final : public IMoveStep {
public:
    void MakeMove(std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)> done) override;
};
