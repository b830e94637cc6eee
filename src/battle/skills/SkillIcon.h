#pragma once
// The icon that pops up over a skill's caster: anchored to a world point, it plays its animation
// forward, holds 0.6 s, plays it back and is then gone.

#include <memory>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/canvas/WorldUIComp.h"

class SkillIcon : public Engine::Component {
public:
    static constexpr float kHoldSeconds = 0.6f;

    Engine::Ref<Engine::Image> skillImage;
    Engine::Ref<WorldUIComp> worldUIComp;
    Engine::Ref<UIAnimationPlayer> uiAnimationPlayer;
    bool Gone = true;

    // Anchors the icon to `anchor` with `sprite` and plays it out; Gone turns true when it has.
    void PopIn(Engine::Transform* anchor, std::shared_ptr<Engine::Sprite> sprite);

private:
    Engine::Routine PopRoutine();
    Engine::RunningRoutine m_Pop;
};
DV_RECORD(SkillIcon, skillImage, worldUIComp, uiAnimationPlayer)
