#pragma once
// One button of the menu bar: highlight and dim element groups, lock elements, an icon that moves
// when pressed, and an optional notification dot. Its press goes to the MenuController.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/menu/MenuCategory.h"

namespace DV::ViewController {

class MenuButton : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Button> button;
    std::vector<Engine::Ref<Engine::GameObject>> elementsOnlyOnHighlight;
    std::vector<Engine::Ref<Engine::GameObject>> elementsOnlyOnDim;
    std::vector<Engine::Ref<Engine::GameObject>> elementsOnlyOnLock;
    Engine::Ref<Engine::GameObject> icon;
    glm::vec3 posA{0.0f};  // resting
    glm::vec3 posB{0.0f};  // pressed
    Engine::Ref<UIAnimationPlayer> iconNotification;  // may be absent
    bool requiereLevel = false;

    // --- State ---
    bool originalInteractionState = true;
    bool hasNotification = false;
    bool statusHighlight = false;

    void OnButtonPressed();
    void Highlight();
    void Dim();
    // As Dim(); a button of the capos category first takes the collection's upgrade-allowed flag.
    void Dim(MenuCategory ownCategory);
    void NotificationIcon(bool active);
    void LockMenu(bool lock);
    // Remembers the present pressable state, then sets it.
    void SetInteraction_BtnMenu(bool allow);
    void ResetInteractionState();
    // true: the pressed position.
    void SetIconPosition(bool pressed);

protected:
    void Awake() override;

private:
    Engine::EventToken pressToken = 0;
};
DV_RECORD(MenuButton, button, elementsOnlyOnHighlight, elementsOnlyOnDim, elementsOnlyOnLock, icon, posA, posB,
          iconNotification, requiereLevel)

}  // namespace DV::ViewController
