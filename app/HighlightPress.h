#pragma once
// The automatic player's press on what the tutorial's pointer shows: once no speech box is on screen,
// the lifted element's button is pressed where it shows, as a finger would, once per lift (a press that
// does not reach it is tried again after a pause). The dice button is left to the move step, which
// counts the moves.

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

// The tutorial keeps the dice until one of its steps offers them: the pointer shows the dice button, the
// step waits for the press and no speech box is on screen. False outside the tutorial and once its run
// has ended.
bool TutorialHoldsTheDice();

class HighlightPress {
public:
    explicit HighlightPress(double pause) : m_Pause(pause) {}
    // Once per frame.
    void Update();
    int Presses() const { return m_Presses; }

private:
    double m_Pause;
    Engine::Ref<Engine::RectTransform> m_Target;  // the lift seen last
    double m_Since = 0.0;
    int m_Tries = 0;
    bool m_Pressed = false;
    int m_Presses = 0;
};
