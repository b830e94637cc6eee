/*
 * Runs one routine that walks the fetched buttons, touching each pressable one and lifting the
 * touch a moment later. Switching the toggle calls Run, which stops the old routine and lifts any
 * held touch before starting anew. ClickAt keeps the position of an unreleased press in m_Pending,
 * and ReleasePending uses it when the routine is stopped or the button or clicker goes away.
 */
#include "src/debug/widgets/TestClicker.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace DV::DevDebug {

namespace {

Engine::Ref<TestClicker> g_Instance;
std::function<void()> g_DialogTap;

bool InputBlocked() {
    using ViewController::ButtonProtectorController;
    return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting();
}

// Tested right before each press, since a button may have been destroyed, disabled or hidden after
// the fetch.
bool Pressable(const DBGButton& entry) {
    const Engine::Button* button = entry.btn.Get();
    return !entry.Ignore && button && button->IsInteractable() && button->GetGameObject()->ActiveInHierarchy();
}

}  // namespace

TestClicker* TestClicker::Instance() { return g_Instance.Get(); }

void TestClicker::SetDialogTap(std::function<void()> tap) { g_DialogTap = std::move(tap); }

void TestClicker::Awake() {
    // Added to the authored names before Start fetches the buttons and marks the matches as
    // ignored.
    for (const char* name : {"Button Slow", "Button Norm", "Button Fast", "Btn_GoToNextBoardUI"}) whiteList.emplace_back(name);
    g_Instance = Engine::Ref<TestClicker>(this);
    if (Engine::Toggle* t = toggle.Get()) t->onValueChanged.Add(this, [this](bool value) { Run(value); });
}

void TestClicker::Start() {
    if (fetchOnStart) FetchButtons();
}

void TestClicker::OnDestroy() {
    ReleasePending();
    // A clicker that was replaced by a later one must not clear the later one's reference.
    if (g_Instance.Get() == this) g_Instance = nullptr;
}

void TestClicker::FetchButtons() {
    buttons.clear();
    for (Engine::Button* button : Engine::Object::FindObjectsOfType<Engine::Button>(true)) {
        DBGButton entry{button->GetGameObject()->GetName(), Engine::Ref<Engine::Button>(button), false};
        entry.Ignore = std::find(whiteList.begin(), whiteList.end(), entry.name) != whiteList.end();
        buttons.push_back(std::move(entry));
    }
    Engine::Debug::Log("[TestClicker] " + std::to_string(buttons.size()) + " buttons fetched");
}

void TestClicker::Run(bool _run) {
    run = _run;
    // Stopped on switching on as well, so two routines do not press side by side.
    handle.Stop();
    // A press cut short by the stop is lifted, so the button does not stay held.
    ReleasePending();
    if (run) handle = StartRoutine(Clicking(this));
    Engine::Debug::Log(std::string("[TestClicker] ") + (run ? "on" : "off"));
}

void TestClicker::ClickAt(glm::vec2 pos, bool pressed) {
    Engine::EventSystem* events = Engine::EventSystem::current();
    // Without an event system a release leaves m_Pending set.
    if (!events) return;
    if (pressed) {
        events->Press(pos, kPointerId);
        m_Pending = pos;
    } else {
        events->Release(pos, kPointerId);
        m_Pending.reset();
    }
}

void TestClicker::ReleasePending() {
    if (m_Pending) ClickAt(*m_Pending, false);
}

Engine::Routine TestClicker::Clicking(TestClicker* self) {
    co_await Engine::Wait::Seconds(kStartDelay);
    while (true) {
        if (!InputBlocked() && self->run) {
            // Index and size are read anew each time, because the list may be fetched again during
            // the wait.
            for (size_t i = 0; i < self->buttons.size(); ++i) {
                // A press may raise the blocker (a server call): nothing more is pressed until it is down.
                if (!Pressable(self->buttons[i]) || InputBlocked()) continue;
                // A copy, since the list entry may be gone after the wait.
                const DBGButton entry = self->buttons[i];
                self->ClickAt(Engine::UITest::ScreenCentre(entry.btn->GetGameObject()), true);
                ++self->m_Presses;
                Engine::Debug::LogVerbose("[TestClicker] pressed " + entry.name);
                co_await Engine::Wait::Seconds(kPressTime);
                // Released where the button is now; gone, it is released where it was pressed.
                if (Engine::Button* button = entry.btn.Get())
                    self->ClickAt(Engine::UITest::ScreenCentre(button->GetGameObject()), false);
                else
                    self->ReleasePending();
                self->lastButtonPressed = entry;
            }
            co_await Engine::Wait::Seconds(kPressTime);
        }
        if (g_DialogTap) g_DialogTap();
        // While input is blocked this is the loop's one suspension; without it the loop would hold
        // the thread.
        co_await Engine::Wait::Frame();
    }
}

}  // namespace DV::DevDebug
