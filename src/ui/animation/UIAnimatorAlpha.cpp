/*
 * Fades graphics by writing a curve value into their alpha in fixed time steps. Awake either keeps
 * just the object's own image or, with applyForChildren, puts a driver on each graphic it finds.
 * Fade first gives every live driver its own end frame, then advances them all together once per
 * step, or writes the own image directly. ResetAlpha puts back the colours captured during Awake.
 */
#include "src/ui/animation/UIAnimatorAlpha.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/routines/Wait.h"

using namespace Engine;

namespace DV::ViewController {

// --- Driver ---

Graphic* UIAnimatorAlpha_Injected::Target() const {
    if (Image* i = image.Get()) return i;
    if (Text* t = text.Get()) return t;
    return textMeshPro.Get();
}

void UIAnimatorAlpha_Injected::InitParameters(Graphic* graphic, const AnimationCurve& alphaCurve) {
    // At most one of the three casts is expected to match; the others leave their reference null,
    // and Target picks the one that is set.
    image = dynamic_cast<Image*>(graphic);
    text = dynamic_cast<Text*>(graphic);
    textMeshPro = dynamic_cast<RichText*>(graphic);
    curve = alphaCurve;
    if (graphic) {
        originalColor = graphic->GetColor();
        color = originalColor;
    }
}

void UIAnimatorAlpha_Injected::StartAnim(int lastFrame) {
    // UpdateColor divides by endFrame, so it must stay at 1 or more.
    endFrame = lastFrame < 1 ? 1 : lastFrame;
    curFrame = 0;
    UpdateColor();
}

void UIAnimatorAlpha_Injected::UpdateFrame() {
    ++curFrame;
    // Past the end frame the counter still rises but the colour is left alone, holding the curve's
    // final value until the slower drivers finish.
    if (curFrame <= endFrame) UpdateColor();
}

void UIAnimatorAlpha_Injected::UpdateColor() {
    Graphic* graphic = Target();
    if (!graphic) return;
    // Reads the current colour back first, so a tint set elsewhere during the fade survives and
    // only the alpha changes.
    color = graphic->GetColor();
    color.a = curve.Evaluate(static_cast<float>(curFrame) / static_cast<float>(endFrame));
    graphic->SetColor(color);
}

void UIAnimatorAlpha_Injected::ResetColor() {
    color = originalColor;
    if (Graphic* graphic = Target()) graphic->SetColor(originalColor);
}

// --- Animator ---

void UIAnimatorAlpha::Attach(Graphic* graphic) {
    auto* driver = graphic->GetGameObject()->AddComponent<UIAnimatorAlpha_Injected>();
    driver->InitParameters(graphic, alphaBehavior);
    injected.emplace_back(driver);
}

void UIAnimatorAlpha::Awake() {
    image = GetComponent<Image>();
    if (Image* own = image.Get()) originalColor = own->GetColor();
    if (!applyForChildren) return;
    // Every active graphic on the object and below, images first, then plain texts, then rich texts.
    for (Image* found : GetComponentsInChildren<Image>()) images.emplace_back(found);
    for (Text* found : GetComponentsInChildren<Text>()) texts.emplace_back(found);
    for (RichText* found : GetComponentsInChildren<RichText>()) textsMeshPro.emplace_back(found);
    // Drivers are attached after all three searches are complete, and the stored order of the
    // lists is the order of injected.
    for (auto& found : images) Attach(found.Get());
    for (auto& found : texts) Attach(found.Get());
    for (auto& found : textsMeshPro) Attach(found.Get());
}

void UIAnimatorAlpha::OnDestroy() { Stop(); }

void UIAnimatorAlpha::Play() { m_Latest = StartRoutine(Fade()); }

void UIAnimatorAlpha::Stop() { m_Latest.Stop(); }

void UIAnimatorAlpha::ResetAlpha() {
    if (Image* own = image.Get()) own->SetColor(originalColor);
    for (auto& driver : injected) {
        if (UIAnimatorAlpha_Injected* live = driver.Get()) live->ResetColor();
    }
}

Routine UIAnimatorAlpha::Fade() {
    for (auto& driver : injected) {
        UIAnimatorAlpha_Injected* live = driver.Get();
        if (!live) continue;
        // Spreads the finishing times: with frameCount 10 and frameDiff 3 the end frame is drawn
        // between 7 and 10.
        int lastFrame = Random::Range(frameCount - frameDiff, frameCount);
        if (lastFrame < 1) {
            // An end frame of 0 would divide by zero in every colour update.
            Debug::LogError("UIAnimatorAlpha on \"" + GetName() + "\": frameCount " + std::to_string(frameCount) +
                            " and frameDiff " + std::to_string(frameDiff) + " give an end frame below 1; using 1");
            lastFrame = 1;
        }
        live->StartAnim(lastFrame);
    }
    for (int i = 0; i < frameCount; ++i) {
        if (!applyForChildren) {
            if (Image* own = image.Get()) {
                Color c = own->GetColor();
                // The own image samples from 0 up to (n - 1) / n, so 0 to 0.9 for 10 frames.
                // Drivers were posed at 0 by StartAnim and count from 1, so one with end frame 10
                // reaches 1.0.
                c.a = alphaBehavior.Evaluate(static_cast<float>(i) / static_cast<float>(frameCount));
                own->SetColor(c);
            }
        }
        for (auto& driver : injected) {
            // Looked up again at each step because a graphic may be destroyed during the waits.
            if (UIAnimatorAlpha_Injected* live = driver.Get()) live->UpdateFrame();
        }
        co_await Wait::Seconds(frameDuration);
    }
}

}  // namespace DV::ViewController
