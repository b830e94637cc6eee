#pragma once
// Keeps at most one full-screen window open: the current one closes, once its opening animation has
// finished, before the next opens. A switch already running goes on and opens the newest request; a
// request made after the switch opened its window (two in one frame) opens next, after that one.
// OnOpen and OnClose tell the board to fade its own canvases out and back.

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/popups/Window.h"

class WindowController : public SingletonAsComponent<WindowController> {
public:
    Engine::Ref<Window> currentWindowOpen;
    Engine::Ref<Window> nextWindowToOpen;
    Engine::Event<Window*> OnWindowRequest;  // none when everything closed
    Engine::Event<> OnOpen;
    Engine::Event<> OnClose;

    void OpenAWindow(Window* window);
    void CloseAWindow(Window* window);
    // A current window exists and is not closed.
    bool aWindowOpen() const;

private:
    Engine::Routine Switch();
    Engine::RoutineHandle handle;
};
DV_RECORD(WindowController)
