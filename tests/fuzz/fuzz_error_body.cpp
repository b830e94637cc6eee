// An error body as the HTTP client reads it: read in place into the error record (its members replace
// the whole record; an unreadable body gives the all-zero record), then mapped to its outcome code.

#include <cstdlib>

#include "src/core/server/ServerError.h"
#include "tests/fuzz/FuzzAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::Quiet();
    const DV::Utils::JsonSerializationOption option;
    const auto error = option.INJDeserialize<DV::ServerCom::ServerError>({reinterpret_cast<const char*>(data), size});
    const std::string written = Engine::Json::Write(error);
    DV::ServerCom::ServerError again;
    if (!Engine::Json::Read(written, again) || Engine::Json::Write(again) != written) std::abort();
    return 0;
}
