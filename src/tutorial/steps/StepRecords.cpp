#include "src/tutorial/steps/StepRecords.h"

#include "platform/json/Json.h"

namespace DV::Steps {

namespace {
template <class E>
std::string NameOf(E value) {
    const std::string_view name = Engine::Json::EnumToName(value);
    return name.empty() ? std::to_string(static_cast<int>(value)) : std::string(name);
}
}  // namespace

std::string SubStepWaitTime::Description() const {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return "Wait " + text + " seconds";
}
std::string SubStepDialog::Description() const { return "Dialog " + NameOf(position); }
std::string SubStepCameras::Description() const { return "Camera " + NameOf(cameraToEnable); }
std::string SubStepHighlightUI::Description() const { return highlight ? "Highlight " + NameOf(uiToHighlight) : "Unhighlight"; }
std::string SubStepShowHideUI::Description() const { return "Show/Hide " + std::to_string(uiBehaviors.size()); }
std::string SubStepSpecificRoutines::Description() const { return "Specific Routine: " + routine; }
std::string SubStepWaitFor::Description() const { return "Wait For: " + NameOf(waitFor); }
std::string SubStepInteractionUI::Description() const {
    return NameOf(interactionMode) + " " + (interactionMode == InteractionMode::InteractOnlyWith ? NameOf(ui) : std::string());
}

}  // namespace DV::Steps
