#pragma once
// Turns a button's press into a notification on the bus, under the name of its type, with no
// arguments; during the tutorial a press notifies nothing.

#include <memory>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/NotificationCenter.h"
#include "src/core/foundation/Notifier.h"

namespace DV::ViewController {

class ButtonPressedNotify : public Engine::Component {
public:
    ButtonNotificationType notificationType = ButtonNotificationType::None;
    bool isInit = false;

    void SetUpNotification();
    void ClearValues();

protected:
    void Start() override { SetUpNotification(); }

private:
    void OnClick();
    Engine::Ref<Engine::Button> button;
    std::shared_ptr<Notifier> notifier;
    Engine::EventToken m_Click = 0;
};
DV_RECORD(ButtonPressedNotify, notificationType)

}  // namespace DV::ViewController
