#pragma once
// The one global input blocker: Protect shows a screen-wide touch blocker canvas and greys every
// registered button; Unprotect removes both. Not counted: one Unprotect ends any number of Protects. A
// Protect while already protecting opens the developer warning (the error dialog without a button) in
// every build and protects as usual. A scene singleton.
//
// A controller placed in a scene has its canvas and material authored; one created on demand
// instantiates the template "ui/blocker/ButtonProtector" (the blocker canvas) and takes the greyed
// material "ui/blocker/Dimmed".

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/blocker/ButtonProtectorDimmer.h"

namespace DV::ViewController {

class ButtonProtectorController : public SingletonAsComponent<ButtonProtectorController> {
public:
    static constexpr std::string_view BlockerTemplate = "ui/blocker/ButtonProtector";
    static constexpr std::string_view DimmedMaterial = "ui/blocker/Dimmed";
    static constexpr std::string_view WarningHeader = "Error";
    static constexpr std::string_view WarningBody =
        "Two consecutive protections should never happen. Check the stack trace of this failed protection request";

    // --- Authored ---
    Engine::Ref<Engine::Canvas> canvasWithBlocker;
    std::shared_ptr<Engine::Material> matDimmedButtons;

    void Protect();
    void Unprotect();
    bool isProtecting() const { return protecting; }
    // Appends, without a duplicate check.
    void SubscribeDimmeableButton(ButtonProtectorDimmer* button);
    size_t RegisteredButtons() const { return buttons.size(); }

protected:
    void Awake() override;

private:
    void DimAll(bool dim);

    std::vector<Engine::Ref<ButtonProtectorDimmer>> buttons;
    bool protecting = false;
};
DV_RECORD(ButtonProtectorController, canvasWithBlocker, matDimmedButtons)

}  // namespace DV::ViewController
