#pragma once
// The dice of the roller. A die plays one of its recorded throws (every clip ends with face 0 on top)
// after turning its number sprites so that face 0 carries the wanted value. The thrower places each
// die on a free landing spot, offset within the spot's radius and turned at random, and plays them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "src/board/dice/DiceSpots.h"
#include "src/startup/containers/ContentRef.h"

namespace DiceRoller {

struct SpriteSetData {
    std::vector<DV::Data::AssetRef<Engine::Sprite>> m_Sprites;  // value v at index v - 1
    std::vector<DV::Data::AssetRef<Engine::Texture2D>> m_Normals;
};
DV_RECORD(SpriteSetData, m_Sprites, m_Normals)

struct DieData {
    std::vector<DV::Data::AssetRef<Engine::AnimationClip>> m_AnimationVariants;
    std::string m_SpriteSet;  // data asset name of the sprite set

    // One of the clips, uniformly at random; null when none is authored.
    std::shared_ptr<Engine::AnimationClip> GetRandomAnimation(Engine::RandomGenerator& random) const;
};
DV_RECORD(DieData, m_AnimationVariants, m_SpriteSet)

struct FaceSprites {
    std::vector<Engine::SpriteRenderer*> m_Renderers;
};

class Die : public Engine::Component {
public:
    std::shared_ptr<DieData> m_DiceData;
    std::shared_ptr<SpriteSetData> m_SpriteSet;
    Engine::Animation* m_Animation = nullptr;
    Engine::GameObject* m_DieVisual = nullptr;
    std::vector<FaceSprites> m_LocalFaces;
    std::shared_ptr<Engine::AnimationClip> m_TempClip;
    std::shared_ptr<Engine::RandomGenerator> random;  // the shared generator when null
    int shownValue = 0;                               // the value face 0 carries

    void ThrowDieAtValue(int value);
    void ApplySpritesForResult(int value);
    void SetVisible(bool visible);
    Engine::Animation* animation() const { return m_Animation; }
    const std::vector<FaceSprites>& LocalFaces() const { return m_LocalFaces; }
    bool IsAnimating() const { return m_Animation && m_Animation->isPlaying(); }
    // Picks up the faces from children named "Face0".."FaceN" and the visual from "Visual".
    void CollectAuthoredParts();
};

class DieThrower : public Engine::Component {
public:
    std::vector<Die*> m_AvailableDice;
    float m_MaxDelayBetweenDice = 0.1f;
    std::shared_ptr<IDiceSpotsHandler> m_DiceSpotsHandler;
    bool m_CanGetInput = true;
    std::function<bool()> OnAnimationComplete;
    std::shared_ptr<Engine::RandomGenerator> random;  // offsets, turns and delays; the shared one when null

    void Initialize(std::shared_ptr<IDiceSpotsHandler> handler);
    // Throws the dice to `values` (one die per value); `landed` runs once every die has stopped. Does
    // nothing (and never calls `landed`) while a throw runs or with more values than dice.
    void ThrowDice(const std::vector<int>& values, std::function<void()> landed = {});
    int AvailableDiceCount() const { return static_cast<int>(m_AvailableDice.size()); }
    bool canGetInput() const { return m_CanGetInput; }
    void HideShowDice(bool show);

protected:
    void Start() override;

private:
    static Engine::Routine _ThrowingDice(DieThrower* self, std::vector<int> values, std::function<void()> landed);
    Engine::RandomGenerator& Rng() const { return random ? *random : Engine::Random::Generator(); }
};

}  // namespace DiceRoller
