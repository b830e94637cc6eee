/*
 * Joins the speech boxes to the code that uses them. PlugDialogs hands out adapters and callbacks
 * that look up their target when called, so plugging needs no box to exist yet; BringUpDialogs
 * registers the content and then builds the two boxes from their templates. The adapters hold no
 * data of their own and live as long as the program, so the pointers handed out stay valid.
 */
#include "src/tutorial/wiring/DialogWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/cameras/CameraController.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/tutorial/dialog/DialogContent.h"
#include "src/tutorial/dialog/TutoralDialogSystem.h"
#include "src/tutorial/tips/TutorialService.h"

namespace DV::TutorialWiring {

namespace {

constexpr const char* kDialog = "tutorial/Dialog";
constexpr const char* kTipsBox = "tutorial/TipsBox";

class TutorialDialog final : public Steps::ITutorialDialog {
public:
    void Log(Steps::PositionDialog position, const std::vector<std::string>& keys, const std::string& character) override {
        Steps::Dialog::Instance()->Log(position, keys, character);
    }
    // Without a live dialog the answer is false, and Instance() is not called.
    bool Done() const override { return Steps::Dialog::IsAlive() && Steps::Dialog::Instance()->Done(); }
};

class BankTips final : public ViewController::IBankTips {
public:
    void TryShowTutorial(const std::string& key) override { ServerMediation::TutorialService::Instance()->TryShowTutorial(key); }
};

TutorialDialog g_Dialog;
BankTips g_BankTips;

// Searched for on each call and not kept, so no pointer to a destroyed carousel can linger.
Cards::CarousellController* Carousel() { return Engine::Object::FindObjectOfType<Cards::CarousellController>(true); }

// Builds the singleton T from its template unless one is alive or found in the scene, so a
// repeated call adds no second box. A failure is logged and the caller goes on.
template <class T>
void BringUp(const char* name, const char* what) {
    if (T::IsAlive() || Engine::Object::FindObjectOfType<T>(true)) return;
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::HasTemplate(name) ? Engine::Catalogue::Template(name, &error) : nullptr;
    if (!original) {
        // `error` is still empty when the catalogue lacks the name, which gives "The tips box
        // cannot be built: no template tutorial/TipsBox".
        Engine::Debug::LogError(std::string("The ") + what + " cannot be built: " + (error.empty() ? "no template " + std::string(name) : error));
        return;
    }
    Engine::Object::Instantiate(original);
    T::Instance();
}

}  // namespace

void PlugDialogs(Steps::InterpreterNeighbours& n) {
    n.dialog = &g_Dialog;
    n.routines.ShowBlackDimmer = [](bool show) { Steps::Dialog::Instance()->ShowBlackDimmer(show); };
    n.routines.SkipDialogQueue = [] { Steps::Dialog::Instance()->SkipQueue(); };
    ViewController::WorldPopupBank::SetTips(&g_BankTips);
    // Without a camera or a carousel drag the switches do nothing and the queries answer false.
    // The designated initialisers have to keep the order in which the struct declares its fields.
    Steps::TutoralDialogSystem::SetDrags({
        .EnableCamDrag = [](bool on) { if (Cameras::CameraController::IsAlive()) Cameras::CameraController::Instance()->EnableCamDrag(on); },
        .CamDragEnabled = [] { return Cameras::CameraController::IsAlive() && Cameras::CameraController::Instance()->CamDragEnabled(); },
        .CarousellDragEnabled = [] {
            auto* c = Carousel();
            return c && c->m_Carousell_Drag && c->m_Carousell_Drag->IsEnableDrag();
        },
        .EnableCarousellDrag = [](bool on) {
            auto* c = Carousel();
            if (!c || !c->m_Carousell_Drag) return;
            if (on) c->m_Carousell_Drag->EnableDrag();
            else c->m_Carousell_Drag->DisableDrag();
        },
    });
}

void BringUpDialogs() {
    // Comes before both BringUp calls, which instantiate the templates.
    Steps::RegisterDialogContent();
    BringUp<Steps::Dialog>(kDialog, "tutorial's dialog");
    BringUp<Steps::TutoralDialogSystem>(kTipsBox, "tips box");
}

}  // namespace DV::TutorialWiring
