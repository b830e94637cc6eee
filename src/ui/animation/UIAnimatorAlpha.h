#pragma once
// Frame-stepped fade of an image, or of every graphic below it through attached drivers, each
// driver reaching the curve's end at its own random frame.
//
// A second Play starts a second fade beside the first; Stop ends only the latest one.

#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

namespace DV::ViewController {

// Drives the alpha of one graphic (an image, a plain text or a rich text) for UIAnimatorAlpha.
class UIAnimatorAlpha_Injected : public Engine::Component {
public:
    Engine::Ref<Engine::RichText> textMeshPro;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Image> image;
    Engine::AnimationCurve curve;
    Engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};
    int endFrame = 1;
    int curFrame = 0;

    void InitParameters(Engine::Graphic* graphic, const Engine::AnimationCurve& alphaCurve);
    void StartAnim(int lastFrame);
    void UpdateFrame();
    void UpdateColor();
    void ResetColor();

private:
    Engine::Graphic* Target() const;
};

class UIAnimatorAlpha : public Engine::Component {
public:
    int frameCount = 10;
    int frameDiff = 0;
    float frameDuration = 0.05f;
    bool applyForChildren = false;
    Engine::AnimationCurve alphaBehavior = Engine::AnimationCurve::Default();

    Engine::Ref<Engine::Image> image;
    std::vector<Engine::Ref<Engine::Image>> images;
    std::vector<Engine::Ref<Engine::Text>> texts;
    std::vector<Engine::Ref<Engine::RichText>> textsMeshPro;
    std::vector<Engine::Ref<UIAnimatorAlpha_Injected>> injected;
    Engine::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};

    void Play();
    void Stop();
    void ResetAlpha();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine Fade();
    void Attach(Engine::Graphic* graphic);
    Engine::RunningRoutine m_Latest;
};
DV_RECORD(UIAnimatorAlpha, frameCount, frameDiff, frameDuration, applyForChildren, alphaBehavior)

}  // namespace DV::ViewController
