/*
 * Hooks the click of the button on the same object and forwards each press outside the tutorial to
 * the notifier.
 */
#include "src/ui/widgets/ButtonPressedNotify.h"

#include <boost/describe/enum_to_string.hpp>

#include "platform/core/GameObject.h"
#include "src/core/services/GameStateService.h"

namespace DV::ViewController {

void ButtonPressedNotify::SetUpNotification() {
    if (isInit) return;
    button = Engine::Ref<Engine::Button>(GetGameObject()->GetComponent<Engine::Button>());
    notifier = std::make_shared<Notifier>();
    if (button) m_Click = button->onClick.Add(this, [this] { OnClick(); });
    isInit = true;
}

void ButtonPressedNotify::ClearValues() {
    // Removing the old hook lets SetUpNotification run again without one press notifying twice.
    if (button && m_Click) button->onClick.Remove(m_Click);
    m_Click = 0;
    isInit = false;
}

void ButtonPressedNotify::OnClick() {
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    // With no game state available the press still notifies.
    if (state && state->InFTUE) return;
    // A value without a described enumerator is sent as "None".
    const char* name = boost::describe::enum_to_string(notificationType, "None");
    notifier->Notify(name, NotificationArgs{});
}

}  // namespace DV::ViewController
