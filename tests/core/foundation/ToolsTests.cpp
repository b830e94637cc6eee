// The in-house tools library: the log wrapper, the stable hash, layer masks and named variables.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/render/Color.h"
#include "src/core/foundation/tools/Extensions.h"
#include "src/core/foundation/tools/GenericVariables.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/core/foundation/tools/ScriptableVariables.h"

namespace {

using namespace QRV::Tools;

// Values worked out from the algorithm: accumulators start at 5381; per pair first = first*33 ^ unit,
// second = second*33 ^ next unit; result first + second*1566083941, all modulo 2^32.
//   "a":  first = 177573 ^ 97 = 177604, second = 5381      -> 177604 + 5381*1566083941   = 372029373
//   "ab": first = 177604, second = 177573 ^ 98 = 177607     -> 177604 + 177607*1566083941 = 1093630535
//   "é" (one unit 0xE9): first = 177573 ^ 233 = 177484      -> 177484 + 5381*1566083941   = 372029253
TEST(GetStableHashCodeTest, MatchesTheAlgorithm) {
    // The text is an owning string and not a pointer, so the entry built with an explicit length
    // of 3 keeps the unit after its embedded 0. An odd last unit goes into first alone: for "abc",
    // first = 177604*33 ^ 99 = 5860903 while second stays 177607, which gives 1099313834.
    struct Case { std::u16string text; int32_t expected; };
    const Case cases[] = {
        {u"", 0},
        {u"a", 372029373},
        {u"ab", 1093630535},
        {u"abc", 1099313834},
        {std::u16string(u"a\0b", 3), 372029373},  // a code unit 0 ends the text
        {u"\u00e9", 372029253},
        {u"\U0001F600", 1126268081},  // one character, two code units
        {u"Chase", -696914792},       // wraps to a negative number
        {u"IntVariable", 2135693569},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStableHashCode(std::u16string_view(c.text)), c.expected) << c.expected;
    }
}

// The UTF-8 overload has to agree with the UTF-16 one, so the expected numbers are those of the
// table above. The two bytes C3 A9 count as the one unit E9, and the four bytes of U+1F600 as a
// surrogate pair; hashing the raw bytes would give other values.
TEST(GetStableHashCodeTest, Utf8TextsHashTheirUtf16Units) {
    EXPECT_EQ(GetStableHashCode(std::string_view("")), 0);
    EXPECT_EQ(GetStableHashCode(std::string_view("ab")), 1093630535);
    EXPECT_EQ(GetStableHashCode(std::string_view("\xc3\xa9")), 372029253);           // é
    EXPECT_EQ(GetStableHashCode(std::string_view("\xf0\x9f\x98\x80")), 1126268081);  // U+1F600
    // The length is passed because a view built from the bare literal would stop at the 0 by
    // itself and leave the hash's own stop untested.
    EXPECT_EQ(GetStableHashCode(std::string_view("a\0b", 3)), 372029373);
}

// Bit 35 tests bit 3, so it matches mask 8, and -1 wraps to bit 31.
TEST(IsInLayerMaskTest, TestsTheBitModulo32) {
    struct Case { int bit; uint32_t mask; bool expected; };
    const Case cases[] = {
        {3, 8, true}, {3, 7, false}, {35, 8, true}, {0, 1, true}, {0, 0, false},
        {31, 0x80000000u, true}, {-1, 0x80000000u, true}, {4, 0xFFFFFFEFu, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsInLayerMask(c.bit, Engine::LayerMask{c.mask}), c.expected) << c.bit << " in " << c.mask;
    }
}

TEST(QRVDebugTest, WritesPrefixedLinesToTheInformationLog) {
    Engine::ScopedLogCapture logs;
    // Without a colour, Log writes no entry, which is why five calls leave four entries below.
    QRV::Debug::Log("silent");
    QRV::Debug::Log("hello", QRV::Debug::COLOR_RED);
    QRV::Debug::LogWarning("careful");
    QRV::Debug::LogError("broken");
    QRV::Debug::LogAssertion("false");

    const auto entries = logs.Sink().Entries();
    ASSERT_EQ(entries.size(), 4u);
    const char* expected[] = {"QRVLOG-> hello", "QRVWAR-> careful", "QRVERR-> broken", "QRVASR-> false"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].message, expected[i]);
        // Warnings, errors and assertions also arrive at Info level; the prefix alone tells them
        // apart.
        EXPECT_EQ(entries[i].level, Engine::LogLevel::Info);
    }
}

TEST(QRVDebugTest, NamedColoursAreTheirEightBitValues) {
    struct Case { Engine::Color color; Engine::Color32 expected; };
    const Case cases[] = {
        {QRV::Debug::COLOR_GRAY, {128, 128, 128, 255}},
        {QRV::Debug::COLOR_ORANGE, {255, 165, 0, 255}},
        {QRV::Debug::COLOR_PEAR, {209, 226, 49, 255}},
        {QRV::Debug::COLOR_COPPER, {184, 115, 51, 255}},
        {QRV::Debug::COLOR_SCARLET, {255, 36, 0, 255}},
    };
    // The comparison is made after conversion to eight bits per channel, so it doesn't depend on
    // exact float fractions.
    for (const auto& c : cases) EXPECT_EQ(Engine::ToColor32(c.color), c.expected);
}

TEST(NamedVariablesTest, InitialiseFromTheirDefaults) {
    GenericVariables::FloatVariable speed;
    speed.DefaultValue = 2.5f;
    speed.RuntimeValue = 9.0f;
    speed.Initialize();
    EXPECT_EQ(speed.RuntimeValue, 2.5f);

    ScriptableVariables::IntVariable lives;
    lives.SetName("ab");
    lives.DefaultValue = 3;
    lives.RuntimeValue = 0;
    // OnEnable resets the runtime value just as Initialize does above. The name is set beforehand,
    // and variableID then holds its stable hash, the number listed for "ab" above.
    lives.OnEnable();
    EXPECT_EQ(lives.RuntimeValue, 3);
    EXPECT_EQ(lives.variableID, 1093630535);
}

}  // namespace
