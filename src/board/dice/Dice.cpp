/*
 * Shows rolled values on dice and plays a recorded throw for each. DieThrower accepts a throw
 * while its input gate is open, then a routine places the dice, has each one set its face sprites
 * and start a random clip, and waits until they are still. It then frees the spots, reopens the
 * gate and calls back. A die needs CollectAuthoredParts before its first throw, since its face
 * count limits the values it accepts.
 */
#include "src/board/dice/Dice.h"

#include <cmath>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"

namespace DiceRoller {

std::shared_ptr<Engine::AnimationClip> DieData::GetRandomAnimation(Engine::RandomGenerator& random) const {
    if (m_AnimationVariants.empty()) return nullptr;
    return m_AnimationVariants[static_cast<size_t>(random.Range(0, static_cast<int>(m_AnimationVariants.size())))].Get();
}

// Fills in only what is not set yet, so parts assigned beforehand are kept.
void Die::CollectAuthoredParts() {
    if (!m_Animation) m_Animation = GetComponent<Engine::Animation>();
    if (!m_Animation) m_Animation = GetGameObject()->AddComponent<Engine::Animation>();
    if (!m_DieVisual) {
        Engine::Transform* visual = GetTransform()->Find("Visual");
        m_DieVisual = visual ? visual->GetGameObject() : GetGameObject();
    }
    if (m_LocalFaces.empty()) {
        for (int i = 0;; ++i) {
            Engine::Transform* face = GetTransform()->Find("Visual/Face" + std::to_string(i));
            // Faces must be numbered from 0 without gaps: Face0, Face1 and Face3 give two faces.
            if (!face) break;
            FaceSprites sprites;
            for (auto* renderer : face->GetGameObject()->GetComponentsInChildren<Engine::SpriteRenderer>(true))
                sprites.m_Renderers.push_back(renderer);
            m_LocalFaces.push_back(std::move(sprites));
        }
    }
}

void Die::SetVisible(bool visible) {
    if (m_DieVisual) m_DieVisual->SetActive(visible);
}

void Die::ApplySpritesForResult(int value) {
    const int faces = static_cast<int>(m_LocalFaces.size());
    for (int i = 0; i < faces; ++i) {
        const int index = SpriteIndexForFace(value, i, faces);
        // Stays null when there is no sprite set or the index lies past its end, which clears the
        // face.
        std::shared_ptr<Engine::Sprite> sprite;
        if (m_SpriteSet && index < static_cast<int>(m_SpriteSet->m_Sprites.size()))
            sprite = m_SpriteSet->m_Sprites[static_cast<size_t>(index)].Get();
        for (auto* renderer : m_LocalFaces[static_cast<size_t>(i)].m_Renderers) renderer->SetSprite(sprite);
    }
    shownValue = value;
}

void Die::ThrowDieAtValue(int value) {
    // Refused before anything changes, so a 7 on a six-faced die leaves the old faces showing.
    if (static_cast<int>(m_LocalFaces.size()) < value) {
        Engine::Debug::LogWarning(GetGameObject()->GetName() + ": Value assigned is larger than die capacity");
        return;
    }
    ApplySpritesForResult(value);
    Engine::RandomGenerator& rng = random ? *random : Engine::Random::Generator();
    m_TempClip = m_DiceData ? m_DiceData->GetRandomAnimation(rng) : nullptr;
    if (!m_TempClip || !m_Animation) return;  // no recorded throw: the die simply shows its value
    m_Animation->AddClip(m_TempClip, m_TempClip->name);
    m_Animation->Play(m_TempClip->name);
}

void DieThrower::Start() {
    OnAnimationComplete = [this] {
        // Guards front and back, which are undefined on an empty list.
        if (m_AvailableDice.empty()) return true;
        return !m_AvailableDice.front()->IsAnimating() && !m_AvailableDice.back()->IsAnimating();
    };
}

void DieThrower::Initialize(std::shared_ptr<IDiceSpotsHandler> handler) {
    m_DiceSpotsHandler = std::move(handler);
    if (m_DiceSpotsHandler) m_DiceSpotsHandler->ClearUsedSpots();
    HideShowDice(false);
}

void DieThrower::HideShowDice(bool show) {
    for (Die* die : m_AvailableDice) die->SetVisible(show);
}

void DieThrower::ThrowDice(const std::vector<int>& values, std::function<void()> landed) {
    // A refused throw never calls landed. Fewer values than dice are fine; the remaining dice stay
    // hidden.
    if (!m_CanGetInput || values.size() > m_AvailableDice.size()) return;
    StartRoutine(_ThrowingDice(this, values, std::move(landed)));
}

// Takes the values and the callback by copy, because the routine outlives the caller's references
// once it suspends.
Engine::Routine DieThrower::_ThrowingDice(DieThrower* self, std::vector<int> values, std::function<void()> landed) {
    self->m_CanGetInput = false;
    self->HideShowDice(false);
    for (size_t i = 0; i < values.size(); ++i) {
        // A value below 1 leaves its die out: {4, 0} shows just the first.
        if (values[i] < 1) continue;
        Die* die = self->m_AvailableDice[i];
        const float x = self->Rng().Range(-1.0f, 1.0f);
        const float z = self->Rng().Range(-1.0f, 1.0f);
        glm::vec3 direction(x, 0.0f, z);
        // Normalizing a zero vector would give NaN, so such a die lands right on its spot.
        // Otherwise it lies exactly rad away: x 0.3 and z 0.4 become 0.6 and 0.8, times the
        // radius.
        direction = glm::length(direction) > 0.00001f ? glm::normalize(direction) : glm::vec3(0.0f);
        const SpotAndRad spot = self->m_DiceSpotsHandler ? self->m_DiceSpotsHandler->GetRandomSpot() : SpotAndRad{{}, 1.0f};
        die->GetTransform()->SetPosition(spot.spot + direction * spot.rad);
        die->GetTransform()->SetEulerAngles({0.0f, self->Rng().Range(-180.0f, 180.0f), 0.0f});
        die->SetVisible(true);
        die->ThrowDieAtValue(values[i]);
        // The draw only decides whether to wait; a positive one costs a single frame, whatever its
        // size.
        if (self->Rng().Range(0.0f, self->m_MaxDelayBetweenDice) > 0.0f) co_await Engine::Wait::Frame();
    }
    // Without a completion test the throw counts as finished at once.
    co_await Engine::Wait::Until([self] { return !self->OnAnimationComplete || self->OnAnimationComplete(); });
    if (self->m_DiceSpotsHandler) self->m_DiceSpotsHandler->ClearUsedSpots();
    // Reopened before the callback, so landed may start the next throw itself.
    self->m_CanGetInput = true;
    if (landed) landed();
}

}  // namespace DiceRoller
