#pragma once
// The tips' speech box: opens at once with a package (its narrator, pages, backdrop, position and one
// example picture per page) and calls back once it has closed. While open, the board camera and the
// card carousel cannot be dragged; the carousel gets back the switch it had. A scene singleton of the
// gameplay scene's UI.

#include <functional>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/tutorial/dialog/SpeechBox.h"
#include "src/tutorial/tips/TutorialRecords.h"
#include "src/tutorial/tips/TutorialService.h"

namespace DV::Steps {

struct DialogCharacterRef {
    CharacterName nameID = CharacterName::Smilley;
    Engine::Ref<Engine::Image> keyshot;
};
DV_RECORD(DialogCharacterRef, nameID, keyshot)

struct DimmerRef {
    DialogDimmerType typeID = DialogDimmerType::none;
    Engine::Ref<Engine::Image> dimmer;
};
DV_RECORD(DimmerRef, typeID, dimmer)

struct SampleSprite {
    DialogSampleIcon icon = DialogSampleIcon::none;
    std::shared_ptr<Engine::Sprite> sprite;
};
DV_RECORD(SampleSprite, icon, sprite)

// The example pictures by icon.
struct TutorialSampleSpriteDictionary {
    std::vector<SampleSprite> entries;
    std::shared_ptr<Engine::Sprite> Get(DialogSampleIcon icon) const;
};
DV_RECORD(TutorialSampleSpriteDictionary, entries)

// The board camera's and the card carousel's drag switches, as the box sees them.
struct TipsBoxDrags {
    std::function<void(bool)> EnableCamDrag;
    std::function<bool()> CamDragEnabled;
    std::function<bool()> CarousellDragEnabled;
    std::function<void(bool)> EnableCarousellDrag;
};

class TutoralDialogSystem : public SingletonAsComponent<TutoralDialogSystem>, public ServerMediation::ITipsBox {
public:
    // --- Authored ---
    glm::vec3 UP_POSITION{0.5f, 0.68f, 0.0f};
    glm::vec3 CENTER_POSITION{0.5f, 0.5f, 0.0f};
    glm::vec3 DOWN_POSITION{0.5f, 0.31f, 0.0f};
    Engine::Ref<Engine::RectTransform> dialogAnchor;
    Engine::Ref<Engine::GameObject> HolderContainer;
    Engine::Ref<Engine::GameObject> dimmerBlack;
    Engine::Ref<Engine::GameObject> holderExample;
    Engine::Ref<Engine::Image> imageExample;
    Engine::Ref<Engine::TextGraphic> txProMessage;
    Engine::Ref<Engine::TextGraphic> txCharacterName;
    Engine::Ref<Engine::Typewriter> textAnimatorPlayer;
    Engine::Ref<UIAnimationPlayer> uiAnimPlayer;
    Engine::Ref<UIAnimationPlayer> uiAnimPlayerBlockerRaycast;
    Engine::Ref<Engine::FeedbackPlayer> feedbackPlayer;
    Engine::Ref<Engine::FeedbackPlayer> feedbackHolder;
    std::vector<DimmerRef> dimmers;
    std::vector<DialogCharacterRef> characters;
    TutorialSampleSpriteDictionary samplesSprites;

    // --- Run-time ---
    bool DebugTest = false;  // pages show their keys
    DialogPackage currentDialogPack;
    bool CacheCardsDragEnable = false;
    bool CacheCamDragEnable = true;

    static void SetDrags(TipsBoxDrags drags);

    void Log(const DialogPackage& dialogPackage, std::function<void()> callback) override;
    bool Done() const { return m_Box.Done; }
    bool IsOpen() const { return m_Box.IsOpen(); }
    bool writing() const { return m_Box.writing; }
    size_t CurrentPage() const { return m_Box.CurrentPage(); }
    void Close() { m_Box.Close(); }
    void OnTypewriterStart() { m_Box.OnTypewriterStart(); }
    void OnTextShowedComplete() { m_Box.OnTextShowedComplete(); }
    void Test_Alpha();
    void Test_Beta();
    const SpeechBox& box() const { return m_Box; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowCharacter();
    void ShowPage(size_t page);
    void Closed();
    SpeechBox m_Box;
};
DV_RECORD(TutoralDialogSystem, UP_POSITION, CENTER_POSITION, DOWN_POSITION, dialogAnchor, HolderContainer, dimmerBlack, holderExample,
          imageExample, txProMessage, txCharacterName, textAnimatorPlayer, uiAnimPlayer, uiAnimPlayerBlockerRaycast, feedbackPlayer,
          feedbackHolder, dimmers, characters, samplesSprites)

}  // namespace DV::Steps
