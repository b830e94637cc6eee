// Scene documents through the content loader: whatever the text, the loader builds or refuses with a
// reason, and never crashes; what it built is destroyed again.

#include <cstdlib>
#include <string_view>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine::Player* player = [] {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Debug::SetMinimumLevel(Engine::LogLevel::Error);
        Engine::ComponentRegistry::RegisterEngineComponents();
        return new Engine::Player(Engine::ClockMode::Manual);
    }();
    (void)player;
    const Engine::LoadResult result = Engine::ContentLoader::LoadSceneText({reinterpret_cast<const char*>(data), size}, "fuzz");
    if (!result.ok && result.error.empty()) std::abort();  // a refusal always says why
    for (Engine::GameObject* root : result.roots) Engine::Object::DestroyImmediate(root);
    return 0;
}
