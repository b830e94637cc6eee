#pragma once
// The typewriter text effect: shows a text one character after another.
//
// The typewriter drives a text component through three accessors: set the text, read the text as
// shown (rich-text tags already removed) and set how many characters are visible. SetTarget binds
// any component that has SetText(std::string), GetParsedText() and SetMaxVisibleCharacters(int).
//
// Timing: characters appear on scaled time (unscaled with useUnscaledTime), in the update phase.
// Each character waits `waitForNormalChars` seconds before it shows; after ". ! ?" the next one waits
// `waitLong`, after ", ; :" `waitMiddle`. Characters are UTF-8 code points. The frame of the start
// does not advance, so the first character shows one wait after ShowText. OnTypewriterStart is
// raised when typing starts, OnCharacterVisible for each character, OnTextShowed once the whole text
// is visible (also after SkipTypewriter). An empty text is shown at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class Typewriter : public Component {
public:
    float waitForNormalChars = 0.03f;
    float waitMiddle = 0.2f;
    float waitLong = 0.6f;
    bool useUnscaledTime = false;
    // Off: ShowText shows the whole text at once (the events still fire).
    bool useTypeWriter = true;

    template <class T>
        requires requires(T& t, std::string s, int n) {
            t.SetText(s);
            { t.GetParsedText() } -> std::convertible_to<std::string>;
            t.SetMaxVisibleCharacters(n);
        }
    void SetTarget(T* text) {
        m_Target = text;
        m_SetText = [](Object& o, std::string s) { static_cast<T&>(o).SetText(std::move(s)); };
        m_GetParsed = [](Object& o) { return std::string(static_cast<T&>(o).GetParsedText()); };
        m_SetVisible = [](Object& o, int n) { static_cast<T&>(o).SetMaxVisibleCharacters(n); };
    }
    bool HasTarget() const { return m_Target.IsAlive(); }

    // Sets the target's text and types it from the first character.
    void ShowText(std::string text);
    // Types the target's current text again from the start.
    void StartShowingText();
    // Stops where it is (the visible part stays).
    void StopShowingText();
    // Shows everything now.
    void SkipTypewriter();
    bool isShowingText() const { return m_Showing; }
    int VisibleCharacters() const { return m_Visible; }
    int TotalCharacters() const { return static_cast<int>(m_Characters.size()); }

    Event<> OnTypewriterStart;
    Event<char32_t> OnCharacterVisible;
    Event<> OnTextShowed;

    // Advances the typing by `dt` seconds (the frame loop does this; timing tests can too).
    void Advance(double dt);
    // Due every frame while typing.
    std::optional<double> UpdateDueIn() const override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    double Now() const;
    float WaitBefore(int index) const;
    void SetVisible(int count);
    void Finish();

    Ref<Object> m_Target;
    std::function<void(Object&, std::string)> m_SetText;
    std::function<std::string(Object&)> m_GetParsed;
    std::function<void(Object&, int)> m_SetVisible;
    std::vector<char32_t> m_Characters;
    int m_Visible = 0;
    bool m_Showing = false;
    double m_Accumulated = 0.0;
    double m_LastTick = 0.0;
};

DV_RECORD(Typewriter, waitForNormalChars, waitMiddle, waitLong, useUnscaledTime, useTypeWriter)

// Code points of a UTF-8 text (malformed bytes read as U+FFFD).
std::vector<char32_t> DecodeUtf8(const std::string& text);

}  // namespace Engine
