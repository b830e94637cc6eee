/*
 * Starts each analytics test from the same known state and gives it helpers to read back the
 * reports it caused. SetUp resets the preferences and fixes the clock before the rules fixture
 * builds its state, then sets the player, dice and wallet values and fetches the facade without
 * starting it. A test calls Start to make the facade ready and Clear to drop earlier reports, then
 * uses Named, Keys and Get on what follows. TearDown puts the system clock back and resets the
 * preferences again.
 */
#pragma once
// The analytics facade over the real configuration store and game-state service, with the device
// preferences in memory, the clock fixed and every report recorded as the platform sinks emit it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/analytics/ReportLog.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "tests/core/rules/RulesTestSupport.h"

namespace AnalyticsTest {

using namespace RulesTest;
using DV::ServerMediation::AnalyticsMediationService;
using Engine::Analytics::Report;

inline Engine::UtcTime At(int64_t unixSeconds) { return Engine::UtcTime(std::chrono::seconds(unixSeconds)); }
// 2026-12-27 12:00:00 UTC.
constexpr int64_t kNoon = 1798372800;

class AnalyticsFixture : public RulesFixture {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        // Fixed before the base SetUp, so that whatever reads the clock there already sees noon.
        Engine::Clock::SetUtcNow(At(kNoon));
        RulesFixture::SetUp();
        State().UserID = "player-1";
        State().StrServerTime = "2026-12-27T11:59:00.0000Z";
        State().DiceAmount = 30;
        State().CurrencyState->SoftCurrency = 1500;
        State().CurrencyState->HardCurrency = 40;
        facade = AnalyticsMediationService::Instance();
    }
    void TearDown() override {
        RulesFixture::TearDown();
        Engine::Clock::UseSystemClock();
        Engine::Prefs::Use(nullptr);
    }

    // May be called again within a test; a repeated start stands for a soft reset of the game.
    void Start() { facade->InitializeService(nullptr); }

    // The reports since the last Clear.
    const std::vector<Report>& Reports() const { return recorder.reports; }
    void Clear() { recorder.reports.clear(); }
    // The pointers lead into the recorder's vector, so they become invalid after Clear or when a
    // further report is recorded.
    std::vector<const Report*> Named(const std::string& name) const {
        std::vector<const Report*> found;
        for (const Report& r : recorder.reports)
            if (r.name == name) found.push_back(&r);
        return found;
    }
    // Keeps the order of the parameters, so comparing the result checks the order as well as the
    // names.
    static std::vector<std::string> Keys(const Report& report) {
        std::vector<std::string> keys;
        for (const auto& p : report.params) keys.push_back(p.key);
        return keys;
    }
    static const Engine::Analytics::Value* Find(const Report& report, const std::string& key) {
        for (const auto& p : report.params)
            if (p.key == key) return &p.value;
        return nullptr;
    }
    // The type must match exactly: an int64_t value read as int32_t fails the test instead of
    // being converted. A missing key or wrong type records a failure and returns T{}, so the test
    // runs on.
    template <class T>
    static T Get(const Report& report, const std::string& key) {
        const auto* v = Find(report, key);
        EXPECT_NE(nullptr, v) << key;
        if (!v || !std::holds_alternative<T>(*v)) {
            ADD_FAILURE() << key << " has another type";
            return T{};
        }
        return std::get<T>(*v);
    }

    Engine::Analytics::ReportRecorder recorder;
    AnalyticsMediationService* facade = nullptr;
};

}  // namespace AnalyticsTest
