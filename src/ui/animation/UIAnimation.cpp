/*
 * Poses UI objects over the lifetime of their player. Most tracks turn time into a curve position
 * through EvaluationPosition and apply the curve's value to their object; the sprite track steps
 * by a timer instead. Init has to come first, as it caches the graphics and the player, and
 * OnNewPlayback must precede the updates of the tracks that keep a start time or a timer.
 */
#include "src/ui/animation/UIAnimation.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "src/ui/animation/UIAnimationPlayer.h"

using namespace Engine;

void UIAnimation::Init(UIAnimationPlayer* owner) {
    image = GetComponent<Image>();
    text = GetComponent<Text>();
    textTMP = GetComponent<RichText>();
    player = owner;
}

bool UIAnimation::PlayerBackwards() const {
    const UIAnimationPlayer* owner = player.Get();
    return owner && owner->playBackwards;
}

float UIAnimation::PlayerLifetime() const {
    const UIAnimationPlayer* owner = player.Get();
    return owner ? owner->animationLifetime : 0.0f;
}

// With lifetime 2, 3 cycles and 0.5 elapsed, the ratio is 0.25 and t is 0.75, or 0.25 when played
// backwards. At the end t is 3, or -2 backwards.
float UIAnimation::EvaluationPosition(double elapsed) const {
    const float lifetime = PlayerLifetime();
    // A zero lifetime is over as soon as it starts: the track shows its end.
    const double ratio = lifetime > 0.0f ? elapsed / lifetime : 1.0;
    const float t = static_cast<float>(ratio) * cyclesOverLifetime;
    return PlayerBackwards() ? 1.0f - t : t;
}

// --- Colour ---

void UIAnimationColor::OnNewPlayback() {
    timeOnPlaybackStart = Time::ScaledTime();
    // The base colours are read once only. Read again on a replay, they would already carry the
    // tint: 0.8 under a curve value of 0.5 shows 0.4, and would then drop to 0.2.
    if (originalColorsCatched) return;
    originalColorsCatched = true;
    if (Image* own = image.Get()) imageOrigColor = own->GetColor();
    if (Text* plain = text.Get()) textOrigColor = plain->GetColor();
    // Both kinds of text share one base colour; if an object has both, the rich text's wins.
    if (RichText* rich = textTMP.Get()) textOrigColor = rich->GetColor();
}

void UIAnimationColor::UpdatePlayback(float) {
    evaluationVal = EvaluationPosition(Time::ScaledTime() - timeOnPlaybackStart);
    const float r = R_OverLifetime.Evaluate(evaluationVal);
    const float g = G_OverLifetime.Evaluate(evaluationVal);
    const float b = B_OverLifetime.Evaluate(evaluationVal);
    const float a = A_OverLifetime.Evaluate(evaluationVal);
    if (Image* own = image.Get()) {
        color = Color(r * imageOrigColor.r, g * imageOrigColor.g, b * imageOrigColor.b, a);
        own->SetColor(color);
    }
    const Color textColor(r * textOrigColor.r, g * textOrigColor.g, b * textOrigColor.b, a);
    if (Text* plain = text.Get()) plain->SetColor(textColor);
    if (RichText* rich = textTMP.Get()) rich->SetColor(textColor);
}

// --- Enable and disable ---

void UIAnimationEnableDisable::OnNewPlayback() { timeOnPlaybackStart = Time::ScaledTime(); }

void UIAnimationEnableDisable::UpdatePlayback(float) {
    evaluationVal = EvaluationPosition(Time::ScaledTime() - timeOnPlaybackStart);
    const bool active = stateCurve.Evaluate(evaluationVal) > 0.0f;
    // Touches the object only when the state changes, not on every update.
    if (GetGameObject()->ActiveSelf() != active) GetGameObject()->SetActive(active);
}

// --- Rotation ---

void UIAnimationRotate::UpdatePlayback(float elapsedTime) {
    evaluationVal = EvaluationPosition(elapsedTime);
    const float w = std::clamp(curve.Evaluate(evaluationVal), 0.0f, 1.0f);
    // Blends the angles as plain numbers, not along the shortest turn: from 350 to 10 at half
    // weight gives 180.
    GetTransform()->SetEulerAngles(origin + (target - origin) * w);
}

// --- Scale ---

void UIAnimationScale::UpdatePlayback(float elapsedTime) {
    evaluationVal = EvaluationPosition(elapsedTime);
    const float s = scaleOverLifetime.Evaluate(evaluationVal);
    GetTransform()->SetLocalScale(glm::vec3(s));
}

// --- Sprites ---

void UIAnimationSprite::OnNewPlayback() {
    spriteIndex = 0;
    const float lifetime = PlayerLifetime();
    // With lifetime 2, 2 cycles and 4 sprites, one repetition takes 1 and the interval is 0.25. No
    // cycles or no sprites give an interval of 0, on which UpdatePlayback does nothing.
    lifetimeForOneRepetition = cyclesOverLifetime > 0.0f ? lifetime / cyclesOverLifetime : 0.0f;
    timeIntervalBetweenSprites = sprites.empty() ? 0.0f : lifetimeForOneRepetition / static_cast<float>(sprites.size());
    timeForNextSprite = Time::ScaledTime() + timeIntervalBetweenSprites;
}

void UIAnimationSprite::UpdatePlayback(float) {
    // Without sprites or without a positive interval there is nothing to step through.
    if (sprites.empty() || timeIntervalBetweenSprites <= 0.0f) return;
    const double now = Time::ScaledTime();
    if (now < timeForNextSprite) return;
    // Counted from now and not from the missed due time, so a long frame moves on by one sprite
    // and skipped ones are not made up.
    timeForNextSprite = now + timeIntervalBetweenSprites;
    const int count = static_cast<int>(sprites.size());
    spriteIndex += PlayerBackwards() ? -1 : 1;
    if (spriteIndex >= count) spriteIndex = 0;
    if (spriteIndex < 0) spriteIndex = count - 1;
    if (Image* own = image.Get()) own->SetSprite(sprites[static_cast<size_t>(spriteIndex)]);
}

// --- Translation ---

void UIAnimationTranslate::UpdatePlayback(float elapsedTime) {
    evaluationVal = EvaluationPosition(elapsedTime);
    const Transform* from = origin.Get();
    const Transform* to = target.Get();
    if (!from || !to) return;  // an end point was destroyed: the object stays where it is
    const float w = std::clamp(behaviorTranslation.Evaluate(evaluationVal), 0.0f, 1.0f);
    const glm::vec3 a = from->GetPosition();
    const glm::vec3 b = to->GetPosition();
    glm::vec3 position = a + (b - a) * w;
    // Read before the write, so that a constrained axis gets its present world value back.
    const glm::vec3 current = GetTransform()->GetPosition();
    if (constrainX) position.x = current.x;
    if (constrainY) position.y = current.y;
    GetTransform()->SetPosition(position);
}
