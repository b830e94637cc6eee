#pragma once
// An automatic clicker for testing: once its toggle is on, it presses every clickable button of the
// last fetch, one after another, through injected touches, frame after frame. It presses nothing
// while the input blocker is up, never presses the names of its white list, and taps the character
// dialog once per cycle so that dialogs advance.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"

namespace DV::DevDebug {

struct DBGButton {
    std::string name;
    Engine::Ref<Engine::Button> btn;
    bool Ignore = false;
};

class TestClicker : public Engine::Component {
public:
    static constexpr int kPointerId = 4071;  // the injected finger
    static constexpr double kStartDelay = 1.0, kPressTime = 0.01;

    // --- Authored ---
    std::vector<std::string> whiteList;
    Engine::Ref<Engine::Toggle> toggle;
    bool fetchOnStart = true;

    std::vector<DBGButton> buttons;
    DBGButton lastButtonPressed;
    bool run = false;

    // The clicker created last (null once it is gone).
    static TestClicker* Instance();
    // Where the per-cycle dialog tap goes (the character dialog's simulated input); none by default.
    static void SetDialogTap(std::function<void()> tap);

    void Run(bool _run);
    void FetchButtons();
    // A touch press or release at a screen position, through the UI event system.
    void ClickAt(glm::vec2 pos, bool pressed);
    // How many presses it made since creation (diagnostics).
    int Presses() const { return m_Presses; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Routine Clicking(TestClicker* self);
    void ReleasePending();

    Engine::RunningRoutine handle;
    std::optional<glm::vec2> m_Pending;  // a press not yet released
    int m_Presses = 0;
};
DV_RECORD(TestClicker, whiteList, toggle, fetchOnStart)

}  // namespace DV::DevDebug
