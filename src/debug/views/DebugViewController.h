#pragma once
// The debug overlay's controller: the ">>>" toggle, the row of tab buttons (six per row, the next rows
// indented by one button) and the open tab over the dimmed game. While the row is open the game's UI
// event system is off. Outside the development environment it switches its object off at start and
// draws nothing.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventSystem.h"
#include "src/debug/views/DebugGui.h"
#include "src/debug/views/DebugViewData.h"
#include "src/debug/views/IDebugView.h"

namespace DV::DevDebug {

class DebugViewController : public Engine::Component {
public:
    std::vector<std::shared_ptr<IDebugView>> debugViews;
    DebugViewData viewData;
    int resolution[2] = {0, 0};

    bool ToggleViews() const { return m_ToggleViews; }
    void SetToggleViews(bool open) { m_ToggleViews = open; }
    // The UI event system, looked up on first use and again once the cached one is gone.
    Engine::EventSystem* Current();

    // Outside development (production, staging) the object switches itself off.
    void Start() override;
    // Registers the tabs (the factory's, in button order) and takes the layout from the screen size;
    // the first pass does it with its drawing layer's size.
    void SetUp(float screenWidth, float screenHeight);
    // One GUI pass.
    void OnGUI(IDebugGui& gui);
    // "RECALCULATE FACTORS".
    void Recalculate() { viewData.Recalculate(static_cast<float>(resolution[0]), static_cast<float>(resolution[1])); }
    bool IsSetUp() const { return m_SetUp; }

    IDebugView* FindView(std::string_view name) const;
    // Tabs are made by this factory at set-up (the tabs library installs it).
    using ViewFactory = std::vector<std::shared_ptr<IDebugView>> (*)();
    static void SetViewFactory(ViewFactory factory);

protected:
    void OnDestroy() override;

private:
    void HideAll();

    bool m_ToggleViews = false;
    bool m_SetUp = false;
    bool m_SwitchedEvents = false;
    Engine::Ref<Engine::EventSystem> m_CachedEventSystem;
};

}  // namespace DV::DevDebug
