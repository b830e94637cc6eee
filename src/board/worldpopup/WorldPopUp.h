#pragma once
// A pop-up that hangs in the 3D scene over a building or tile: the frame (anchor, show, hide and bump
// clips, open and close events, the tutorial's close lock) around one content component. Anchoring
// and refilling wait until the pop-up is closed, so content is never replaced while it shows; a show
// first closes the last pop-up opened. Main thread only.
//
// States: closed -> showing (isOpened, show clip) -> open (OnOpenPopUp) -> closing (OnClosingPopUp,
// hide clip) -> closed (OnClosePopUp, object hidden). A bump plays its clip and changes nothing.

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"
#include "src/ui/canvas/WorldUIComp.h"

namespace DV::ViewController {

using PopUpArgs = std::vector<std::any>;
class WorldPopUp;

// The content of a world pop-up, on the frame's own object.
class WorldPopUpComponent : public Engine::Component {
public:
    Engine::Ref<Engine::Button> btnClose;  // optional
    WorldPopUp* worldPopUp = nullptr;       // found at the first start

    // Fills the content from the pop-up's argument list.
    virtual void InjectData(const PopUpArgs& args) = 0;
    // True when these arguments are the ones already shown (the pop-up is bumped, not refilled).
    virtual bool CompareData(const PopUpArgs& args) const = 0;
    // Its first start has wired everything.
    bool IsStarted() const { return m_Started; }
    // Runs the first-start wiring once (also before a pop-up hidden at the board's start first shows).
    void EnsureStarted() {
        if (m_Started) return;
        m_Started = true;
        FirstStart();
    }

protected:
    void Start() override { EnsureStarted(); }
    // Subclasses run the base's first, then their own wiring.
    virtual void FirstStart();

private:
    bool m_Started = false;
};

class WorldPopUp : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<WorldUIComp> worldUI;
    Engine::Ref<Engine::Animation> animator;
    std::string clipShow, clipHide, clipBump;
    Engine::Ref<WorldPopUpComponent> worldPopUpComponent;
    bool UseBump = false;

    Engine::Event<> OnOpeningPopUp;
    Engine::Event<> OnOpenPopUp;
    Engine::Event<> OnClosingPopUp;
    Engine::Event<> OnClosePopUp;

    bool isOpened = false;
    bool canBeClosed = true;

    bool IsOpened() const { return isOpened; }
    void IsOpened(bool opened) { isOpened = opened; }

    // Anchors it, or hands the arguments to the content: at once when the pop-up is closed, else
    // once its close has finished (the latest request wins).
    void SetWorldTarget(Engine::Transform* anchor);
    void InjectData(const PopUpArgs& args);
    bool IsABump(const PopUpArgs& args) const;
    virtual void BumpPopUp();
    virtual void OpenBoardPopUp();
    virtual void CloseBoardPopUp();
    void CanBeClosed(bool closable) { canBeClosed = closable; }
    // Stops the clips and hides the pop-up at once, closed.
    void Clean();
    bool IsPlayShow() const;
    bool IsPlayHide() const;
    // The first start (registration); also run by the board's pop-up controller for pop-ups hidden before starting.
    void EnsureStarted();

protected:
    void Start() override { EnsureStarted(); }

private:
    // Shared-scheduler routines (a closed pop-up's object is hidden); each ends if the pop-up goes.
    static Engine::Routine ShowRoutine(Engine::Ref<WorldPopUp> self);
    static Engine::Routine CloseRoutine(Engine::Ref<WorldPopUp> self);
    bool Playing(const std::string& clip) const;
    void ApplyPending();
    bool m_Started = false;
    bool m_Closing = false;
    std::optional<PopUpArgs> m_PendingArgs;
    Engine::Ref<Engine::Transform> m_PendingAnchor;
    bool m_HasPendingAnchor = false;
};
DV_RECORD(WorldPopUp, worldUI, animator, clipShow, clipHide, clipBump, worldPopUpComponent, UseBump)

}  // namespace DV::ViewController
