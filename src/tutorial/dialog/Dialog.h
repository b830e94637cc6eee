#pragma once
// The tutorial's and the guides' speech box: a character talks to the player, one localised page after
// another, at the top, the centre or the bottom of the screen. Each Log waits its turn in the queue of
// the context it was logged in (the battle's during a battle, the board's otherwise); SkipQueue makes
// the next one open at once. Done is cleared when a dialog opens and set once it has closed; Log leaves
// it as it is. A scene singleton of the gameplay scene's UI.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/tutorial/dialog/SpeechBox.h"
#include "src/ui/queue/IContextDequeue.h"

namespace DV::Steps {

// One narrator: the name its label shows (matched without regard to letter case) and its portrait.
struct DialogCharacter {
    std::string nameID;
    Engine::Ref<Engine::Image> keyshot;
};
DV_RECORD(DialogCharacter, nameID, keyshot)

class Dialog : public SingletonAsComponent<Dialog>, public IContextDequeue, public IQueueObject {
public:
    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> uiAnimPlayer;
    Engine::Ref<UIAnimationPlayer> uiAnimPlayerBlockerRaycast;
    Engine::Ref<Engine::FeedbackPlayer> feedbackPlayer;
    Engine::Ref<Engine::FeedbackPlayer> feedbackHolder;
    Engine::Ref<Engine::RectTransform> dialog;
    Engine::Ref<Engine::GameObject> keyshotContainer;
    Engine::Ref<Engine::GameObject> HolderContainer;
    Engine::Ref<Engine::GameObject> dimmerBlack;
    Engine::Ref<Engine::TextGraphic> txProMessage;
    Engine::Ref<Engine::Typewriter> textAnimatorPlayer;
    Engine::Ref<Engine::TextGraphic> txCharacterName;
    std::vector<DialogCharacter> characters;

    // --- Run-time ---
    bool nextMessage = false, skipWriting = false;
    bool skipQueue = false;
    PositionDialog currPositionDialog = PositionDialog::Up;
    std::vector<std::string> currMessages;
    std::string currCharacterId;
    bool simulatedInput = false;
    GameContext Context = GameContext::board;

    void Log(PositionDialog positionDialog, std::vector<std::string> messages, std::string characterNameId);
    bool Done() const { return m_Box.Done; }
    bool IsOpen() const { return m_Box.IsOpen(); }
    bool writing() const { return m_Box.writing; }
    size_t CurrentPage() const { return m_Box.CurrentPage(); }
    void SkipQueue() { skipQueue = true; }
    void ShowBlackDimmer(bool show);
    void Close() { m_Box.Close(); }
    // The next tap test succeeds without a tap (the automatic clicker's), while a dialog is showing.
    void SendSimulatedInput();
    void OnTypewriterStart() { m_Box.OnTypewriterStart(); }
    void OnTextShowedComplete() { m_Box.OnTextShowedComplete(); }
    void OnClickNextMesagge() { nextMessage = true; }
    void OnClickSkip() { skipWriting = true; }
    void Test_Alpha();
    void Test_Beta();
    const SpeechBox& box() const { return m_Box; }

    // The queue's item.
    void OnDequeue(std::function<void()> callback) override;
    ::DeployPriority GetDeployPriority() const override { return ::DeployPriority::High; }
    void SetDeployPriority(::DeployPriority priority) override;
    GameContext GetContext() const override { return Context; }
    void SetContext(GameContext context) override { Context = context; }
    std::string GetIdentifier() const override;
    void SetIdentifier(std::string) override {}
    std::string DebugName() const override { return GetIdentifier(); }

protected:
    void Awake() override;

private:
    struct Lines {
        PositionDialog position = PositionDialog::Up;
        std::vector<std::string> messages;
        std::string character;
    };
    void Show(Lines lines, std::function<void()> callback);
    void ShowCharacter();
    SpeechBox m_Box;
    std::map<GameContext, std::deque<Lines>> m_Pending;  // the lines of each queued dialog, by queue
};
DV_RECORD(Dialog, uiAnimPlayer, uiAnimPlayerBlockerRaycast, feedbackPlayer, feedbackHolder, dialog, keyshotContainer, HolderContainer,
          dimmerBlack, txProMessage, textAnimatorPlayer, txCharacterName, characters)

// Points the box's portrait feedbacks (a position and a transparency one) at the talking portrait.
void AimPortraitFeedbacks(Engine::FeedbackPlayer* player, Engine::Image* portrait);

}  // namespace DV::Steps
