/*
 * Draws a Dear ImGui debug overlay over the game's picture and lets it take input before the game.
 * Initialise creates the ImGui context and installs callbacks on the window and the current
 * player; from then on window events pass through Filter and each rendered frame calls Draw. F1
 * switches `visible`, which governs the statistics, the scene tree and `panels`, while
 * `alwaysPanels` are drawn regardless. The callbacks hold `this`, so Shutdown, which the
 * destructor also calls, must remove them before the overlay goes away.
 */
#include "platform/window/DebugOverlay.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/gl/GL.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/window/Window.h"

namespace Engine {
namespace {

void ObjectNode(GameObject* object) {
    // The object's address is the ID, so objects with the same name, and the identical checkbox
    // labels, stay distinct to ImGui.
    ImGui::PushID(object);
    bool active = object->ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) object->SetActive(active);
    ImGui::SameLine();
    Transform* t = object->GetTransform();
    const int children = t->ChildCount();
    // A leaf opens without pushing onto ImGui's tree stack, so TreePop below must run only for
    // nodes with children.
    const ImGuiTreeNodeFlags flags = children ? 0 : (ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen);
    const bool open = ImGui::TreeNodeEx(object->GetName().c_str(), flags);
    if (open && children) {
        for (int i = 0; i < children; ++i)
            if (Transform* child = t->GetChild(i)) ObjectNode(child->GetGameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

DebugOverlay* g_Current = nullptr;

}  // namespace

DebugOverlay::~DebugOverlay() { Shutdown(); }

DebugOverlay* DebugOverlay::Current() { return g_Current; }

bool DebugOverlay::Initialise(Window& window) {
    // A second call while started returns true and changes nothing; a closed window returns false.
    if (m_Started || !window.IsOpen()) return m_Started;
    m_Window = &window;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no layout file written beside the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window.NativeWindow(), window.GLContext()) || !ImGui_ImplOpenGL3_Init("#version 330")) {
        ImGui::DestroyContext();
        return false;
    }
    m_Started = true;
    g_Current = this;
    window.eventFilter = [this](const SDL_Event& e) { return Filter(e); };
    // Replays the last built draw data without starting a new ImGui frame. The data stays valid
    // until the next NewFrame, and the flag prevents a replay when the last Draw showed nothing.
    window.redrawOverlay = [this] {
        if (!m_DrewLastFrame) return;
        if (ImDrawData* data = ImGui::GetDrawData()) {
            glViewport(0, 0, m_Window->DrawableWidth(), m_Window->DrawableHeight());
            ImGui_ImplOpenGL3_RenderDrawData(data);
        }
    };
    // Without a current player no hooks are added, yet the overlay still counts as started.
    if (Player* player = Player::Current()) {
        m_Hook = player->AddRenderHook([this] { Draw(); }, Player::RenderStage::Draw);
        // Its figures change every frame: the loop keeps its frame rate while it shows.
        m_DueHook = player->AddDueSource([this]() -> std::optional<double> {
            // Only `visible` counts here; `alwaysPanels` on their own do not ask for frames.
            if (visible) return 0.0;
            return std::nullopt;
        });
    }
    return true;
}

void DebugOverlay::Shutdown() {
    // Makes repeated calls harmless, such as an explicit Shutdown followed by the destructor.
    if (!m_Started) return;
    if (Player* player = Player::Current()) {
        if (m_Hook) player->RemoveHook(m_Hook);
        if (m_DueHook) player->RemoveHook(m_DueHook);
    }
    m_Hook = m_DueHook = 0;
    // Another overlay may have become current since, and its pointer must stay.
    if (g_Current == this) g_Current = nullptr;
    if (m_Window) {
        m_Window->eventFilter = nullptr;
        m_Window->redrawOverlay = nullptr;
    }
    // The back ends keep their state in the ImGui context, so they are shut down before it is
    // destroyed. The OpenGL one also deletes GL objects, so the window's GL context must still
    // exist here.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    m_Started = false;
}

// Returns true when the overlay claims the event. Repeats of a held F1 are not counted, so holding
// the key toggles once.
bool DebugOverlay::Filter(const SDL_Event& event) {
    if (!m_Started) return false;
    if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F1) {
        visible = !visible;
        m_Window->Renderer().Invalidate();  // the game's picture is drawn again, with or without it
        return true;
    }
    // With nothing to show, ImGui gets no events and the pointer is not tracked.
    if (!visible && alwaysPanels.empty()) return false;
    // The pointer as the events tell it (the back end only polls it while the window has focus).
    if (event.type == SDL_MOUSEMOTION) m_Mouse = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        m_Mouse = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    // Stays true once a motion or press has been seen; until then Draw leaves the pointer position
    // to the back end.
    m_HasMouse = m_HasMouse || event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // ImGui works out its capture flags when a frame starts, so the answer reflects the
            // panels as last drawn.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DebugOverlay::DrawStats() {
    // A smoothed frame time, so the figure can be read.
    const float ms = Time::UnscaledDeltaTime() * 1000.0f;
    // The first frame sets the average directly; later ones move it by a twentieth of the
    // difference: 16 ms followed by a 36 ms frame gives 15.2 + 1.8 = 17 ms.
    m_FrameMs = m_FrameMs == 0.0f ? ms : m_FrameMs * 0.95f + ms * 0.05f;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::Begin("Frame");
    ImGui::Text("frame %lld", static_cast<long long>(Time::FrameCount()));
    ImGui::Text("%.2f ms (%.0f fps)", m_FrameMs, m_FrameMs > 0.0f ? 1000.0f / m_FrameMs : 0.0f);
    const GLFrameStats& stats = m_Window->Renderer().LastStats();
    ImGui::Text("draw calls %d, meshes %d, UI quads %d", stats.drawCalls, stats.meshes, stats.uiQuads);
    ImGui::End();
}

void DebugOverlay::DrawSceneTree() {
    ImGui::SetNextWindowPos(ImVec2(8, 110), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 400), ImGuiCond_FirstUseEver);
    ImGui::Begin("Scenes");
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        if (!scene) continue;
        // The scene's address is the ID, so equal names do not clash, and the name goes through
        // "%s" so that a percent sign in it is not read as a format.
        if (ImGui::TreeNodeEx(scene, ImGuiTreeNodeFlags_DefaultOpen, "%s", scene->GetName().c_str())) {
            for (GameObject* root : scene->GetRootGameObjects()) ObjectNode(root);
            ImGui::TreePop();
        }
    }
    ImGui::End();
}

void DebugOverlay::Draw() {
    if (!m_Started) return;
    // Catches changes to `visible` made without F1. On hiding, the early return below skips the
    // other Invalidate, and the old overlay could stay in the picture.
    if (visible != m_WasVisible) m_Window->Renderer().Invalidate();
    m_WasVisible = visible;
    // Cleared before the early return, so that redrawOverlay does not replay a frame from before
    // the overlay was hidden.
    m_DrewLastFrame = false;
    if (!visible && alwaysPanels.empty()) return;
    // Drawn over the game's picture, which must then be drawn again next frame.
    m_Window->Renderer().Invalidate();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Must sit between the two calls: the SDL back end may write its own pointer position in its
    // NewFrame, and ImGui::NewFrame reads the final one.
    if (m_HasMouse) ImGui::GetIO().MousePos = ImVec2(m_Mouse.x, m_Mouse.y);
    ImGui::NewFrame();
    if (visible) {
        DrawStats();
        DrawSceneTree();
        for (auto& panel : panels) panel();
    }
    for (auto& panel : alwaysPanels) panel();
    ImGui::Render();
    glViewport(0, 0, m_Window->DrawableWidth(), m_Window->DrawableHeight());
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    m_DrewLastFrame = true;
    // Frames that show only `alwaysPanels` are not counted.
    if (visible) ++m_FramesShown;
}

}  // namespace Engine
