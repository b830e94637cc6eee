// The building answers (housing, business and bank upgrades and repairs, the repair of all), the capo
// upgrade and the task reward as the client reads them.

#include "src/core/model/Answers.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace DV::Model;
    FuzzAnswers::ReadAnswer<UpgradeHousingResponse>(text);
    FuzzAnswers::ReadAnswer<RepairHouseResponse>(text);
    FuzzAnswers::ReadAnswer<UpgradeBusinessResponse>(text);
    FuzzAnswers::ReadAnswer<RepairBusinessResponse>(text);
    FuzzAnswers::ReadAnswer<UpgradeBankResponse>(text);
    FuzzAnswers::ReadAnswer<RepairSegmentResponse>(text);
    FuzzAnswers::ReadAnswer<RepairAllResponse>(text);
    FuzzAnswers::ReadAnswer<UpgradeCapoResponse>(text);
    FuzzAnswers::ReadAnswer<TaskRewardResponse>(text);
    return 0;
}
