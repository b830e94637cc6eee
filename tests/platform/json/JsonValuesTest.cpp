// Numbers, texts, raw values, the pretty form, converters, enumeration helpers and the rule checks.

#include "tests/platform/json/JsonTestRecords.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace JsonTest;
namespace Json = Engine::Json;

namespace JsonTest {

// FloatText depends on f coming first and d directly after it.
struct Numbers {
    float f = 0;
    double d = 0;
};
DV_RECORD(Numbers, f, d)

struct Texts {
    std::string text;
    std::map<std::string, int32_t> byName;
};
DV_RECORD(Texts, text, byName)

// A colour that travels as "#rrggbb".
struct Hue {
    uint8_t r = 0, g = 0, b = 0;
};

// Uses the colour both as a direct member and as a list element, so the converter is reached by
// both ways.
struct Paint {
    Hue hue;
    std::vector<Hue> palette;
};
DV_RECORD(Paint, hue, palette)

// Records whose rules the codec refuses.
struct UnknownField {
    // The rule names b, which the record does not have. OnBadBase derives from this record to show
    // that the problem is inherited.
    int32_t a = 0;
};
DV_RECORD(UnknownField, a)
DV_JSON_RULES(UnknownField, DV_MEMBER(b).Name("x"))

struct TwiceRuled {
    int32_t a = 0;
};
DV_RECORD(TwiceRuled, a)
DV_JSON_RULES(TwiceRuled, DV_MEMBER(a).Name("x"), DV_MEMBER(a).Alias("y"))

struct NumberSwitch {
    int32_t a = 0;
    // The switch exists but is an integer, whereas WriteWhile needs a bool member. MissingSwitch
    // gets the same answer for having no such member at all.
    int32_t on = 0;
};
DV_RECORD(NumberSwitch, a, on)
DV_JSON_RULES(NumberSwitch, DV_MEMBER(a).WriteWhile("on"))

struct MissingSwitch {
    int32_t a = 0;
};
DV_RECORD(MissingSwitch, a)
DV_JSON_RULES(MissingSwitch, DV_MEMBER(a).WriteWhile("on"))

struct NameClash {
    int32_t a = 0;
    // Renaming b to "a" collides with the name that the first member already uses.
    int32_t b = 0;
};
DV_RECORD(NameClash, a, b)
DV_JSON_RULES(NameClash, DV_MEMBER(b).Name("a"))

struct AliasClash {
    int32_t a = 0;
    int32_t b = 0;
};
DV_RECORD(AliasClash, a, b)
DV_JSON_RULES(AliasClash, DV_MEMBER(b).Alias("a"))

struct ClientNameClash {
    int32_t a = 0;
    // The same rename as in NameClash, but b is client-only and its name never reaches the JSON,
    // so there is no clash.
    int32_t b = 0;
};
DV_RECORD(ClientNameClash, a, b)
DV_JSON_RULES(ClientNameClash, DV_MEMBER(b).Name("a").ClientOnly())

struct OnBadBase : UnknownField {
    int32_t c = 0;
};
DV_RECORD_DERIVED(OnBadBase, (UnknownField), c)

}  // namespace JsonTest

// The specialisation has to be declared before anything makes the compiler instantiate the
// converter for this type, which is why it stands ahead of the checks and the tests.
template <>
struct Engine::Json::Converter<JsonTest::Hue> {
    static void Write(const JsonTest::Hue& hue, boost::json::value& out) {
        // Seven characters and the terminating zero fill the buffer exactly, as a byte always
        // prints as two hexadecimal digits here.
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", hue.r, hue.g, hue.b);
        out = text;
    }
    static bool Read(const boost::json::value& in, JsonTest::Hue& out, ReadContext& context) {
        unsigned r = 0, g = 0, b = 0;
        // The kind is tested before the text is touched. The length test is needed because sscanf
        // stops after the third pair and would ignore anything behind it, as in "#0a0b0c00".
        if (!in.is_string() || in.get_string().size() != 7 || std::sscanf(in.get_string().c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
            return context.Fail("expected a colour \"#rrggbb\"");
        // The output is assigned only after all three parts were scanned, so a refusal leaves it
        // alone.
        out = JsonTest::Hue{uint8_t(r), uint8_t(g), uint8_t(b)};
        return true;
    }
};

// CheckRules runs at compile time, so a wrong verdict stops the build instead of failing a test.
static_assert(Json::CheckRules<UnknownField>() == Json::RuleProblem::UnknownMember);
static_assert(Json::CheckRules<TwiceRuled>() == Json::RuleProblem::RepeatedMember);
static_assert(Json::CheckRules<NumberSwitch>() == Json::RuleProblem::SwitchNotBoolMember);
static_assert(Json::CheckRules<MissingSwitch>() == Json::RuleProblem::SwitchNotBoolMember);
static_assert(Json::CheckRules<NameClash>() == Json::RuleProblem::RepeatedName);
static_assert(Json::CheckRules<AliasClash>() == Json::RuleProblem::RepeatedName);
static_assert(Json::CheckRules<ClientNameClash>() == Json::RuleProblem::None);
// This record has no rules of its own; the verdict comes from its base.
static_assert(Json::CheckRules<OnBadBase>() == Json::RuleProblem::UnknownMember);
static_assert(Json::CheckRules<Building>() == Json::RuleProblem::None);
static_assert(Json::CheckRules<MoveAnswer>() == Json::RuleProblem::None);
static_assert(Json::CheckRules<RenamedSlot>() == Json::RuleProblem::None);

namespace {

// Cuts the float's text out of the written record. The opening {"f": takes five characters, so in
// {"f":0.1,"d"... the value starts at 5, the next key is found at 8, and the length is 3.
std::string FloatText(float f) {
    Numbers n;
    n.f = f;
    std::string text = Json::Write(n);
    return text.substr(5, text.find(",\"d\"") - 5);
}

// Comparing bytes tells -0.0 from 0.0, which == does not. Two NaNs count as the same whatever
// their bits, because the text "NaN" cannot carry them.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TEST(JsonValues, FloatsAreWrittenShortestAndReadBackEqual) {
    struct Case {
        float value;
        std::string_view text;
    };
    // A whole number such as 50 keeps its ".0". JSON has no numbers for the infinities and NaN, so
    // they travel as quoted names.
    const Case cases[] = {
        {0.1f, "0.1"},
        {50.0f, "50.0"},
        {12.9f, "12.9"},
        {-0.0f, "-0.0"},
        {1e6f, "1e+06"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, FloatText(c.value)) << c.value;
        Numbers back;
        // The expected text is pasted in as it stands; the non-finite rows already contain their
        // quotes.
        ASSERT_TRUE(Json::Read("{\"f\":" + std::string(c.text) + "}", back)) << c.text;
        EXPECT_TRUE(SameBits(c.value, back.f)) << c.text;
    }

    // The one float whose shortest text rounds, through a double, to its neighbour is written in full.
    const float awkward = std::bit_cast<float>(0x15AE43FDu);
    Numbers back;
    // Only the return to the same bits is checked; how the number is spelled is left open.
    ASSERT_TRUE(Json::Read("{\"f\":" + FloatText(awkward) + "}", back));
    EXPECT_TRUE(SameBits(awkward, back.f)) << FloatText(awkward);

    // Any bit pattern, float and double, reads back bit for bit.
    std::mt19937_64 random(20240601);
    // The fixed seed repeats the same sequence on every run. Random patterns also reach subnormals
    // and NaNs: about one float in 256 has all exponent bits set, some 390 in this loop.
    for (int i = 0; i < 100000; ++i) {
        Numbers n;
        n.f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        n.d = std::bit_cast<double>(random());
        Numbers read;
        const std::string text = Json::Write(n);
        // Stops at the first failure, so one fault does not produce thousands of reports.
        ASSERT_TRUE(Json::Read(text, read)) << text;
        ASSERT_TRUE(SameBits(n.f, read.f) && SameBits(n.d, read.d)) << text;
    }
}

TEST(JsonValues, TextsAreEscapedAndAlwaysValidUtf8) {
    struct Case {
        std::string value;
        std::string json;
        std::string readBack;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // Each byte of an ill-formed sequence gets its own U+FFFD: the cut-short E2 82 gives two, F4
    // 90 80 80 gives four. For those rows the text read back differs from the original. The row
    // with a zero byte passes its length, since the string would otherwise end there.
    const Case cases[] = {
        {"plain", R"("plain")", "plain"},
        {"quote\"back\\slash/", R"("quote\"back\\slash/")", "quote\"back\\slash/"},
        {"\n\t\r\b\f", R"("\n\t\r\b\f")", "\n\t\r\b\f"},
        {std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")", std::string("\x01\x1f\x00", 3)},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"bad\xFF", "\"bad" + fffd + "\"", "bad" + fffd},
        {"\xC0\xAF", "\"" + fffd + fffd + "\"", fffd + fffd},                // overlong
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\"", fffd + fffd + fffd},  // surrogate
        {"\xE2\x82", "\"" + fffd + fffd + "\"", fffd + fffd},                // cut short
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\"", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        Texts texts;
        texts.text = c.value;
        // The same text is also used as a map key, because keys must be escaped and repaired just
        // like values.
        texts.byName[c.value] = 1;
        const std::string written = Json::Write(texts);
        EXPECT_EQ("{\"text\":" + c.json + ",\"byName\":{" + c.json + ":1}}", written);
        Texts back;
        ASSERT_TRUE(Json::Read(written, back)) << written;
        EXPECT_EQ(c.readBack, back.text);
        EXPECT_EQ(1u, back.byName.count(c.readBack));
    }

    Texts escaped;
    ASSERT_TRUE(Json::Read(R"({"text":"\u00e9\ud83d\ude00\/"})", escaped));
    EXPECT_EQ("\xC3\xA9\xF0\x9F\x98\x80/", escaped.text);
}

TEST(JsonValues, PrettyFormIndentsByTwoBlanks) {
    Board board;
    board.tiles = {Tile{1, "grass"}};
    board.named["empty"] = Tile{};
    EXPECT_EQ(
        "{\n"
        "  \"tiles\": [\n"
        "    {\n"
        "      \"id\": 1,\n"
        "      \"skin\": \"grass\"\n"
        "    }\n"
        "  ],\n"
        "  \"named\": {\n"
        "    \"empty\": {\n"
        "      \"id\": 0,\n"
        "      \"skin\": null\n"
        "    }\n"
        "  },\n"
        "  \"next\": null\n"
        "}",
        Json::WritePretty(board));

    // Empty arrays and objects stay on one line in the pretty form, and a raw object's keys keep
    // the order in which they were inserted.
    boost::json::value raw = {{"list", boost::json::array{}}, {"object", boost::json::object{}}, {"n", {1, 2}}};
    EXPECT_EQ("{\n  \"list\": [],\n  \"object\": {},\n  \"n\": [\n    1,\n    2\n  ]\n}", Json::WritePretty(raw));
    EXPECT_EQ(R"({"list":[],"object":{},"n":[1,2]})", Json::Write(raw));

    Board back;
    ASSERT_TRUE(Json::Read(Json::WritePretty(board), back));
    EXPECT_EQ(Json::Write(board), Json::Write(back));
}

TEST(JsonValues, ValuesMatchTheText) {
    // Names and Counts hold one entry each, so the unordered map's iteration order cannot change
    // the written text.
    Package package;
    package.RaidExtraLapAdAmount = 2;
    package.Costs = {5, 6};
    package.Names = {{"a", "x"}};
    package.Counts = {{"k", -3}};
    package.Spot = {7, 8};
    package.Discount = 0.1f;
    package.Ratio = 1e300;
    package.Big = std::numeric_limits<int64_t>::min();
    package.Huge = std::numeric_limits<uint64_t>::max();
    package.Kind = Small::some;
    package.Extra = {{"raw", {1, "two"}}};
    package.Maybe = 4;
    package.Bonus = std::make_unique<Wallet>(Wallet{1, 2});
    package.Flags = {true, false};

    const boost::json::value value = Json::ToValue(package);
    // Simply widening 0.1f would give about 0.10000000149, and the tree would then disagree with
    // the written text.
    EXPECT_EQ(0.1, value.at("Discount").as_double());  // the float's shortest text, as a double
    // The largest unsigned value does not fit a signed 64-bit integer, so it must keep its
    // unsigned kind.
    EXPECT_TRUE(value.at("Huge").is_uint64());
    EXPECT_TRUE(value.at("Big").is_int64());
    EXPECT_EQ(200, value.at("Kind").as_int64());
    EXPECT_EQ(Json::Write(package), Json::Serialize(value));
    EXPECT_EQ(Json::WritePretty(package), Json::SerializePretty(value));
    // Parsing the written text must lead to the same tree that ToValue builds directly.
    EXPECT_EQ(boost::json::parse(Json::Write(package)), value);

    Package back;
    ASSERT_TRUE(Json::FromValue(value, back));
    EXPECT_EQ(Json::Write(package), Json::Write(back));
}

TEST(JsonValues, RawValuesOwnTheirStorage) {
    // The raw member must outlive the text's parse tree and any storage the caller parsed into.
    Package package;
    {
        // The arena is declared before the value that uses it, so it is destroyed after it. Both
        // are gone once the block ends, and the checks below would then touch released memory if
        // Extra still pointed into them.
        boost::json::monotonic_resource arena;
        boost::json::value source = boost::json::parse(R"({"Extra":{"kept":[1,2,3]}})", boost::json::storage_ptr(&arena));
        ASSERT_TRUE(Json::FromValue(source, package));
    }
    // A default-constructed storage_ptr refers to the default memory resource, so equal pointers
    // show that the member left the arena.
    EXPECT_EQ(boost::json::storage_ptr().get(), package.Extra.storage().get());
    EXPECT_EQ(R"({"kept":[1,2,3]})", Json::Serialize(package.Extra));

    Package read;
    ASSERT_TRUE(Json::Read(R"({"Extra":{"kept":"text"}})", read));
    EXPECT_EQ(boost::json::storage_ptr().get(), read.Extra.storage().get());
    EXPECT_EQ(R"({"kept":"text"})", Json::Serialize(read.Extra));
}

TEST(JsonValues, ConvertersShapeTheirTypes) {
    Paint paint;
    ASSERT_TRUE(Json::Read(R"({"hue":"#ff8000","palette":["#000000","#0a0b0c"]})", paint));
    EXPECT_EQ(255, paint.hue.r);
    EXPECT_EQ(128, paint.hue.g);
    ASSERT_EQ(2u, paint.palette.size());
    EXPECT_EQ(12, paint.palette[1].b);
    EXPECT_EQ(R"({"hue":"#ff8000","palette":["#000000","#0a0b0c"]})", Json::Write(paint));
    EXPECT_EQ(Json::Write(paint), Json::Serialize(Json::ToValue(paint)));

    std::string error;
    // The converter supplies only the reason; the codec puts the path palette[1] in front of it.
    EXPECT_FALSE(Json::Read(R"({"palette":["#000000",5]})", paint, &error));
    EXPECT_EQ(R"(palette[1]: expected a colour "#rrggbb")", error);
}

TEST(JsonValues, EnumerationNamesAndNumbers) {
    EXPECT_EQ(Status::Broken, Json::EnumFromName<Status>("Broken"));
    EXPECT_EQ(Status::NotOwned, Json::EnumFromName<Status>("2"));
    EXPECT_EQ(Status{7}, Json::EnumFromName<Status>("7"));
    EXPECT_EQ(Status{-1}, Json::EnumFromName<Status>("-1"));
    EXPECT_EQ(Small{255}, Json::EnumFromName<Small>("255"));
    // Names compare case-sensitively; anything else is no value.
    for (std::string_view text : {"broken", "", " 1", "1x", "1.0", "Broken ", "2147483648"})
        EXPECT_EQ(std::nullopt, Json::EnumFromName<Status>(text)) << "'" << text << "'";
    // The range follows the underlying type: 255 fits the unsigned byte, while 256 and -1 do not.
    for (std::string_view text : {"256", "-1"}) EXPECT_EQ(std::nullopt, Json::EnumFromName<Small>(text)) << text;

    EXPECT_EQ("Broken", Json::EnumToName(Status::Broken));
    EXPECT_EQ("some", Json::EnumToName(Small::some));
    // A number without a name can be held by the enumeration, but its name comes back empty.
    EXPECT_EQ("", Json::EnumToName(Status{7}));
}

TEST(JsonValues, VectorTwoIntTravelsAsXAndY) {
    Engine::Vector2Int v{3, -4};
    EXPECT_EQ(R"({"x":3,"y":-4})", Json::Write(v));
    Engine::Vector2Int back;
    // Members are matched by name, so y may come before x.
    ASSERT_TRUE(Json::Read(R"({"y":9,"x":-2})", back));
    EXPECT_EQ((Engine::Vector2Int{-2, 9}), back);
}
