/*
 * Fills two lookup tables in one pass, guarded by a static flag: components are registered under a
 * name, and the two plain data records under a section key. The strings are what content has to
 * spell, whatever namespace the C++ class lives in, so renaming a class is harmless while changing
 * a string breaks the content that uses it.
 */
#include "src/ui/animation/UIAnimationContent.h"

#include "platform/content/Content.h"
#include "src/ui/animation/AnimSync.h"
#include "src/ui/animation/AuthoredData.h"
#include "src/ui/animation/UIAnimation.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/animation/UIAnimatorAlpha.h"
#include "src/ui/animation/UIAnimatorScale.h"
#include "src/ui/animation/UIAnimatorSprite.h"
#include "src/ui/animation/UITween.h"

namespace DV::UI {

void RegisterAnimationContent() {
    static bool registered = false;
    if (registered) return;
    // Set before the registrations, so even a call made while they run returns at once.
    registered = true;
    using Engine::ComponentRegistry;
    ComponentRegistry::Register<UIAnimationPlayer>("UIAnimationPlayer");
    ComponentRegistry::Register<UIAnimationColor>("UIAnimationColor");
    ComponentRegistry::Register<UIAnimationEnableDisable>("UIAnimationEnableDisable");
    ComponentRegistry::Register<UIAnimationRotate>("UIAnimationRotate");
    ComponentRegistry::Register<UIAnimationScale>("UIAnimationScale");
    ComponentRegistry::Register<UIAnimationSprite>("UIAnimationSprite");
    ComponentRegistry::Register<UIAnimationTranslate>("UIAnimationTranslate");
    ComponentRegistry::Register<AnimSync>("AnimSync");
    ComponentRegistry::Register<ViewController::UIAnimatorAlpha>("UIAnimatorAlpha");
    ComponentRegistry::Register<ViewController::UIAnimatorSprite>("UIAnimatorSprite");
    ComponentRegistry::Register<UIAnimatorScale>("UIAnimatorScale");
    ComponentRegistry::Register<UITween>("UITween");
    RegisterAuthoredDataKind<AnimSyncData>("animSyncData");
    RegisterAuthoredDataKind<SettingUITween>("tweenSettings");
}

}  // namespace DV::UI
