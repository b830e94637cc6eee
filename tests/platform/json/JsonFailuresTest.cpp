// Texts the codec refuses as a whole, with the place and reason it gives, and the output left as it was.

#include "tests/platform/json/JsonTestRecords.h"

#include <gtest/gtest.h>

using namespace JsonTest;
namespace Json = Engine::Json;

namespace {

// Reads the text into a fresh record and hands back the codec's message. A read that unexpectedly
// succeeds returns "read: " plus the record written back, so the failed comparison shows what was
// accepted instead of an empty message.
template <class T>
std::string FailureOf(std::string_view text) {
    T record{};
    std::string error;
    if (Json::Read(text, record, &error)) return "read: " + Json::Write(record);
    return error;
}

// Both views point at string literals, which live as long as the program, so the tables own
// nothing.
struct Case {
    std::string_view text;
    std::string_view error;
};

}  // namespace

TEST(JsonFailures, TypeMismatchesNameThePath) {
    // Paths count array elements from zero, so the fourth tile is tiles[3], while a map entry
    // shows its quoted key in brackets. The range rows sit one step outside the 32-bit limits of
    // 2147483647 and -2147483648. The number 1e10 has no fraction, so it gets past the integer
    // check that stops 2.5 and fails on range instead.
    const Case cases[] = {
        {R"({"tiles":[{"id":1},{"id":2},{"id":3},{"id":"x"}]})", "tiles[3].id: expected a 32-bit integer, found text"},
        {R"({"tiles":[{"id":null}]})", "tiles[0].id: expected a 32-bit integer, found null"},
        {R"({"tiles":[{"id":true}]})", "tiles[0].id: expected a 32-bit integer, found a boolean"},
        {R"({"tiles":[{"id":2.5}]})", "tiles[0].id: the number 2.5 is not an integer, expected a 32-bit integer"},
        {R"({"tiles":[{"id":2147483648}]})", "tiles[0].id: 2147483648 is out of range for a 32-bit integer"},
        {R"({"tiles":[{"id":-2147483649}]})", "tiles[0].id: -2147483649 is out of range for a 32-bit integer"},
        {R"({"tiles":[{"id":1e10}]})", "tiles[0].id: 1e+10 is out of range for a 32-bit integer"},
        {R"({"tiles":[{"skin":{}}]})", "tiles[0].skin: expected text, found an object"},
        {R"({"tiles":[{"skin":[]}]})", "tiles[0].skin: expected text, found an array"},
        {R"({"tiles":{"id":1}})", "tiles: expected an array, found an object"},
        {R"({"tiles":[[1]]})", "tiles[0]: expected an object, found an array"},
        {R"({"named":{"k":{"id":"x"}}})", R"(named["k"].id: expected a 32-bit integer, found text)"},
        {R"({"next":{"next":{"tiles":[{},{"id":{}}]}}})", "next.next.tiles[1].id: expected a 32-bit integer, found an object"},
        {R"({"TILES":[{"ID":"x"}]})", "TILES[0].ID: expected a 32-bit integer, found text"},  // the key as written
        {R"([1])", "at the top level: expected an object, found an array"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, FailureOf<Board>(c.text)) << c.text;
}

TEST(JsonFailures, NumbersBoolsAndEnumerationsAreStrict) {
    // Nothing is converted between kinds: 1 is no boolean and "4" is no integer. The list rolls
    // may itself be null, being optional, but its elements are plain integers and may not. An
    // enumeration takes a name or a number, so 1.5 gets as far as the integer check and is
    // reported against the underlying 32-bit type.
    const Case cases[] = {
        {R"({"CP":"true"})", "CP: expected a boolean, found text"},
        {R"({"CP":1})", "CP: expected a boolean, found an integer"},
        {R"({"turn":"4"})", "turn: expected a 32-bit integer, found text"},
        {R"({"rolls":[1,null]})", "rolls[1]: expected a 32-bit integer, found null"},
        {R"({"businesses":[{"status":"Shattered"}]})",
         R"(businesses[0].status: "Shattered" is neither a name nor a number of the enumeration)"},
        {R"({"businesses":[{"status":null}]})",
         "businesses[0].status: expected an enumeration value (a number or a name), found null"},
        {R"({"businesses":[{"status":1.5}]})",
         "businesses[0].status: the number 1.5 is not an integer, expected a 32-bit integer"},
        {R"({"businesses":[{"taken":null}]})", "businesses[0].taken: expected a boolean, found null"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, FailureOf<MoveAnswer>(c.text)) << c.text;

    // These rows probe each width just past its edge: 128 for a signed byte, 256 for an unsigned
    // one, 2^63 for a signed 64-bit integer. The text "-1" is refused for Kind because its
    // underlying type is unsigned. The value -3.4028236e38 lies more than half a step beyond the
    // largest float, about 3.4028235e38, so it would round to infinity. Bonus.hc shows that a path
    // uses the JSON name, not the member's name.
    const Case widths[] = {
        {R"({"Tiny":128})", "Tiny: 128 is out of range for a 8-bit integer"},
        {R"({"Huge":-1})", "Huge: -1 is out of range for an unsigned 64-bit integer"},
        {R"({"Big":9223372036854775808})", "Big: 9223372036854775808 is out of range for a 64-bit integer"},
        {R"({"Kind":256})", "Kind: 256 is out of range for an unsigned 8-bit integer"},
        {R"({"Kind":"-1"})", R"(Kind: "-1" is neither a name nor a number of the enumeration)"},
        {R"({"Discount":1e39})", "Discount: 1e+39 is out of range for a 32-bit float"},
        {R"({"Discount":-3.4028236e38})", "Discount: -3.4028236e+38 is out of range for a 32-bit float"},
        {R"({"Discount":"0.5"})", "Discount: expected a 32-bit float, found text"},
        {R"({"Ratio":null})", "Ratio: expected a 64-bit float, found null"},
        {R"({"Maybe":"1"})", "Maybe: expected a 32-bit integer, found text"},
        {R"({"Spot":{"x":0.5}})", "Spot.x: the number 0.5 is not an integer, expected a 32-bit integer"},
        {R"({"Flags":[true,0]})", "Flags[1]: expected a boolean, found an integer"},
        {R"({"Bonus":{"hc":"2"}})", "Bonus.hc: expected a 32-bit integer, found text"},
    };
    for (const Case& c : widths) EXPECT_EQ(c.error, FailureOf<Package>(c.text)) << c.text;
}

TEST(JsonFailures, UnreadableTexts) {
    // Offsets are bytes from zero. In {"sc":01} the 0 is byte 6, and the error falls on the 1 at
    // byte 7, because JSON allows no leading zero. The text that breaks off after eight bytes is
    // reported at offset 8, its end.
    const Case cases[] = {
        {"", "unreadable JSON: the text is empty"},
        {"  \n", "unreadable JSON: the text is empty"},
        {R"({"sc":1,)", "unreadable JSON at offset 8: incomplete JSON"},
        {R"({"sc":1} x)", "unreadable JSON at offset 9: "},
        {R"({"sc":01})", "unreadable JSON at offset 7: "},
        {R"({'sc':1})", "unreadable JSON at offset 1: "},
        {"{\"sc\":1,}", "unreadable JSON at offset 8: "},
        {"{\"a\":\"\xff\"}", "unreadable JSON at offset 6: "},
    };
    for (const Case& c : cases) {
        std::string error = FailureOf<Wallet>(c.text);
        // Only the start is compared, since most rows stop before the parser's own wording of the
        // reason. A message shorter than the expected start still fails the comparison.
        EXPECT_EQ(c.error, error.substr(0, c.error.size())) << c.text << " -> " << error;
    }

    // Nesting beyond 64 levels is refused; raw values within it are kept.
    std::string deep(64, '[');
    deep += std::string(64, ']');
    boost::json::value raw;
    EXPECT_TRUE(Json::Read(deep, raw));
    // One more pair of brackets makes 65 levels, the first depth that is refused.
    std::string tooDeep = "[" + deep + "]";
    std::string error;
    EXPECT_FALSE(Json::Read(tooDeep, raw, &error));
    EXPECT_NE(std::string::npos, error.find("unreadable JSON")) << error;
}

TEST(JsonFailures, OutputIsLeftUnchanged) {
    Board board;
    // Every part a failed read could disturb starts out distinct from its default: a skin, a
    // second tile and a non-null next.
    board.tiles = {Tile{1, "grass"}, Tile{2, std::nullopt}};
    board.next = std::make_shared<Board>();
    const std::string before = Json::Write(board);
    std::string error;

    // The error comes at the second tile, after the first id has already been read as 9, so
    // filling the board in place would show up here.
    EXPECT_FALSE(Json::Read(R"({"tiles":[{"id":9},{"id":"bad"}],"next":null})", board, &error));
    EXPECT_EQ(before, Json::Write(board));
    // This text fails while being parsed, before any member is converted.
    EXPECT_FALSE(Json::Read(R"({"tiles":[)", board, &error));
    EXPECT_EQ(before, Json::Write(board));

    // The inner list holds one element that is itself a list of pairs, so it becomes an array with
    // one object. FromValue must give the same path and the same guarantee as reading text.
    boost::json::value value = {{"tiles", {{{"id", "bad"}}}}};
    EXPECT_FALSE(Json::FromValue(value, board, &error));
    EXPECT_EQ("tiles[0].id: expected a 32-bit integer, found text", error);
    EXPECT_EQ(before, Json::Write(board));

    // A later good read replaces everything, members absent from the text included.
    ASSERT_TRUE(Json::Read(R"({"tiles":[{"id":5}]})", board, &error));
    EXPECT_EQ(R"({"tiles":[{"id":5,"skin":null}],"named":{},"next":null})", Json::Write(board));
}
