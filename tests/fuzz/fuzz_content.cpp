// The content loader as the client reads authored files, by the first byte: 0 a catalogue (then every
// asset it names is built), 1 a scene, 2 a template, 3 a board layout, 4 a board skin, 5-7 the capo data
// assets (battle, view, UI). A failed load leaves nothing behind; nothing crashes, leaks or overflows.

#include <cstdlib>

#include "platform/content/Content.h"
#include "platform/core/Object.h"
#include "platform/core/Player.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "src/startup/containers/BoardData.h"
#include "src/startup/containers/CapoData.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

void Discard(const Engine::LoadResult& result) {
    if (!result.ok && !result.roots.empty()) std::abort();  // a failed document keeps nothing
    for (Engine::GameObject* root : result.roots) Engine::Object::DestroyImmediate(root);
}

template <class T>
void ReadData(std::string_view text) {
    boost::json::value value;
    std::string error;
    if (!Engine::Json::ParseText(text, value, &error)) return;
    T record;
    (void)Engine::Json::FromValue(value, record, &error);
}

template <class T>
void BuildEvery(const char* section) {
    for (const std::string& name : Engine::Catalogue::Names(section)) (void)Engine::Catalogue::Get<T>(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzAnswers::Quiet();
    // Kept for the whole run and never torn down: the engine's statics may go first at exit.
    static Engine::Player* player = new Engine::Player(Engine::ClockMode::Manual);
    (void)player;
    Engine::ComponentRegistry::RegisterEngineComponents();
    const auto [selector, text] = FuzzInput::Select(data, size);
    switch (selector % 8) {
        case 0:
            if (Engine::Catalogue::LoadText(text, FuzzInput::Scratch(), "fuzz catalogue")) {
                BuildEvery<Engine::Sprite>("sprites");
                BuildEvery<Engine::Texture2D>("textures");
                BuildEvery<Engine::Material>("materials");
                BuildEvery<Engine::Mesh>("meshes");
                BuildEvery<Engine::TextAsset>("texts");
                for (const std::string& name : Engine::Catalogue::Names("data")) (void)Engine::Catalogue::DataValue(name);
            }
            Engine::Catalogue::Clear();
            break;
        case 1: Discard(Engine::ContentLoader::LoadSceneText(text, "fuzz scene")); break;
        case 2: Discard(Engine::ContentLoader::LoadTemplateText(text, "fuzz template")); break;
        case 3: ReadData<DV::Data::BoardLayoutData>(text); break;
        case 4: ReadData<DV::Data::BoardSkinData>(text); break;
        case 5: ReadData<DV::Data::BattleCapoData>(text); break;
        case 6: ReadData<DV::Data::CapoViewData>(text); break;
        case 7: ReadData<DV::Data::UICapoData>(text); break;
    }
    return 0;
}
