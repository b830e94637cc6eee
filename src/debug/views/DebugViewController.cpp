/*
 * Draws the debug overlay once per GUI pass and keeps the game's UI input off while it is open.
 * The first pass builds the tabs and the layout; later ones draw the visible tab, then the toggle
 * and the tab buttons over it. Presses are read while drawing, so a newly opened tab first appears
 * in the next pass. A flag records that the overlay has taken over the event system, so closing or
 * destroying it gives input back.
 */
#include "src/debug/views/DebugViewController.h"

#include "platform/core/GameObject.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/core/server/ServerComConstants.h"
#include "src/debug/views/DebugViewUtils.h"

namespace DV::DevDebug {

namespace {

DebugViewController::ViewFactory g_Factory = nullptr;

}  // namespace

void DebugViewController::SetViewFactory(ViewFactory factory) { g_Factory = factory; }

Engine::EventSystem* DebugViewController::Current() {
    if (!m_CachedEventSystem) m_CachedEventSystem = Engine::EventSystem::current();
    return m_CachedEventSystem.Get();
}

void DebugViewController::Start() {
    using ServerCom::ServerComConstants;
    if (ServerComConstants::InProdEnv() || ServerComConstants::InStagEnv()) GetGameObject()->SetActive(false);
}

void DebugViewController::SetUp(float screenWidth, float screenHeight) {
    // Without an installed factory the overlay still works, with a toggle but no tabs.
    debugViews = g_Factory ? g_Factory() : std::vector<std::shared_ptr<IDebugView>>{};
    resolution[0] = static_cast<int>(screenWidth);
    resolution[1] = static_cast<int>(screenHeight);
    viewData.Recalculate(screenWidth, screenHeight);
    m_SetUp = true;
}

// The returned pointer is owned by debugViews and is valid only until SetUp replaces that list; an
// unknown name gives null.
IDebugView* DebugViewController::FindView(std::string_view name) const {
    for (const auto& view : debugViews)
        if (view->ViewName() == name) return view.get();
    return nullptr;
}

void DebugViewController::HideAll() {
    for (const auto& view : debugViews)
        if (view->IsVisible()) view->Hide();
}

void DebugViewController::OnGUI(IDebugGui& gui) {
    if (!IsActiveAndEnabled()) return;
    if (!m_SetUp) SetUp(gui.ScreenWidth(), gui.ScreenHeight());
    Engine::EventSystem* events = Current();
    if (!events) return;
    DebugViewUtils::ScopedGui scope(gui);
    const GuiStyle style = DebugViewUtils::GetStyle_Button(viewData.BtnFontSize);
    AlignmentData align(viewData);

    if (m_ToggleViews) {
        DebugViewUtils::DrawDimmer(2);
        for (const auto& view : debugViews)
            if (view->IsVisible()) view->Draw(viewData);
        if (events->IsEnabled()) events->SetEnabled(false);
        // Set in each open pass, even if the event system was already off, and checked below so
        // that a closed overlay never enables input it had not taken over.
        m_SwitchedEvents = true;
    } else {
        HideAll();
        if (m_SwitchedEvents && !events->IsEnabled()) events->SetEnabled(true);
        m_SwitchedEvents = false;
    }

    gui.color = Engine::Color(1, 1, 1, 1);
    gui.contentColor = Engine::Color(1, 1, 1, 1);
    align.SetSize(0.65f * viewData.BtnWidth, 0.5f * viewData.BtnHeight);
    DebugViewUtils::SetColor(m_ToggleViews ? Engine::Color(0, 1, 0, 1) : Engine::Color(1, 0, 0, 1));
    // The new value decides at once whether the tab row is drawn, while the dimmer, the open tab
    // and the event system follow in the next pass.
    m_ToggleViews = DebugViewUtils::DrawToggle(align, m_ToggleViews, ">>>", style);
    DebugViewUtils::NextTab(align, 1);
    if (!m_ToggleViews) return;

    int counter = 0;
    for (const auto& view : debugViews) {
        DebugViewUtils::SetColor(view->IsVisible() ? QRV::Debug::COLOR_LIME : QRV::Debug::COLOR_GREEN);
        if (DebugViewUtils::DrawButton(align, view->ViewName(), style)) {
            // Hiding everything first keeps at most one tab visible. The break leaves the
            // remaining buttons undrawn for this pass only.
            HideAll();
            view->Show();
            break;
        }
        DebugViewUtils::NextTab(align, 1);
        // The sixth button brings the counter to 6, which starts a new row; the extra NextTab
        // leaves the space under the toggle free.
        if (++counter > 5) {
            DebugViewUtils::NextLine(align, true);
            DebugViewUtils::NextTab(align, 1);
            counter = 0;
        }
    }
    gui.color = Engine::Color(1, 1, 1, 1);
}

void DebugViewController::OnDestroy() {
    // The game's input comes back with the overlay gone.
    if (m_SwitchedEvents && m_CachedEventSystem) m_CachedEventSystem->SetEnabled(true);
    m_SwitchedEvents = false;
}

}  // namespace DV::DevDebug
