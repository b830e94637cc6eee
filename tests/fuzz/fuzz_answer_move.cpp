// The dice-move and card-move answers as the client reads them.

#include "src/core/model/Answers.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzAnswers::ReadAnswer<DV::Model::PlayerNextMoveResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::UseCardResponse>(text);
    return 0;
}
