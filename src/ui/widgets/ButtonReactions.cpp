/*
 * Plays short press animations as routines that step a curve once per frame. React starts the
 * routine through a handle in Replace mode, so a new press restarts the curve from 0 instead of
 * running two reactions against each other.
 */
#include "src/ui/widgets/ButtonReactions.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "platform/ui/Selectable.h"

using namespace Engine;

// --- Scale reaction ---

void ButtonReaction::Awake() {
    if (excludeChildrens) {
        if (Button* own = GetComponent<Button>()) own->onClick.Add(this, [this] { React(); });
        return;
    }
    // Buttons are collected once, so one added below later does not trigger the reaction.
    for (Button* button : GetComponentsInChildren<Button>(true)) button->onClick.Add(this, [this] { React(); });
}

void ButtonReaction::React() { m_Reaction.Run(this, Reaction(), RoutineMode::Replace); }

// Runs the same reaction; kept apart so that callers outside the click hook read as they were written.
void ButtonReaction::ForceReact() { React(); }

Routine ButtonReaction::Reaction() {
    float t = 0.0f;
    // Speed is curve lengths per second: 4 takes about 0.25 seconds. It must be above 0, or the
    // loop never ends.
    while (t <= 1.0f) {
        GetTransform()->SetLocalScale(glm::vec3(scaleBehaviorOnClick.Evaluate(t)));
        t += Time::DeltaTime() * speed;
        co_await Wait::Frame();
    }
    // The last step can jump past 1 without drawing the curve's end, so the normal scale is set
    // outright.
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
    co_await Wait::Frame();
}

// --- Scale and tint reaction ---

void ButtonReactionWithAlpha::React() { m_Reaction.Run(this, Reaction(), RoutineMode::Replace); }

void ButtonReactionWithAlpha::ForceReact() { React(); }

Routine ButtonReactionWithAlpha::Reaction() {
    float t = 0.0f;
    while (t <= 1.0f) {
        const float a = scaleCurve.Evaluate(t);
        // The tint is held between the two colours, while the scale may overshoot: a curve value
        // of 1.2 scales to 1.2 but tints as 1.
        const float c = std::clamp(colorCurve.Evaluate(t), 0.0f, 1.0f);
        if (Transform* scaled = target.Get()) scaled->SetLocalScale(glm::vec3(a));
        if (Image* image = imageTarget.Get()) image->SetColor(colorFrom + (colorTo - colorFrom) * c);
        t += Time::DeltaTime() * speed;
        co_await Wait::Frame();
    }
    // Sets the exact end colour; the scale keeps the last value drawn.
    if (Image* image = imageTarget.Get()) image->SetColor(colorTo);
    co_await Wait::Frame();
}
