/*
 * Lets tutorial steps point at things on screen by turning an element or a component into the
 * target HighlightController works on. PlugHighlight gives the interpreter one adapter without
 * data of its own, and BringUpHighlight builds the controller from its template. The Focus calls
 * return whether there was a target, so a step can tell a missing one from a highlight that was
 * started.
 */
#include "src/tutorial/wiring/HighlightWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/tutorial/highlight/HighlightContent.h"
#include "src/tutorial/highlight/HighlightController.h"
#include "src/ui/widgets/UIReference.h"

namespace DV::TutorialWiring {

namespace {

constexpr const char* kHighlight = "tutorial/Highlight";

using Steps::HighlightController;

class TutorialHighlight final : public Steps::ITutorialHighlight {
public:
    bool Focus(UIElement element, Steps::IndicatorMode mode, bool showDimmer, bool pingPongLoop, bool waitClick) override {
        Engine::RectTransform* target = UIReference::Instance()->GetUI(element);
        // An element without a registered transform leaves the current highlight as it was.
        if (!target) return false;
        HighlightController::Instance()->Focus(target, mode, showDimmer, pingPongLoop, waitClick);
        return true;
    }
    bool FocusTimed(UIElement element, Steps::IndicatorMode mode, float timer, bool showDimmer, bool pingPongLoop) override {
        Engine::RectTransform* target = UIReference::Instance()->GetUI(element);
        if (!target) return false;
        // The float in third place picks the timed overload, which takes no waitClick.
        HighlightController::Instance()->Focus(target, mode, timer, showDimmer, pingPongLoop);
        return true;
    }
    void Defocus() override { HighlightController::Instance()->Defocus(); }
    // The two queries answer false while no controller is alive, without calling Instance().
    bool InProgress() const override { return HighlightController::IsAlive() && HighlightController::Instance()->InProgress(); }
    bool elementClicked() const override { return HighlightController::IsAlive() && HighlightController::Instance()->elementClicked; }
    void SetDestinationData(glm::vec3 start, glm::vec3 end) override { HighlightController::Instance()->SetDestinationData(start, end); }
    bool FocusTarget(Engine::Component* target, Steps::IndicatorMode mode, float timer, bool showDimmer, bool pingPongLoop) override {
        if (!target) return false;
        HighlightController* highlight = HighlightController::Instance();
        // A RectTransform marks a UI target; another component is followed by its plain transform,
        // through an overload that takes no timer.
        if (auto* rect = Engine::RectTransform::Of(target->GetGameObject())) {
            // A timer of 2.5 takes the timed overload; 0 or less takes the untimed one, with
            // waitClick off.
            if (timer > 0.0f) highlight->Focus(rect, mode, timer, showDimmer, pingPongLoop);
            else highlight->Focus(rect, mode, showDimmer, pingPongLoop, false);
        } else {
            highlight->Focus(target->GetTransform(), mode, showDimmer, pingPongLoop);
        }
        return true;
    }
};

TutorialHighlight g_Highlight;

}  // namespace

// The interpreter gets a borrowed pointer to an object that lasts as long as the program; it must
// not delete it.
void PlugHighlight(Steps::InterpreterNeighbours& n) { n.highlight = &g_Highlight; }

void BringUpHighlight() {
    Steps::RegisterHighlightContent();
    // A controller already alive or present in the scene is kept, so repeated scene starts do not
    // stack up copies.
    if (HighlightController::IsAlive() || Engine::Object::FindObjectOfType<HighlightController>(true)) return;
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::HasTemplate(kHighlight) ? Engine::Catalogue::Template(kHighlight, &error) : nullptr;
    if (!original) {
        Engine::Debug::LogError("The highlight pointer cannot be built: " + (error.empty() ? std::string("no template ") + kHighlight : error));
        return;
    }
    Engine::Object::Instantiate(original);
    // The result is dropped; the call has the singleton resolved right after its object was made.
    HighlightController::Instance();
}

}  // namespace DV::TutorialWiring
