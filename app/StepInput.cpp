/*
 * Reports whether a click reached its button, and plays a drag as touch events spread over frames
 * so that input is seen moving.
 */
#include "app/StepInput.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/routines/Wait.h"
#include "platform/ui/UITest.h"

bool PressReached(Engine::Button* button) {
    if (!button || !button->GetInteractable()) return false;
    const Engine::UITest::ClickResult click = Engine::UITest::Click(button);
    if (!click.ReachedTarget())
        Engine::Debug::LogWarning("Automatic player: " + button->GetName() + " is covered by " + (click.hit ? click.hit->GetName() : std::string("nothing")));
    return click.ReachedTarget();
}

Engine::Routine FingerDrag(glm::vec2 from, glm::vec2 to) {
    constexpr int kMoves = 10;
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Began, from);
    co_await Engine::Wait::Frame();
    for (int i = 1; i <= kMoves; ++i) {
        // Each point is worked out from the start, not added to the last: from x 0 to 100 the
        // moves land on 10, 20 and so on up to 100.
        Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / kMoves));
        co_await Engine::Wait::Frame();
    }
    Engine::Input::QueueTouch(0, Engine::TouchPhase::Ended, to);
    co_await Engine::Wait::Frames(3);
}
