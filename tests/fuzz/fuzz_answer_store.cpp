// The store's purchase answers as the client reads them.

#include "src/core/model/Answers.h"
#include "tests/fuzz/FuzzAnswers.h"

// Tries the same bytes as four record types in turn; a null from one read is ignored, so the next
// still runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length travels with the view because the fuzzer's bytes need not end in a zero.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzAnswers::ReadAnswer<DV::Model::PurchaseStoreItemResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::PurchaseChestResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::PurchaseFromRosterResponse>(text);
    FuzzAnswers::ReadAnswer<DV::Model::PurchaseDailyOfferResponse>(text);
    return 0;
}
