/*
 * Turns a text into code points and reveals them one at a time by raising the target's
 * visible-character count. ShowText writes the text and hands over to StartShowingText, which
 * reads it back, resets the progress and raises the start event. From then on Update measures the
 * time since the last tick and Advance spends it on character waits until Finish lifts the limit.
 * The showing flag gates this: once it is cleared, Advance and SkipTypewriter do nothing.
 */
#include "platform/anim/Typewriter.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace Engine {

std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is dropped, so the byte that broke the sequence is decoded on its
        // own: C3 41 gives U+FFFD, then 'A'.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

double Typewriter::Now() const { return useUnscaledTime ? Time::UnscaledTime() : Time::ScaledTime(); }

void Typewriter::ShowText(std::string text) {
    Object* target = m_Target.Get();
    if (!target) {
        Debug::LogError("[TYPEWRITER] '" + GetName() + "' has no text to write into");
        return;
    }
    m_SetText(*target, std::move(text));
    StartShowingText();
}

void Typewriter::StartShowingText() {
    Object* target = m_Target.Get();
    if (!target) {
        Debug::LogError("[TYPEWRITER] '" + GetName() + "' has no text to write into");
        return;
    }
    m_Characters = DecodeUtf8(m_GetParsed(*target));
    m_Accumulated = 0.0;
    m_LastTick = Now();
    m_Showing = true;
    SetVisible(0);
    OnTypewriterStart.Invoke();
    if (!m_Showing) return;
    if (!useTypeWriter || m_Characters.empty()) SkipTypewriter();
}

void Typewriter::StopShowingText() { m_Showing = false; }

void Typewriter::SkipTypewriter() {
    if (!m_Showing) return;
    SetVisible(TotalCharacters());
    Finish();
}

void Typewriter::SetVisible(int count) {
    m_Visible = count;
    if (Object* target = m_Target.Get()) m_SetVisible(*target, count);
}

void Typewriter::Finish() {
    // Cleared before the event, so a listener that starts a new text from OnTextShowed keeps it
    // running.
    m_Showing = false;
    // Everything visible: no limit on the text any more.
    if (Object* target = m_Target.Get()) m_SetVisible(*target, -1);
    OnTextShowed.Invoke();
}

// The wait depends on the character before `index`: in "a.b", index 2 looks at '.' and returns
// waitLong.
float Typewriter::WaitBefore(int index) const {
    if (index <= 0) return waitForNormalChars;
    switch (m_Characters[static_cast<size_t>(index - 1)]) {
        case U'.': case U'!': case U'?': return waitLong;
        case U',': case U';': case U':': return waitMiddle;
        default: return waitForNormalChars;
    }
}

void Typewriter::Advance(double dt) {
    if (!m_Showing) return;
    m_Accumulated += dt;
    constexpr double kTolerance = 1e-6;
    // The flag is tested again on each pass because a listener of OnCharacterVisible may stop or
    // skip the typing.
    while (m_Showing && m_Visible < TotalCharacters()) {
        const double wait = WaitBefore(m_Visible);
        if (m_Accumulated + kTolerance < wait) break;
        // The remainder carries over, so a long frame can show several characters: 0.1 s with
        // waits of 0.03 shows three and keeps about 0.01.
        m_Accumulated -= wait;
        SetVisible(m_Visible + 1);
        OnCharacterVisible.Invoke(m_Characters[static_cast<size_t>(m_Visible - 1)]);
    }
    if (m_Showing && m_Visible >= TotalCharacters()) Finish();
}

// Restarts the measurement, so time spent disabled is not typed out in one burst.
void Typewriter::OnEnable() { m_LastTick = Now(); }

std::optional<double> Typewriter::UpdateDueIn() const {
    if (m_Showing) return 0.0;
    return std::nullopt;
}

void Typewriter::Update() {
    const double now = Now();
    const double dt = now - m_LastTick;
    m_LastTick = now;
    Advance(dt);
}

}  // namespace Engine
