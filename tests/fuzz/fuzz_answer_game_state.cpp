// The full game state as the client reads it, then copied into the player state and its dates decoded.

#include "src/core/model/Answers.h"
#include "src/core/model/GameState.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto answer = FuzzAnswers::ReadAnswer<DV::Model::GameStateResponse>({reinterpret_cast<const char*>(data), size});
    if (!answer) return 0;
    DV::Model::GameState state;
    state.Clone(answer.get());
    state.DecodeDateTime();
    (void)state.VisualBoardLevel();
    (void)state.AreAllTasksCompleted();
    return 0;
}
