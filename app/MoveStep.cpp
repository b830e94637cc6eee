#include "app/MoveStep.h"

#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"

void CoreApiMoveStep::MakeMove(std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)> done) {
    const DV::Model::GameState* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    DV::ServerMediation::ClientAPIService::Instance()->NextMove(state->CurrentTurn, std::move(done));
}
