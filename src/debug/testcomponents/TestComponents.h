#pragma once
// Small components dropped into a scene to try a feature by hand or take stock of it: a keyboard
// harness for timed promises, a test pop-up and a keyboard trigger for pop-ups, a board-music
// trigger, a component that hides its object, and inspectors of the sound-effect ids and fonts in use.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/Promise.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/audio/AudioIDs.h"
#include "src/ui/audio/AudioUIHooks.h"
#include "src/ui/popups/PopUp.h"

namespace DV::DevDebug {

// Keys pressed in a frame: Q and W make promises "Pro1" (10 s) and "Pro2" (15 s) through the promise
// registry, E prints their status, C empties the list, R cancels the second.
class TEMPFakePromises : public Engine::Component {
public:
    struct Entry {
        std::string key;
        std::shared_ptr<Promise> promise;
    };

    Engine::Ref<Engine::TextGraphic> textDebug;
    std::vector<Entry> promises;
    std::string debugText;

    void CreatePromise(const std::string& key, int seconds, const std::string& note);
    void PrintStatus();
    // Both need that many promises in the list; with fewer they do nothing.
    void Cancel1();
    void Cancel2();
    void OnExpired(const std::string& key);
    void DeleteDebugText();

protected:
    void Update() override;

private:
    void Cancel(size_t index);
    void Show(const std::string& text);
};
DV_RECORD(TEMPFakePromises, textDebug)

// A pop-up through the context queue whose visuals are its animation player.
class TestPopuo : public PopUp {
public:
    Engine::Ref<UIAnimationPlayer> uiAnimation;
    Engine::Ref<Engine::Button> closeBtn;

    bool CanBeClosed() override;
    bool IsClosed() override;
    void PopInVisuals() override;
    void PopOutVisuals() override;

protected:
    void Awake() override;
    void Start() override;
};
DV_RECORD(TestPopuo, uiAnimation, closeBtn)

// Keys pressed in a frame: A opens popupA, S popupB, D popupC; Space opens popupB, then closes popupA.
class TesTrigger : public Engine::Component {
public:
    Engine::Ref<PopUp> popupA, popupB, popupC;

protected:
    void Update() override;
};
DV_RECORD(TesTrigger, popupA, popupB, popupC)

// Plays the board's music each time the board is built.
class TEMPAudioTrigger : public Engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::EventToken m_Token = 0;
};

// Hides its object as soon as it is made, in every build.
class DisableInBuild : public Engine::Component {
protected:
    void Awake() override;
};

// "Find Components": the sound-effect ids the audio components use, distinct, in first-seen order.
class AudioSuscribeToUIButtonFinder : public Engine::Component {
public:
    std::vector<QRV::Audio::AudioSuscribeToUIButton*> buttons;
    std::vector<QRV::Audio::AudioPlaySFXInterface*> interfaces;
    std::vector<QRV::Audio::P_SfxID> enumsUsed;
    void FindComponents();
};

// "Find Texts" and "Filter Fonts": the texts of the loaded scenes grouped by font.
class FontFinder : public Engine::Component {
public:
    struct FontRange {
        std::shared_ptr<Engine::Font> font;  // null: the default font
        std::vector<Engine::TextGraphic*> range;
    };
    std::vector<Engine::Text*> texts;
    std::vector<Engine::RichText*> tmpTexts;
    std::vector<std::shared_ptr<Engine::Font>> fonts, tmpFonts;
    std::vector<FontRange> fontRange, fontAssetRange;

    void FindTexts();
    void FilterFonts();
};

}  // namespace DV::DevDebug
