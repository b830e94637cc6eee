/*
 * Plays a skill icon once over its caster. PopIn sets the sprite and anchor and starts PopRoutine,
 * which sets Gone at its end.
 */
#include "src/battle/skills/SkillIcon.h"

#include "platform/routines/Wait.h"

void SkillIcon::PopIn(Engine::Transform* anchor, std::shared_ptr<Engine::Sprite> sprite) {
    Gone = false;
    if (Engine::Image* image = skillImage.Get()) image->SetSprite(std::move(sprite));
    if (WorldUIComp* world = worldUIComp.Get()) {
        if (anchor) {
            world->SetWorldTarget(anchor);
            world->CastOverTarget();
        }
    }
    // A repeated PopIn cuts off the earlier run, which could otherwise set Gone while the new icon
    // still shows.
    m_Pop.Stop();
    m_Pop = StartRoutine(PopRoutine());
}

Engine::Routine SkillIcon::PopRoutine() {
    UIAnimationPlayer* animation = uiAnimationPlayer.Get();
    if (animation) {
        animation->PlayForward();
        co_await Engine::Wait::Until([animation] { return !animation->isPlaying; });
    }
    co_await Engine::Wait::Seconds(kHoldSeconds);
    if (animation) {
        animation->PlayBackwards();
        co_await Engine::Wait::Until([animation] { return !animation->isPlaying; });
    }
    Gone = true;
}
