#pragma once
// One dice move of the automatic player, as a small replaceable step: a press on the dice panel's
// button through the screen (the turn loop asks the server and presents the move), or straight
// through the core game API.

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
    // Drops a move that has not been made yet (gameplay started again after a reset).
    virtual void Cancel() {}
};

// The move through ClientAPIService.NextMove with the current turn.
class CoreApiMoveStep final : public IMoveStep {
public:
    void MakeMove(std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)> done) override;
};

// The press on the dice panel's button, through the event system as a finger would; `done` runs once
// the turn loop has presented the move (its record), or gave the button back without one (null).
// A press that something else takes is tried again every second for up to a minute; none is tried
// while a message dialog is open (it is answered first). During the
// tutorial its steps offer the button: the press waits until the pointer shows it and no speech box is
// on screen.
class DiceButtonMoveStep final : public IMoveStep {
public:
    void MakeMove(std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)> done) override;
    void Cancel() override { ++*m_Generation; }

private:
    std::shared_ptr<uint64_t> m_Generation = std::make_shared<uint64_t>(0);
};
