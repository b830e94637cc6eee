#pragma once
// What both narrator speech boxes share: the three screen points, the open and close sequences, and
// the page and tap routines. A page is typed by the typewriter; a tap while it types shows the whole
// text, a tap on a shown page moves on; after the last page the box closes, calls the finish callback
// and sets Done. The owning component supplies its parts and the few steps that differ (the character,
// each page's text and picture, extra taps, the clean-up after closing). Main thread only.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/anim/Typewriter.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "src/tutorial/steps/StepRecords.h"
#include "src/ui/animation/UIAnimationPlayer.h"

namespace DV::Steps {

class SpeechBox {
public:
    struct Parts {
        Engine::Ref<UIAnimationPlayer> box, blocker;
        Engine::Ref<Engine::FeedbackPlayer> feedback, holder;
        Engine::Ref<Engine::RectTransform> anchor;
        Engine::Ref<Engine::GameObject> frame, dimmer, portraits;
        Engine::Ref<Engine::TextGraphic> message;
        Engine::Ref<Engine::Typewriter> typewriter;
    };
    struct Steps {
        std::function<void()> showCharacter;                           // opening step 2
        std::function<std::string(size_t page, const std::string&)> text;  // a page's shown text
        std::function<void(size_t page)> showPage;                      // before the page is typed
        std::function<bool()> extraTap;                                 // a tap that needs no pointer
        std::function<void()> closed;                                   // after the close callback
    };

    bool Done = false;
    bool writing = false;
    bool skip = false;
    glm::vec3 upPos{0.0f}, centerPos{0.0f}, downPos{0.0f};
    std::function<void()> OnFinishVisual;

    // At the box's creation: its screen points from viewport points (up, centre, down), the text cleared.
    void Create(Engine::Component* owner, Parts parts, Steps steps, std::array<glm::vec3, 3> viewport, std::string name);
    void Open(PositionDialog position, std::vector<std::string> messages, std::function<void()> onFinish);
    void Close();
    bool IsOpen() const { return m_Parts.box && m_Parts.box->GetGameObject()->ActiveInHierarchy() && m_Parts.box->GetProgress01() > 0.0f; }
    // The page being shown, counted from 0 (the number of pages once closing).
    size_t CurrentPage() const { return m_Page; }
    const Parts& parts() const { return m_Parts; }

    void OnTypewriterStart() { writing = true; }
    void OnTextShowedComplete() { writing = false; }

private:
    void ClearText();
    Engine::Routine MessageRoutine(std::vector<std::string> messages);
    Engine::Routine TapRoutine();
    Engine::Routine CloseRoutine();
    bool FeedbackPlaying() const { return m_Parts.feedback && m_Parts.feedback->IsPlaying(); }

    Engine::Component* m_Owner = nullptr;
    Parts m_Parts;
    Steps m_Steps;
    std::string m_Name;
    size_t m_Page = 0;
    Engine::RoutineHandle handleDialog, handleSkipping, handleClosing;
};

// The localised text of a key; a text that cannot be produced is logged with the box's name and empty.
std::string PageText(const std::string& boxName, const std::string& key);
// The screen point of a viewport point, through the main camera when there is one.
glm::vec3 ViewportToScreen(glm::vec3 viewport);

}  // namespace DV::Steps
