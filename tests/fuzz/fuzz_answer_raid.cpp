// The raid answers (state, move, battle, end) as the client reads them.

#include "src/core/model/RaidRecords.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzAnswers::ReadAnswer<DV::Model::RaidStateResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::RaidMoveResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::RaidCombatResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::RaidEndResponse>(text);
    return 0;
}
