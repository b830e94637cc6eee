#pragma once
// A dialog is open while its animation player's object is active: once a closing (backwards) play has
// ended, the dialog's object is hidden. An opening that starts meanwhile keeps it shown.

#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "src/ui/animation/UIAnimationPlayer.h"

namespace DialogClosing {

// Waits for the player's current play to end and hides its object when that play was a closing one.
Engine::Routine HideWhenClosed(Engine::Ref<UIAnimationPlayer> player);

}  // namespace DialogClosing
