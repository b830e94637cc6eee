// The battle answer as the client reads it.

#include "src/core/model/CombatRecords.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::ReadAnswer<DV::Model::CombatResponse>({reinterpret_cast<const char*>(data), size});
    return 0;
}
