/*
 * Makes the random ids, decides when an absence ends a session, and keeps the install id, the
 * device id and two counters in the device preferences. The session id lives in memory only and is
 * replaced by LoadSessionID, which then calls the owner back. An absence is measured between
 * OnMoveToBackground and OnReturnFromBackground, so they have to be called in that order.
 * LocalTrackingData counts starts per UTC day and must be loaded before its purchase count is
 * raised.
 */
#include "src/analytics/StandardIds.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "src/analytics/AnalyticsConstants.h"

namespace DV::Analytics {

std::string NewGuid(bool hyphens) {
    std::random_device source;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t word = source();
        // Each 32-bit word fills four bytes, lowest first, so four words make the 16 bytes.
        for (int b = 0; b < 4; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
    }
    // These two bytes carry the marks of a version 4 GUID: 0xAB becomes 0x4B in byte 6, and 0xFF
    // becomes 0xBF in byte 8. The other bits stay random.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

StandardIdsController::StandardIdsController(int32_t _sessionBackgroundThreshold, std::function<void()> _sessionIdChangedCallback)
    : sessionBackgroundThreshold(_sessionBackgroundThreshold), OnSessionIDChange(std::move(_sessionIdChangedCallback)) {}

bool StandardIdsController::LoadInstallID(const std::string& _serverTime) {
    const std::string stored = Engine::Prefs::GetString(AnalyticsConstants::KEY_INSTALL_ID);
    if (!stored.empty()) {
        installId = stored;
        // The install date is set only when the id is created, so on this path it stays as it was.
        return true;
    }
    installId = NewGuid(true);
    Engine::Prefs::SetString(AnalyticsConstants::KEY_INSTALL_ID, installId);
    installDate = _serverTime;
    return false;
}

void StandardIdsController::LoadSessionID() {
    sessionId = NewGuid(true);
    // The new id is in place before the callback runs, so the callback can read it through
    // SessionID().
    if (OnSessionIDChange) OnSessionIDChange();
}

void StandardIdsController::OnMoveToBackground() {
    Engine::Debug::Log("OnMoveToBackground");
    auxDateTime = Engine::Clock::UtcNow();
}

void StandardIdsController::OnReturnFromBackground() {
    Engine::Debug::Log("OnReturnFromBackground");
    const double away = std::chrono::duration<double>(Engine::Clock::UtcNow() - auxDateTime).count();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", away);
    Engine::Debug::Log(std::string("BackgroundTime: Recover after ") + seconds + " seconds");
    // The threshold is in seconds and must be exceeded: with 300, an absence of exactly 300 keeps
    // the session and 300.5 starts a new one.
    if (away > sessionBackgroundThreshold) LoadSessionID();
}

}  // namespace DV::Analytics

namespace DV::Model {

namespace {

std::string TodayText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(Engine::Clock::UtcNow());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// "yyyy-MM-dd", or an older short date "M/d/yyyy" or "d.M.yyyy", as "yyyy-MM-dd"; empty when unreadable.
std::string ReadDay(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The trailing %c makes the count 4 when text follows the date, so only an exact match gives
    // 3. "3/9/2024" fails here and matches the next form as month 3, day 9, giving "2024-03-09";
    // "9.3.2024" gives the same through the third.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3) {
    } else if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &m, &d, &y, &tail) == 3) {
    } else if (std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &tail) == 3) {
    } else {
        return {};
    }
    // A range check only, not a calendar check. That is enough because the result is only compared
    // with today's date.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return {};
    char day[48];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, m, d);
    return day;
}

}  // namespace

void LocalTrackingData::LoadData() {
    const int32_t storedSessions = Engine::Prefs::GetInt(KEY_SESSION, 0);
    iapCount = Engine::Prefs::GetInt(KEY_IAPS, 0);
    const std::string today = TodayText();
    const std::string storedDay = ReadDay(Engine::Prefs::GetString(KEY_DATE));
    // Comparing normalised days lets an older date format still count as today. With 4 sessions
    // stored, this start becomes the fifth. An unreadable day gives "", which never equals today.
    if (storedDay == today) {
        sessionsThisDay = storedSessions + 1;
    } else {
        // Another day, or a day that cannot be read: the count starts again today.
        sessionsThisDay = 1;
        Engine::Prefs::SetString(KEY_DATE, today);
    }
    strTrackingDay = today;
    Engine::Prefs::SetInt(KEY_SESSION, sessionsThisDay);
}

void LocalTrackingData::IncreaseIAPCount() {
    ++iapCount;
    Engine::Prefs::SetInt(KEY_IAPS, iapCount);
}

std::string DeviceUniqueIdentifier() {
    constexpr const char* kKey = "analytics.deviceId";
    std::string id = Engine::Prefs::GetString(kKey);
    if (id.empty()) {
        // Without hyphens, so the device id has 32 hex digits.
        id = Analytics::NewGuid(false);
        Engine::Prefs::SetString(kKey, id);
    }
    return id;
}

}  // namespace DV::Model
