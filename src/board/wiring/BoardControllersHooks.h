#pragma once
// The board controllers' set-up and clean-up hooks as the load pipeline runs them: each set-up hook
// subscribes its controller to the board's events (so listeners run in the order of the pipeline's
// lists) and its clean hook takes those subscriptions back.

#include "src/board/reset/BoardReset.h"

namespace DV::BoardWiring {

// The board's own controllers: buildings, tiles, hollows, presenter, token, builder.
void RegisterBoardControllers(Pipeline::BoardReset& reset);

}  // namespace DV::BoardWiring
