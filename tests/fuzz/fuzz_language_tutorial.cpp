// The language table and the tutorial's authored data as the client reads them, by the first byte:
// 0 the tab-separated table, 1 the tutorial's step file and its snapshot, 2 its initial state, 3-8 its scripted answers.

#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/steps/StepFile.h"
#include "src/ui/localization/TranslationTable.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

template <class T>
void ReadData(std::string_view text) {
    boost::json::value value;
    std::string error;
    if (!Engine::Json::ParseText(text, value, &error)) return;
    T record;
    (void)Engine::Json::FromValue(value, record, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::Quiet();
    const auto [selector, text] = FuzzInput::Select(data, size);
    using namespace DV::Model;
    switch (selector % 9) {
        case 0: {
            const TranslationTable table(TsvTranslationParser::Parse(text, "fuzz table"));
            for (const auto& entry : table.Entries()) (void)table.Find(entry.sentenceKey);
            break;
        }
        case 1: {
            DV::Steps::StepFile file;
            (void)DV::Steps::ReadStepFileText(text, file, nullptr);
            ReadData<DV::Steps::MockData>(text);
            break;
        }
        case 2: ReadData<GameStateResponse>(text); break;
        case 3: ReadData<PlayerNextMoveResponse>(text); break;
        case 4: ReadData<TaskRewardResponse>(text); break;
        case 5: ReadData<UpgradeCapoResponse>(text); break;
        case 6: ReadData<UseCardResponse>(text); break;
        case 7: ReadData<CombatResponse>(text); break;
        case 8: ReadData<UpgradeHousingResponse>(text); break;
    }
    return 0;
}
