/*
 * Brings the developer tools up and takes them down again. StartDebugTools builds one persistent
 * object with the tab controller and helpers, registers the commands, and connects the drawing
 * either to the engine's overlay or, where there is none, to a recorder run from the player's
 * input hook. Both routes go through DrawPanels. The globals hold the handles StopDebugTools needs
 * to undo this, and g_Controller also tells whether the tools are running. Widgets for the
 * gameplay scene come later, through the gameplay-start event.
 */
#include "src/debug/wiring/DebugWiring.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/content/Content.h"
#include "platform/prefs/Settings.h"
#include "platform/window/DebugOverlay.h"
#include "src/core/server/ServerComConstants.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/cheats/CheatsMediationService.h"
#include "src/debug/cheats/DeveloperCommands.h"
#include "src/debug/imgui/ImGuiDebugGui.h"
#include "src/debug/tabs/CheatTabs.h"
#include "src/debug/tabs/ParticlesTool.h"
#include "src/debug/previews/BoardVisuals_Camera.h"
#include "src/debug/previews/PreviewTools.h"
#include "src/debug/signin/DebugFixedUserId.h"
#include "src/debug/testcomponents/TestComponents.h"
#include "src/debug/signin/ResetTools.h"
#include "src/debug/stats/RenderStats.h"
#include "src/debug/widgets/TestClicker.h"
#include "src/debug/widgets/TimeScaleCheat.h"
#include "src/debug/testcomponents/Temp_Highlight.h"
#include "src/debug/testcomponents/Tool_ChangeRegion.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/IntroCoodinator.h"
#include "src/tutorial/dialog/Dialog.h"

namespace DV::DebugWiring {

namespace {

using DevDebug::DebugViewController;
constexpr const char* kDevWidgets = "debug/DevWidgets";
constexpr const char* kPreviewScene = "DebugPreviews";

Engine::Ref<DebugViewController> g_Controller;
std::unique_ptr<DevDebug::RecordingDebugGui> g_Recording;
DevDebug::ImGuiDebugGui g_ImGui;
// Not owned; compared with the current overlay before use at shutdown.
Engine::DebugOverlay* g_Overlay = nullptr;
int g_Hook = 0;
// Where this set-up's panels sit in the overlay's lists.
size_t g_AlwaysPanel = 0, g_Panel = 0;
// Tokens of the commands added at start, kept for their removal.
std::vector<int> g_Commands;
Engine::Ref<DevDebug::DebugFixedUserId> g_FixedUser;
// A global, so the address handed to the sign-in service stays valid until shutdown withdraws it.
DevDebug::FixedUserTokens g_FixedUserTokens;
Engine::EventToken g_GameplayStart = 0;

// The flag outlasts a stop, so a second start of the tools does not register the types again.
void RegisterDebugComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    using Engine::ComponentRegistry;
    ComponentRegistry::Register<DevDebug::RenderStats>("RenderStats");
    ComponentRegistry::Register<DevDebug::TimeScaleCheat>("TimeScaleCheat");
    ComponentRegistry::Register<DevDebug::TestClicker>("TestClicker");
    ComponentRegistry::Register<DevDebug::Temp_Highlight>("Temp_Highlight");
    ComponentRegistry::Register<DevDebug::GameStateKiller>("GameStateKiller");
    ComponentRegistry::Register<DevDebug::DataDeleter>("DataDeleter");
    ComponentRegistry::Register<DevDebug::ResetGame_testing>("ResetGame_testing");
    ComponentRegistry::Register<DevDebug::BoardVisuals_Camera>("BoardVisuals_Camera");
    ComponentRegistry::Register<DevDebug::BoardVisuals_DirLight>("BoardVisuals_DirLight");
    ComponentRegistry::Register<DevDebug::BoardVisuals_PrefBoardBtn>("BoardVisuals_PrefBoardBtn");
    ComponentRegistry::Register<DevDebug::Tool_VFXTest>("Tool_VFXTest");
    ComponentRegistry::Register<DevDebug::DEBUG_battleCameraSwitcher>("DEBUG_battleCameraSwitcher");
    ComponentRegistry::Register<DevDebug::TEMPTestPlayAnims>("TEMPTestPlayAnims");
    ComponentRegistry::Register<DevDebug::TEMPFakePromises>("TEMPFakePromises");
    ComponentRegistry::Register<DevDebug::TestPopuo>("TestPopuo");
    ComponentRegistry::Register<DevDebug::TesTrigger>("TesTrigger");
    ComponentRegistry::Register<DevDebug::TEMPAudioTrigger>("TEMPAudioTrigger");
    ComponentRegistry::Register<DevDebug::DisableInBuild>("DisableInBuild");
    ComponentRegistry::Register<DevDebug::AudioSuscribeToUIButtonFinder>("AudioSuscribeToUIButtonFinder");
    ComponentRegistry::Register<DevDebug::FontFinder>("FontFinder");
    ComponentRegistry::Register<DevDebug::Tool_ChangeRegion>("Tool_ChangeRegion");
}

// The preview scenes' commands, on whatever the loaded scenes hold.
void AddPreviewCommands() {
    using DevDebug::DeveloperCommands;
    // Checked when the command is run, so the command is added in every environment but opens the
    // scene in development only.
    g_Commands.push_back(DeveloperCommands::Add("Previews", "Open board previews", [] {
        if (!ServerCom::ServerComConstants::InDevEnv()) {
            Engine::Debug::LogWarning("The previews open only in the development environment");
            return;
        }
        if (!Engine::SceneManager::LoadScene(kPreviewScene))
            Engine::Debug::LogError(std::string("The preview scene ") + kPreviewScene + " cannot be loaded");
    }));
    // Wraps a method of Tool_VFXTest as a command. The tool is looked up at each run, as the
    // loaded scene may have changed; with none found the command does nothing.
    auto vfx = [](void (DevDebug::Tool_VFXTest::*step)()) {
        return [step] {
            if (auto* tool = Engine::Object::FindObjectOfType<DevDebug::Tool_VFXTest>()) (tool->*step)();
        };
    };
    g_Commands.push_back(DeveloperCommands::Add("Tool_VFXTest", "StartPlay", vfx(&DevDebug::Tool_VFXTest::StartPlay)));
    g_Commands.push_back(DeveloperCommands::Add("Tool_VFXTest", "Next", vfx(&DevDebug::Tool_VFXTest::Next)));
    g_Commands.push_back(DeveloperCommands::Add("Tool_VFXTest", "Repeat", vfx(&DevDebug::Tool_VFXTest::Repeat)));
    g_Commands.push_back(DeveloperCommands::Add("AudioSuscribeToUIButtonFinder", "Find Components", [] {
        if (auto* finder = Engine::Object::FindObjectOfType<DevDebug::AudioSuscribeToUIButtonFinder>()) finder->FindComponents();
    }));
    g_Commands.push_back(DeveloperCommands::Add("FontFinder", "Find Texts", [] {
        if (auto* finder = Engine::Object::FindObjectOfType<DevDebug::FontFinder>()) finder->FindTexts();
    }));
    g_Commands.push_back(DeveloperCommands::Add("FontFinder", "Filter Fonts", [] {
        if (auto* finder = Engine::Object::FindObjectOfType<DevDebug::FontFinder>()) finder->FilterFonts();
    }));
}

// The statistics panel, the time-scale buttons and the clicker's toggle, on the gameplay scene of a
// development run.
void PlaceDevWidgets() {
    // A clicker already present counts as the widgets being placed, so a repeated gameplay start
    // adds no second set.
    if (!ServerCom::ServerComConstants::InDevEnv() || Engine::Object::FindObjectOfType<DevDebug::TestClicker>(true)) return;
    std::string error;
    // With no such template the error stays empty, and the warning below names the missing
    // template instead.
    Engine::GameObject* original = Engine::Catalogue::HasTemplate(kDevWidgets) ? Engine::Catalogue::Template(kDevWidgets, &error) : nullptr;
    if (!original) {
        Engine::Debug::LogWarning("The developer widgets cannot be placed: " + (error.empty() ? "no template " + std::string(kDevWidgets) : error));
        return;
    }
    Engine::Object::Instantiate(original);
}

// The fixed user for the guest choice, when the settings name one.
void PlaceFixedUser() {
    Startup::IntroCoodinator::DeclareSettings();
    if (Engine::Settings::GetString(Startup::IntroCoodinator::SETTING_FixedUserId).empty()) return;
    Engine::GameObject* object = Engine::GameObject::Create("DebugFixedUserId", nullptr, false);
    Engine::Object::DontDestroyOnLoad(object);
    g_FixedUser = object->AddComponent<DevDebug::DebugFixedUserId>();
    object->SetActive(true);
    // Lent to the start-up code as a plain pointer; StopDebugTools takes it back before destroying
    // the object.
    Startup::StartupNeighbours().fixedUser = g_FixedUser.Get();
}

// The one drawing path for both layers. The statistics panels are searched for in every pass,
// because they can arrive with the gameplay scene after the start.
void DrawPanels(DevDebug::IDebugGui& gui) {
    if (g_Controller) g_Controller->OnGUI(gui);
    for (DevDebug::RenderStats* stats : Engine::Object::FindObjectsOfType<DevDebug::RenderStats>()) stats->OnGUI(gui);
}

}  // namespace

// The order matters in places: the component types are registered and the controller exists before
// the commands that use them, and the object is activated only once its components and commands
// are in place.
void StartDebugTools() {
    if (g_Controller) return;
    DevDebug::ServiceKeyContainer::DeclareSettings();
    DevDebug::InstallCheatTabs();
    RegisterDebugComponents();
    Engine::GameObject* object = Engine::GameObject::Create("DebugViewController", nullptr, false);
    Engine::Object::DontDestroyOnLoad(object);
    g_Controller = object->AddComponent<DebugViewController>();
    object->AddComponent<ServerMediation::CheatsMediationService>();
    auto* killer = object->AddComponent<DevDebug::GameStateKiller>();
    auto* reset = object->AddComponent<DevDebug::ResetGame_testing>();
    object->AddComponent<DevDebug::AudioSuscribeToUIButtonFinder>();
    object->AddComponent<DevDebug::FontFinder>();
    AddPreviewCommands();
    // The commands hold references rather than raw pointers, so one run after the object is gone
    // finds null and does nothing.
    Engine::Ref<DevDebug::GameStateKiller> killerRef(killer);
    Engine::Ref<DevDebug::ResetGame_testing> resetRef(reset);
    // Admin calls and sign-in tools act in development only.
    auto devOnly = [](auto run) {
        // The environment is tested at each run, not when the command is added. Outside
        // development a warning takes the place of the action.
        return [run] {
            if (ServerCom::ServerComConstants::InDevEnv()) run();
            else Engine::Debug::LogWarning("Developer commands act only in the development environment");
        };
    };
    g_Commands.push_back(DevDebug::DeveloperCommands::Add("GameStateKiller", "Wipe GameState", devOnly([killerRef] {
        if (auto* k = killerRef.Get()) k->WipeGameState();
    })));
    g_Commands.push_back(DevDebug::DeveloperCommands::Add("GameStateKiller", "Log Out", devOnly([killerRef] {
        if (auto* k = killerRef.Get()) k->LogoutAuth();
    })));
    g_Commands.push_back(DevDebug::DeveloperCommands::Add("ResetGame_testing", "ResetGameee", devOnly([resetRef] {
        if (auto* r = resetRef.Get()) r->ResetGameee();
    })));
    // The clicker's per-cycle tap on the tutorial's speech box.
    DevDebug::TestClicker::SetDialogTap([] {
        // The dialog may not exist at the moment of the tap.
        if (Steps::Dialog::IsAlive()) Steps::Dialog::Instance()->SendSimulatedInput();
    });
    g_Commands.push_back(DevDebug::DeveloperCommands::Add("TestClicker", "FetchButtons", [] {
        if (DevDebug::TestClicker* clicker = DevDebug::TestClicker::Instance()) clicker->FetchButtons();
    }));
    // Unlike the commands, this is decided once, by the environment at start.
    if (ServerCom::ServerComConstants::InDevEnv()) {
        PlaceFixedUser();
        Auth::AuthMediationService::Instance()->SetFixedUserTokenSource(&g_FixedUserTokens);
    }
    // Runs at every gameplay start; PlaceDevWidgets itself turns away other environments and a
    // second set.
    g_GameplayStart = Startup::GameplayCoodinator::OnAnyGameplayStart().Add([] { PlaceDevWidgets(); });
    using DevDebug::DeveloperCommands;
    g_Commands.push_back(DeveloperCommands::Add("DebugViewController", "RECALCULATE FACTORS", [] {
        if (g_Controller) g_Controller->Recalculate();
    }));
    // The first pair fixes the element type, and the captureless lambdas of all five convert to
    // plain function pointers.
    for (auto [label, run] : {std::pair<const char*, void (*)()>{"Find Particles", [] { DevDebug::ParticlesFinder::Instance()->FindParticles(); }},
                              {"Filter Particles playing", [] { DevDebug::ParticlesFinder::Instance()->FilterPlayingParticles(); }},
                              {"Enumerate Particles playing", [] { DevDebug::ParticlesFinder::Instance()->EnumPlayingParticles(); }},
                              {"Desactive Particles playing", [] { DevDebug::ParticlesFinder::Instance()->DEBUG_Desactive_Particles(); }},
                              {"Active Particles playing", [] { DevDebug::ParticlesFinder::Instance()->DEBUG_Active_Particles(); }}})
        g_Commands.push_back(DeveloperCommands::Add("ParticlesFinder", label, run));
    object->SetActive(true);
    if ((g_Overlay = Engine::DebugOverlay::Current())) {
        // The index each panel is about to take, read before push_back: with two panels present,
        // the new one sits at index 2.
        g_AlwaysPanel = g_Overlay->alwaysPanels.size();
        g_Panel = g_Overlay->panels.size();
        g_Overlay->alwaysPanels.push_back([] {
            if (!g_Controller) return;
            g_ImGui.BeginPass();
            DrawPanels(g_ImGui);
        });
        // The commands, with the engine's own panels (F1), while the tools are on.
        g_Overlay->panels.push_back([] {
            if (g_Controller && g_Controller->IsActiveAndEnabled()) DevDebug::DrawDeveloperCommandsPanel();
        });
        // With an overlay there is no recorder and no input hook, so HeadlessGui stays null.
        return;
    }
    // The recorder takes the screen size of this moment and does not follow a later resize by
    // itself.
    g_Recording = std::make_unique<DevDebug::RecordingDebugGui>(static_cast<float>(Engine::Screen::Width()),
                                                                static_cast<float>(Engine::Screen::Height()));
    // Without a current player no hook is added, and the recorder exists but gets no passes from
    // here.
    if (Engine::Player* player = Engine::Player::Current())
        g_Hook = player->AddInputHook([] {
            if (!g_Controller || !g_Recording) return;
            // Each hook call is one pass: BeginPass arms a queued press before the panels draw the
            // controls that may take it.
            g_Recording->BeginPass();
            DrawPanels(*g_Recording);
        });
}

// Withdraws the hook or the overlay panels, then the commands and the objects; clearing
// g_Controller lets StartDebugTools run again.
void StopDebugTools() {
    // The player may already be gone, in which case the id is just forgotten.
    if (g_Hook)
        if (Engine::Player* player = Engine::Player::Current()) player->RemoveHook(g_Hook);
    g_Hook = 0;
    // The stored pointer is followed only when it is still the current overlay, since the former
    // one may no longer exist.
    if (g_Overlay && g_Overlay == Engine::DebugOverlay::Current()) {
        auto& always = g_Overlay->alwaysPanels;
        if (g_AlwaysPanel < always.size()) always.erase(always.begin() + static_cast<std::ptrdiff_t>(g_AlwaysPanel));
        auto& panels = g_Overlay->panels;
        if (g_Panel < panels.size()) panels.erase(panels.begin() + static_cast<std::ptrdiff_t>(g_Panel));
    }
    Startup::GameplayCoodinator::OnAnyGameplayStart().Remove(g_GameplayStart);
    g_GameplayStart = 0;
    // Withdrawn only if the slot still holds this set-up's user, and before the object behind the
    // pointer is destroyed.
    if (Startup::StartupNeighbours().fixedUser == g_FixedUser.Get()) Startup::StartupNeighbours().fixedUser = nullptr;
    if (g_FixedUser) Engine::Object::Destroy(g_FixedUser->GetGameObject());
    g_FixedUser = nullptr;
    if (Auth::AuthMediationService::IsAlive()) Auth::AuthMediationService::Instance()->SetFixedUserTokenSource(nullptr);
    DevDebug::TestClicker::SetDialogTap({});
    // Removal by token leaves commands added elsewhere in place.
    for (int token : g_Commands) DevDebug::DeveloperCommands::Remove(token);
    g_Commands.clear();
    g_Overlay = nullptr;
    if (g_Controller) Engine::Object::Destroy(g_Controller->GetGameObject());
    g_Controller = nullptr;
    g_Recording.reset();
}

// Null before the start and after the stop.
DevDebug::DebugViewController* Controller() { return g_Controller.Get(); }
DevDebug::RecordingDebugGui* HeadlessGui() { return g_Recording.get(); }

}  // namespace DV::DebugWiring
