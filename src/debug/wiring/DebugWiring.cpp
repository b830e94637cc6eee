#include "src/debug/wiring/DebugWiring.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/window/DebugOverlay.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/cheats/CheatsMediationService.h"
#include "src/debug/cheats/DeveloperCommands.h"
#include "src/debug/imgui/ImGuiDebugGui.h"
#include "src/debug/tabs/CheatTabs.h"
#include "src/debug/tabs/ParticlesTool.h"

namespace DV::DebugWiring {

namespace {

using DevDebug::DebugViewController;

Engine::Ref<DebugViewController> g_Controller;
std::unique_ptr<DevDebug::RecordingDebugGui> g_Recording;
DevDebug::ImGuiDebugGui g_ImGui;
Engine::DebugOverlay* g_Overlay = nullptr;
int g_Hook = 0;
// Where this set-up's panels sit in the overlay's lists.
size_t g_AlwaysPanel = 0, g_Panel = 0;
std::vector<int> g_Commands;

}  // namespace

void StartDebugTools() {
    if (g_Controller) return;
    DevDebug::ServiceKeyContainer::DeclareSettings();
    DevDebug::InstallCheatTabs();
    Engine::GameObject* object = Engine::GameObject::Create("DebugViewController", nullptr, false);
    Engine::Object::DontDestroyOnLoad(object);
    g_Controller = object->AddComponent<DebugViewController>();
    object->AddComponent<ServerMediation::CheatsMediationService>();
    using DevDebug::DeveloperCommands;
    g_Commands.push_back(DeveloperCommands::Add("DebugViewController", "RECALCULATE FACTORS", [] {
        if (g_Controller) g_Controller->Recalculate();
    }));
    for (auto [label, run] : {std::pair<const char*, void (*)()>{"Find Particles", [] { DevDebug::ParticlesFinder::Instance()->FindParticles(); }},
                              {"Filter Particles playing", [] { DevDebug::ParticlesFinder::Instance()->FilterPlayingParticles(); }},
                              {"Enumerate Particles playing", [] { DevDebug::ParticlesFinder::Instance()->EnumPlayingParticles(); }},
                              {"Desactive Particles playing", [] { DevDebug::ParticlesFinder::Instance()->DEBUG_Desactive_Particles(); }},
                              {"Active Particles playing", [] { DevDebug::ParticlesFinder::Instance()->DEBUG_Active_Particles(); }}})
        g_Commands.push_back(DeveloperCommands::Add("ParticlesFinder", label, run));
    object->SetActive(true);
    if ((g_Overlay = Engine::DebugOverlay::Current())) {
        g_AlwaysPanel = g_Overlay->alwaysPanels.size();
        g_Panel = g_Overlay->panels.size();
        g_Overlay->alwaysPanels.push_back([] {
            if (!g_Controller) return;
            g_ImGui.BeginPass();
            g_Controller->OnGUI(g_ImGui);
        });
        // The commands, with the engine's own panels (F1), while the tools are on.
        g_Overlay->panels.push_back([] {
            if (g_Controller && g_Controller->IsActiveAndEnabled()) DevDebug::DrawDeveloperCommandsPanel();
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
    if (g_Overlay && g_Overlay == Engine::DebugOverlay::Current()) {
        auto& always = g_Overlay->alwaysPanels;
        if (g_AlwaysPanel < always.size()) always.erase(always.begin() + static_cast<std::ptrdiff_t>(g_AlwaysPanel));
        auto& panels = g_Overlay->panels;
        if (g_Panel < panels.size()) panels.erase(panels.begin() + static_cast<std::ptrdiff_t>(g_Panel));
    }
    for (int token : g_Commands) DevDebug::DeveloperCommands::Remove(token);
    g_Commands.clear();
    g_Overlay = nullptr;
    if (g_Controller) Engine::Object::Destroy(g_Controller->GetGameObject());
    g_Controller = nullptr;
    g_Recording.reset();
}

DevDebug::DebugViewController* Controller() { return g_Controller.Get(); }
DevDebug::RecordingDebugGui* HeadlessGui() { return g_Recording.get(); }

}  // namespace DV::DebugWiring
