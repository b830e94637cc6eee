// The extra features and their consumptions, the raid's extra lap and the defense layout answers as the
// client reads them.

#include "src/core/model/Answers.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/RequestBodies.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace DV::Model;
    FuzzAnswers::ReadAnswer<ExtraFeatureResponse>(text);
    FuzzAnswers::ReadAnswer<ExtraFeatureCombatBoostResponse>(text);
    FuzzAnswers::ReadAnswer<ExtraFeatureEarnBankSegmentScResponse>(text);
    FuzzAnswers::ReadAnswer<ExtraFeatureFillBankSegmentResponse>(text);
    FuzzAnswers::ReadAnswer<ExtraFeatureMoreRaidRewardResponse>(text);
    FuzzAnswers::ReadAnswer<ExtraFeatureRerollCardResponse>(text);
    FuzzAnswers::ReadAnswer<ExtraFeatureReviveCapoResponse>(text);
    FuzzAnswers::ReadAnswer<DV::ServerCom::ExtraLapResponse>(text);
    FuzzAnswers::ReadAnswer<SetDefenseResponse>(text);
    return 0;
}
