#pragma once
// The automatic player's press on what the tutorial's pointer shows: once no speech box is on screen,
// the lifted element's button is pressed where it shows, as a finger would, once per lift (a press that
// does not reach it is tried again after a pause). A lifted element with a drag hint is dragged by a
// finger from where it shows to the hint's end instead, again after a longer pause while it stays
// lifted. The dice button is left to the move step, which counts the moves.

#include <functional>

#include <glm/vec2.hpp>

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "src/ui/widgets/UIReference.h"

// The tutorial keeps the dice until one of its steps offers them: the pointer shows the dice button, the
// step waits for the press and no speech box is on screen. False outside the tutorial and once its run
// has ended.
bool TutorialHoldsTheDice();
// The tutorial's interpreter runs its steps.
bool TutorialRunsItsSteps();
// The tutorial's step in progress points at `element` in one of its sub-steps: its press is the pointer's.
bool TutorialStepPointsAt(UIElement element);

class HighlightPress {
public:
    // `drag` runs a finger from one screen point to another (over a few frames).
    using Drag = std::function<void(glm::vec2 from, glm::vec2 to)>;
    HighlightPress(double pause, Drag drag) : m_Pause(pause), m_Drag(std::move(drag)) {}
    // Once per frame.
    void Update();
    int Presses() const { return m_Presses; }
    int Drags() const { return m_Drags; }

private:
    bool FollowDragHint(Engine::RectTransform* target, double now);

    double m_Pause;
    Drag m_Drag;
    Engine::Ref<Engine::RectTransform> m_Target;  // the lift seen last
    double m_Since = 0.0;
    int m_Tries = 0;
    bool m_Pressed = false;
    int m_Presses = 0;
    int m_Drags = 0;
};
