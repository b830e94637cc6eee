#pragma once
// The two-option dialog. A press on either button makes both unpressable and reports left (true) or
// right (false); the caller closes it. Open while its animation player's object is active.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/dialogs/CustomMessageData.h"

class DualOptionPopup : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<Engine::TextGraphic> textHeader;
    Engine::Ref<Engine::TextGraphic> textDetails;
    Engine::Ref<Engine::TextGraphic> textBtnLeft;
    Engine::Ref<Engine::TextGraphic> textBtnRight;
    Engine::Ref<Engine::Button> btnLeft;
    Engine::Ref<Engine::Button> btnRight;

    std::function<void(bool)> OnBtnPressed;

    void Pop(const CustomMessageData& data, std::function<void(bool)> onPressed);
    void Close();
    bool IsOpen() const;

protected:
    void Awake() override;

private:
    Engine::RoutineHandle m_Closing;  // hides the dialog once its closing has played
    void Pressed(bool left);
};
DV_RECORD(DualOptionPopup, animationPlayer, textHeader, textDetails, textBtnLeft, textBtnRight, btnLeft, btnRight)
