#include "src/ui/popups/WindowController.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

using namespace Engine;

bool WindowController::aWindowOpen() const {
    Window* current = currentWindowOpen.Get();
    return current && !current->IsClosed();
}

void WindowController::OpenAWindow(Window* window) {
    if (!window) {
        if (Window* current = currentWindowOpen.Get()) current->CloseVisuals();
        currentWindowOpen = nullptr;
        nextWindowToOpen = nullptr;
        handle.Stop();
        return;
    }
    nextWindowToOpen = window;
    handle.Run(this, Switch(), RoutineMode::Keep);
    OnWindowRequest.Invoke(window);
    OnOpen.Invoke();
}

void WindowController::CloseAWindow(Window* window) {
    if (!window) return;
    if (Window* back = window->aWindowToGetBackWhenClosing.Get()) {
        Debug::Log("Returning");
        OpenAWindow(back);
    } else {
        Debug::Log("Just Closing");
        window->CloseVisuals();
        currentWindowOpen = nullptr;
        nextWindowToOpen = nullptr;
        handle.Stop();
        OnWindowRequest.Invoke(nullptr);
    }
    OnClose.Invoke();
}

Routine WindowController::Switch() {
    // A request that comes once the switch has opened its window (two in one frame) is served next:
    // the window just opened closes again once its opening has finished.
    do {
        // A window destroyed on the way counts as closed.
        Ref<Window> current = currentWindowOpen;
        if (current && !current->IsClosed() && current != nextWindowToOpen) {
            co_await Wait::Until([current] { return !current || current->CanBeClosed(); });
            if (current) current->CloseVisuals();
            co_await Wait::Until([current] { return !current || current->IsClosed(); });
        }
        Window* next = nextWindowToOpen.Get();
        if (next && next->IsClosed()) next->OpenVisuals();
        currentWindowOpen = next;
        co_await Wait::Frame();
    } while (nextWindowToOpen && nextWindowToOpen != currentWindowOpen);
}
