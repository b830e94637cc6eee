// The device's files as the client reads them, by the first byte: 0 the preferences file, 1 the secrets
// file, 2 the settings file, 3 the identity stand-in's accounts, 4 the identity key file, 5 an identity
// token checked against a key. Reading never crashes, leaks or overflows; what a store reads, it writes
// and reads back the same.

#include <cstdlib>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/identity/IdentityStandIn.h"
#include "platform/sdk/identity/SignedTokens.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

void StoreFile(std::string_view bytes, bool ownerOnly) {
    const auto path = FuzzInput::WriteFile(ownerOnly ? "secrets.json" : "prefs.json", bytes);
    std::error_code ignored;
    std::filesystem::remove(path.string() + ".corrupt", ignored);
    Engine::FileStore store(path, ownerOnly);
    // What was read survives a save and a second read unchanged.
    const size_t count = store.Count();
    if (!store.Save()) return;
    Engine::FileStore again(path, ownerOnly);
    if (again.Count() != count || !again.LoadProblem().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::Quiet();
    const auto [selector, bytes] = FuzzInput::Select(data, size);
    switch (selector % 6) {
        case 0: StoreFile(bytes, false); break;
        case 1: StoreFile(bytes, true); break;
        case 2: {
            static const bool declared = [] {
                Engine::Settings::Declare("fuzz.flag", Engine::SettingType::Bool, "false");
                Engine::Settings::Declare("fuzz.count", Engine::SettingType::Int, "3");
                Engine::Settings::Declare("fuzz.ratio", Engine::SettingType::Float, "0.5");
                Engine::Settings::Declare("fuzz.name", Engine::SettingType::String, "x");
                Engine::Settings::Declare("fuzz.secret", Engine::SettingType::String, "", true);
                return true;
            }();
            (void)declared;
            Engine::Settings::LoadConfigFile(FuzzInput::WriteFile("settings.json", bytes));
            (void)Engine::Settings::GetBool("fuzz.flag");
            (void)Engine::Settings::GetInt("fuzz.count");
            (void)Engine::Settings::GetFloat("fuzz.ratio");
            (void)Engine::Settings::GetString("fuzz.name");
            (void)Engine::Settings::GetString("fuzz.secret");
            Engine::Settings::ClearSources();
            break;
        }
        case 3: {
            auto store = std::make_shared<Engine::MemoryStore>();
            store->SetString(Engine::Identity::IdentityStandIn::StoreKey, std::string(bytes));
            Engine::Identity::IdentityStandIn identity(store);
            // Accounts that were read are kept by the next save.
            const size_t accounts = identity.AccountCount();
            identity.SignOut();
            Engine::Identity::IdentityStandIn again(store);
            if (again.AccountCount() != accounts) std::abort();
            break;
        }
        case 4: {
            std::string error;
            (void)Engine::Identity::SigningKey::ReadFile(FuzzInput::WriteFile("identity.key", bytes).string(), &error);
            break;
        }
        case 5: {
            static const auto key = Engine::Identity::SigningKey::FromBytes(std::string(32, 'k'));
            std::string userId;
            (void)key.Verify(bytes, 1700000000, &userId);
            break;
        }
    }
    return 0;
}
