#pragma once
// The error dialog: a notice without a button (the player cannot dismiss it) or with one button. A
// press makes the button unpressable and runs the callback; the dialog stays until the caller closes
// it. Open while its animation player's object is active (the closing animation included; the dialog
// hides that object once its closing has played).

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ui/animation/UIAnimationPlayer.h"

class ErrorPopup : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<Engine::TextGraphic> textHeader;
    Engine::Ref<Engine::TextGraphic> textDetails;
    Engine::Ref<Engine::TextGraphic> textButtonLabel;
    Engine::Ref<Engine::Button> button;

    std::function<void()> callback;  // may be absent

    void Pop(const std::string& header, const std::string& context, const std::string& buttonLabel,
             std::function<void()> callbackOnButton);
    // Without a button; the stored callback stays, but the hidden button cannot be pressed.
    void Pop(const std::string& header, const std::string& context);
    void Close();
    void SetButtonLabel(const std::string& label);
    bool IsOpen() const;

protected:
    void Awake() override;

private:
    Engine::RoutineHandle m_Closing;  // hides the dialog once its closing has played
    void WriteTexts(const std::string& header, const std::string& context);
    void OnButtonPressed();
};
DV_RECORD(ErrorPopup, animationPlayer, textHeader, textDetails, textButtonLabel, button)
