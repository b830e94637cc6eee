#include "src/debug/wiring/DebugWiring.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/window/DebugOverlay.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/imgui/ImGuiDebugGui.h"
#include "src/debug/tabs/CheatTabs.h"

namespace DV::DebugWiring {

namespace {

using DevDebug::DebugViewController;

Engine::Ref<DebugViewController> g_Controller;
std::unique_ptr<DevDebug::RecordingDebugGui> g_Recording;
DevDebug::ImGuiDebugGui g_ImGui;
Engine::DebugOverlay* g_Overlay = nullptr;
int g_Hook = 0;

}  // namespace

void StartDebugTools() {
    if (g_Controller) return;
    DevDebug::ServiceKeyContainer::DeclareSettings();
    DevDebug::InstallCheatTabs();
    Engine::GameObject* object = Engine::GameObject::Create("DebugViewController", nullptr, false);
    Engine::Object::DontDestroyOnLoad(object);
    g_Controller = object->AddComponent<DebugViewController>();
    object->SetActive(true);
    if ((g_Overlay = Engine::DebugOverlay::Current())) {
        g_Overlay->alwaysPanels.push_back([] {
            if (!g_Controller) return;
            g_ImGui.BeginPass();
            g_Controller->OnGUI(g_ImGui);
        });
        return;
    }
    g_Recording = std::make_unique<DevDebug::RecordingDebugGui>(static_cast<float>(Engine::Screen::Width()),
                                                                static_cast<float>(Engine::Screen::Height()));
    if (Engine::Player* player = Engine::Player::Current())
        g_Hook = player->AddInputHook([] {
            if (!g_Controller || !g_Recording) return;
            g_Recording->BeginPass();
            g_Controller->OnGUI(*g_Recording);
        });
}

void StopDebugTools() {
    if (g_Hook)
        if (Engine::Player* player = Engine::Player::Current()) player->RemoveHook(g_Hook);
    g_Hook = 0;
    if (g_Overlay && g_Overlay == Engine::DebugOverlay::Current()) g_Overlay->alwaysPanels.clear();
    g_Overlay = nullptr;
    if (g_Controller) Engine::Object::Destroy(g_Controller->GetGameObject());
    g_Controller = nullptr;
    g_Recording.reset();
}

DevDebug::DebugViewController* Controller() { return g_Controller.Get(); }
DevDebug::RecordingDebugGui* HeadlessGui() { return g_Recording.get(); }

}  // namespace DV::DebugWiring
