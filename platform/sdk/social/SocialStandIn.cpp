/*
 * Plays the social log-in in process: settings on the object pick the answer, and the main-thread
 * dispatcher delivers it, not the call that asked. A log-in stores its callback, hides the game
 * and posts Respond; while answers are held, Release posts it instead. Respond settles the token,
 * shows the game again and then calls back.
 */
#include "platform/sdk/social/SocialStandIn.h"

#include <openssl/rand.h>

#include "platform/threads/Dispatcher.h"

namespace Engine::Social {

namespace {
SocialLogin* g_Installed = nullptr;

// Yields "fbt-" and two hex digits per byte, high half first, so 0xA7 adds "a7" and the whole is
// 36 characters long.
std::string FreshToken() {
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) return "fbt-unrandom";
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "fbt-";
    for (unsigned char b : raw) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}
}  // namespace

SocialLogin& DefaultInstance() {
    if (g_Installed) return *g_Installed;
    static SocialStandIn standIn;
    return standIn;
}

void SetDefaultInstance(SocialLogin* instance) { g_Installed = instance; }

void SocialStandIn::Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShown) {
    m_OnGameShown = std::move(onGameShown);
    // The weak pointer expires with the object, so work still queued by then returns before it
    // touches `this`.
    Dispatcher::Post([this, life = std::weak_ptr<bool>(m_Life), onInitComplete = std::move(onInitComplete)] {
        if (life.expired()) return;
        m_Initialized = !m_InitFails;
        if (onInitComplete) onInitComplete();
    });
}

void SocialStandIn::LogInWithReadPermissions(std::vector<std::string> permissions,
                                             std::function<void(const LoginResult&)> onResult) {
    m_LastPermissions = std::move(permissions);
    // A second log-in before the answer replaces the first callback, which is then never called.
    m_Pending = std::move(onResult);
    ++m_Dialogs;
    if (m_HidesGame && m_OnGameShown) m_OnGameShown(false);
    if (!m_Hold) Dispatcher::Post([this, life = std::weak_ptr<bool>(m_Life)] {
        if (!life.expired()) Respond();
    });
}

void SocialStandIn::Release() {
    if (m_Pending) Dispatcher::Post([this, life = std::weak_ptr<bool>(m_Life)] {
        if (!life.expired()) Respond();
    });
}

void SocialStandIn::Respond() {
    if (!m_Pending) return;
    // Emptied before the call, so a log-in started from the callback keeps its own pending entry.
    auto callback = std::move(m_Pending);
    m_Pending = nullptr;
    LoginResult result;
    switch (m_Answer) {
        case Answer::Accept:
            m_Token = m_NextToken.empty() ? FreshToken() : m_NextToken;
            result.AccessToken = m_Token;
            break;
        case Answer::Refuse: result.Cancelled = true; break;
        case Answer::Fail: result.Error = "log-in failed"; break;
    }
    if (m_HidesGame && m_OnGameShown) m_OnGameShown(true);
    callback(result);
}

}  // namespace Engine::Social
