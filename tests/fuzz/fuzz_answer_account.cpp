// The live events and their rewards, the ad control and ad reward, the player profile and the platform
// user id answers as the client reads them.

#include "src/core/model/Answers.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace DV::Model;
    FuzzAnswers::ReadAnswer<EventsResponse>(text);
    FuzzAnswers::ReadAnswer<CollectEventRewardResponse>(text);
    FuzzAnswers::ReadAnswer<AdControlResponse>(text);
    FuzzAnswers::ReadAnswer<AdRewardResponse>(text);
    FuzzAnswers::ReadAnswer<PlayerProfileResponse>(text);
    FuzzAnswers::ReadAnswer<UserIdResponse>(text);
    return 0;
}
