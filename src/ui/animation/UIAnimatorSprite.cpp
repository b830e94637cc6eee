/*
 * Plays a list of sprites on each child image. Awake gives the images a driver each and pairs them
 * up; Flip then feeds the frame's delta time to every live driver, which decides by itself when to
 * step. Progress lives in the drivers, so stopping and playing again resumes at the same sprite.
 */
#include "src/ui/animation/UIAnimatorSprite.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

using namespace Engine;

namespace DV::ViewController {

void UIAnimatorSprite_Injected::InitParameters(Image* target, const std::vector<std::shared_ptr<Sprite>>& frames,
                                               bool isLoop, float duration) {
    image = target;
    sprites = frames;
    loop = isLoop;
    frameDuration = duration;
    curFrame = 0;
    totalFrames = static_cast<int>(frames.size());
    timeDelta = 0.0f;
}

void UIAnimatorSprite_Injected::EvaluateFrame(float interval) {
    // With no sprites there is nothing to index, and a looping step would wrap to an element that
    // does not exist.
    if (totalFrames == 0) return;
    timeDelta += interval;
    if (timeDelta <= frameDuration) return;
    // Subtracting keeps the remainder, so the average rate stays right. With a duration of 0.1 and
    // intervals of 0.06, the second call reaches 0.12, steps, and carries 0.02 over. After a long
    // frame the backlog is worked off one sprite per call.
    timeDelta -= frameDuration;
    int next = curFrame + 1;
    if (next >= totalFrames) {
        if (!loop) return;  // stays on the last sprite
        next = 0;
    }
    curFrame = next;
    if (Image* target = image.Get()) target->SetSprite(sprites[static_cast<size_t>(curFrame)]);
}

void UIAnimatorSprite::Awake() {
    for (Image* found : GetComponentsInChildren<Image>()) {
        childrenImageComponents.emplace_back(found);
        found->GetGameObject()->AddComponent<UIAnimatorSprite_Injected>();
    }
    // Drivers and images pair up by their place in the hierarchy.
    const auto drivers = GetComponentsInChildren<UIAnimatorSprite_Injected>();
    for (size_t i = 0; i < drivers.size() && i < childrenImageComponents.size(); ++i) {
        // The jitter is centred on frameDuration: with 0.1 and a variation of 0.04, a random value
        // of 0 gives 0.08, 0.5 gives 0.1 and 1 gives 0.12.
        const float duration = frameDuration + (Random::Value() - 0.5f) * durationVariation;
        drivers[i]->InitParameters(childrenImageComponents[i].Get(), sprites, loop, duration);
        injected.emplace_back(drivers[i]);
    }
}

void UIAnimatorSprite::OnEnable() {
    if (playOnEnable) Play();
}

void UIAnimatorSprite::OnDisable() { Stop(); }

void UIAnimatorSprite::Play() { m_Flip.Run(this, Flip(), RoutineMode::Replace); }

void UIAnimatorSprite::Stop() { m_Flip.Stop(); }

Routine UIAnimatorSprite::Flip() {
    while (true) {
        // Tested each frame inside the loop, so switching the flag takes effect without a new
        // Play.
        if (applyForChildrens) {
            const float dt = Time::DeltaTime();
            for (auto& driver : injected) {
                if (UIAnimatorSprite_Injected* live = driver.Get()) live->EvaluateFrame(dt);
            }
        }
        co_await Wait::Frame();
    }
}

}  // namespace DV::ViewController
