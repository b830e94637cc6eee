/*
 * Polls the player until it stops or is destroyed, and reads the play direction only after that
 * wait.
 */
#include "src/ui/dialogs/DialogClosing.h"

#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"

namespace DialogClosing {

Engine::Routine HideWhenClosed(Engine::Ref<UIAnimationPlayer> player) {
    co_await Engine::Wait::Until([player] { return !player || !player->isPlaying; });
    if (player && player->playBackwards) player->GetGameObject()->SetActive(false);
}

}  // namespace DialogClosing
