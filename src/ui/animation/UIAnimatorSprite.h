#pragma once
// A flip-book over every image below the animator: each image gets a driver with its own jittered
// frame duration, so neighbouring images drift out of step. Play replaces a running flip.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

namespace DV::ViewController {

// Steps one image through the sprites: at most one sprite per engine frame.
class UIAnimatorSprite_Injected : public Engine::Component {
public:
    bool loop = false;
    float frameDuration = 0.1f;
    Engine::Ref<Engine::Image> image;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    int curFrame = 0;
    int totalFrames = 0;
    float timeDelta = 0.0f;

    void InitParameters(Engine::Image* target, const std::vector<std::shared_ptr<Engine::Sprite>>& frames, bool isLoop,
                        float duration);
    void EvaluateFrame(float interval);
};

class UIAnimatorSprite : public Engine::Component {
public:
    float frameDuration = 0.1f;
    float durationVariation = 0.0f;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    bool applyForChildrens = true;
    bool playOnEnable = false;
    bool loop = true;

    std::vector<Engine::Ref<Engine::Image>> childrenImageComponents;
    std::vector<Engine::Ref<UIAnimatorSprite_Injected>> injected;

    void Play();
    void Stop();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Flip();
    Engine::RoutineHandle m_Flip;
};
DV_RECORD(UIAnimatorSprite, frameDuration, durationVariation, sprites, applyForChildrens, playOnEnable, loop)

}  // namespace DV::ViewController
