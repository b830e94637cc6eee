// The sign-in's redirect as the client reads it: the query of the loopback redirect (first byte 0),
// and the provider's token and user answers (1, 2).

#include <cstdlib>

#include "src/startup/signin/GoogleAuth.h"
#include "src/startup/signin/Utils.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::Quiet();
    const auto [selector, text] = FuzzInput::Select(data, size);
    switch (selector % 3) {
        case 0: {
            const auto parameters = DV::Auth::Utils::ParseQueryString(text);
            // An escaped value reads back as itself.
            for (const auto& [key, value] : parameters) {
                const auto again = DV::Auth::Utils::ParseQueryString(key + "=" + DV::Auth::Utils::EscapeUri(value));
                if (!value.empty() && (again.size() != 1 || again.begin()->second != value)) std::abort();
            }
            break;
        }
        case 1: {
            DV::Auth::GoogleAuth::TokenExchangeResponse token;
            std::string error;
            (void)Engine::Json::Read(text, token, &error);
            break;
        }
        case 2: {
            DV::Auth::UserInfo user;
            std::string error;
            (void)Engine::Json::Read(text, user, &error);
            break;
        }
    }
    return 0;
}
