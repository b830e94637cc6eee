// Answers read tolerantly where only a text is damaged: an unpaired surrogate escape or an invalid
// UTF-8 byte inside a text becomes U+FFFD with one warning per answer, and the rest of the answer is
// kept. Outside texts the JSON rules stay strict.

#include "src/core/server/JsonSerializationOption.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Debug.h"
#include "src/core/model/Answers.h"

using namespace DV::Utils;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string FullState() {
    std::ifstream file(std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate_raided.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The full state with the first raider's name replaced by a raw JSON text body.
std::string StateWithRaiderNamed(std::string_view jsonBody) {
    std::string text = FullState();
    const std::string name = "\"socialName\": \"Marta Oakes\"";
    const size_t at = text.find(name, text.find("\"raidResult\""));
    EXPECT_NE(std::string::npos, at);
    return text.replace(at, name.size(), "\"socialName\": \"" + std::string(jsonBody) + "\"");
}

std::string RaiderName(const std::shared_ptr<DV::Model::GameStateResponse>& state) {
    return state->raidResult->at(0)->attackerProfile->socialName.value_or("");
}

}  // namespace

TEST(AnswerTexts, ADamagedNameInTheFullStateBecomesAReplacementCharacter) {
    struct Case {
        const char* what;
        std::string body;      // as it stands in the answer
        std::string expected;  // the name read
    };
    const Case cases[] = {
        {"lone high surrogate", "Zo\\ud83d", "Zo" + std::string(kReplacement)},
        {"lone low surrogate", "\\ude00Zo", std::string(kReplacement) + "Zo"},
        {"high surrogate before a letter escape", "\\ud83d\\u0041", std::string(kReplacement) + "A"},
        {"two high surrogates", "\\ud83d\\ud83d\\ude00", std::string(kReplacement) + "\xF0\x9F\x98\x80"},
        {"raw Latin-1 byte", "Jos\xE9", "Jos" + std::string(kReplacement)},
        {"truncated sequence", "a\xE2\x82", "a" + std::string(kReplacement) + std::string(kReplacement)},
        {"overlong slash", "\xC0\xAF", std::string(kReplacement) + std::string(kReplacement)},
        {"encoded surrogate", "\xED\xA0\xBD", std::string(kReplacement) + std::string(kReplacement) + std::string(kReplacement)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::ScopedLogCapture log;
        JsonSerializationOption option;
        const auto state = option.INJDeserialize<std::shared_ptr<DV::Model::GameStateResponse>>(StateWithRaiderNamed(c.body));
        ASSERT_TRUE(state);
        EXPECT_EQ(c.expected, RaiderName(state));
        // The rest of the answer is there.
        EXPECT_EQ(12u, state->housing->size());
        EXPECT_EQ(2u, state->raidResult->size());
        EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));
        EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Warning));
    }
}

TEST(AnswerTexts, OneWarningPerAnswerHoweverManyTextsAreDamaged) {
    std::string text = StateWithRaiderNamed("Zo\\ud83d");
    const std::string second = "\"socialName\": \"\"";
    text.replace(text.find(second, text.find("\"raidResult\"")), second.size(), "\"socialName\": \"\xE9\xE9\"");
    Engine::ScopedLogCapture log;
    JsonSerializationOption option;
    const auto state = option.INJDeserialize<std::shared_ptr<DV::Model::GameStateResponse>>(text);
    ASSERT_TRUE(state);
    EXPECT_EQ(std::string(kReplacement) + std::string(kReplacement), state->raidResult->at(1)->attackerProfile->socialName.value_or(""));
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Warning));
    EXPECT_TRUE(log.Sink().ContainsSubstring("replaced 3 malformed characters"));
}

TEST(AnswerTexts, SoundTextsAndStrictRulesAreUntouched) {
    JsonSerializationOption option;
    {
        // Paired surrogates, escapes and multi-byte characters read as they are, with no warning.
        Engine::ScopedLogCapture log;
        const auto state = option.INJDeserialize<std::shared_ptr<DV::Model::GameStateResponse>>(
            StateWithRaiderNamed("\\ud83d\\ude00 Zo\\u00e9 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \\\"q\\\\"));
        ASSERT_TRUE(state);
        EXPECT_EQ("\xF0\x9F\x98\x80 Zo\xC3\xA9 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \"q\\", RaiderName(state));
        EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Warning));
    }
    // Structure and types stay strict: a bad byte outside a text, a broken escape or a text where a
    // number belongs leaves the answer unreadable.
    const std::string broken[] = {
        FullState().replace(0, 1, "\xE9{"),
        StateWithRaiderNamed("\\uZZZZ"),
        StateWithRaiderNamed("\\x41"),
        [] {
            std::string text = FullState();
            const std::string level = "\"level\": 6";
            return text.replace(text.find(level), level.size(), "\"level\": \"six\xE9\"");
        }(),
    };
    for (const auto& text : broken) {
        Engine::ScopedLogCapture log;
        EXPECT_FALSE(option.INJDeserialize<std::shared_ptr<DV::Model::GameStateResponse>>(text));
        EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
    }
}
