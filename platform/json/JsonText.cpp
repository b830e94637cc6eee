/*
 * Turns JSON text into Boost.JSON values and back, and converts such values into range-checked
 * numbers, booleans and text. Reading goes from ParseText to a value, then through the Read
 * functions, which return false after leaving a message in the ReadContext they are given. That
 * context keeps the first failure and a path whose segments must be added innermost first. Writing
 * goes through TextWriter, which appends to one string and tracks depth, separators and keys as it
 * goes. Both directions treat floating-point numbers alike: the writer picks short text that reads
 * back equal, and the parser rounds that text correctly.
 */
#include "platform/json/JsonText.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace Engine::Json {

// ---------------------------------------------------------------------------------------------------------
// Failure context

bool ReadContext::Fail(std::string message) {
    // The first failure wins: a later one, often a mere consequence of it, leaves the message
    // unchanged.
    if (!m_Failed) {
        m_Failed = true;
        m_Message = std::move(message);
    }
    // The result is false in both cases, so a reader can report and stop in one step with "return
    // context.Fail(...)".
    return false;
}

// Gives messages such as "expected a boolean, found text"; both halves carry their own article, so
// expected has to be passed as "a boolean", not "boolean".
bool ReadContext::Mismatch(std::string_view expected, const boost::json::value& found) {
    std::string message = "expected ";
    message.append(expected);
    message.append(", found ");
    message.append(Detail::KindName(found));
    return Fail(std::move(message));
}

// The leading dot joins the segment to whatever encloses it; Message drops it when the member
// turns out to be outermost.
void ReadContext::AddMember(std::string_view name) {
    std::string segment = ".";
    segment.append(name);
    m_Path.push_back(std::move(segment));
}

void ReadContext::AddIndex(std::size_t index) {
    m_Path.push_back("[" + std::to_string(index) + "]");
}

// Keys are quoted inside brackets, so that a key containing dots or blanks can't be mistaken for
// several members. The key is copied as it is, without escaping.
void ReadContext::AddKey(std::string_view key) {
    std::string segment = "[\"";
    segment.append(key);
    segment.append("\"]");
    m_Path.push_back(std::move(segment));
}

// Segments are stored innermost first, the order in which a failing read returns through its
// callers, so they are joined backwards. Adding ".price", "[2]" and ".items" gives
// "items[2].price: " and then the message.
std::string ReadContext::Message() const {
    std::string path;
    for (auto it = m_Path.rbegin(); it != m_Path.rend(); ++it) path += *it;
    if (!path.empty() && path.front() == '.') path.erase(0, 1);
    if (path.empty()) return "at the top level: " + m_Message;
    return path + ": " + m_Message;
}

// ---------------------------------------------------------------------------------------------------------
// Parsing

namespace {

// Builds a value like Boost.JSON's own parser, but reads every number with a fraction or an exponent again
// from its text with correct rounding, so that a written double or float always reads back equal.
struct PreciseHandler {
    // basic_parser takes its size limits from these four names in the handler. They equal what the
    // Boost.JSON containers can hold, so an oversized element is refused while parsing.
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    // Holds finished values until their container closes. For {"a":[1,2]} it receives the key a,
    // then 1 and 2, folds those two into an array, and at the end folds one key and value into an
    // object.
    boost::json::value_stack st;
    std::string numberText;  // a number split across input pieces

    PreciseHandler(boost::json::storage_ptr sp, unsigned char* buffer, std::size_t size) : st(std::move(sp), buffer, size) {}

    // The callbacks all return true, which tells the parser to go on; one that returned false
    // would also have to set the error code.
    bool on_document_begin(boost::json::error_code&) { return true; }
    bool on_document_end(boost::json::error_code&) { return true; }
    bool on_object_begin(boost::json::error_code&) { return true; }
    // n counts the members just read, and push_object takes that many keys and values off the
    // stack. This is why on_object_begin has nothing to record.
    bool on_object_end(std::size_t n, boost::json::error_code&) { st.push_object(n); return true; }
    bool on_array_begin(boost::json::error_code&) { return true; }
    bool on_array_end(std::size_t n, boost::json::error_code&) { st.push_array(n); return true; }
    // Pieces gathered by push_chars belong to the key or string that is completed next by push_key
    // or push_string, so nothing else may be pushed in between.
    bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code&) { st.push_chars(s); return true; }
    bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code&) { st.push_key(s); return true; }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code&) { st.push_chars(s); return true; }
    bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code&) { st.push_string(s); return true; }
    bool on_number_part(boost::json::string_view s, boost::json::error_code&) {
        numberText.append(s.data(), s.size());
        return true;
    }
    // Integers arrive exact and need no second reading, but collected pieces must still be
    // dropped, or they would be put in front of the next double's text.
    bool on_int64(int64_t i, boost::json::string_view, boost::json::error_code&) {
        numberText.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(uint64_t u, boost::json::string_view, boost::json::error_code&) {
        numberText.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::json::error_code&) {
        std::string_view text(s.data(), s.size());
        // With earlier pieces present, s is only the tail of the number: "12." followed by "5" has
        // to be joined to "12.5" before it is read again.
        if (!numberText.empty()) {
            numberText.append(text);
            text = numberText;
        }
        double precise = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), precise);
        // The new reading replaces the parser's value only if from_chars accepted the whole text.
        // When it reports an error, such as a result out of range, the parser's own d stays.
        if (result.ec == std::errc() && result.ptr == text.data() + text.size()) d = precise;
        numberText.clear();
        st.push_double(d);
        return true;
    }
    bool on_bool(bool b, boost::json::error_code&) { st.push_bool(b); return true; }
    bool on_null(boost::json::error_code&) { st.push_null(); return true; }
    // The handler interface asks for the comment callbacks, yet Options leaves comments at their
    // default, switched off, so a comment in the text is a parse error.
    bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }
};

// Nesting beyond 64 levels is a parse error. This also bounds the recursion of TextWriter::Value
// for values that came from ParseText.
boost::json::parse_options Options() {
    boost::json::parse_options options;
    options.max_depth = 64;
    return options;
}

}  // namespace

// Reads exactly one JSON document. out is assigned only on success and keeps its former value
// otherwise; error may be null when the caller needs no message.
bool ParseText(std::string_view text, boost::json::value& out, std::string* error) {
    // The parser's own stack grows on the heap; the values are built with out's storage.
    unsigned char buffer[4096];
    boost::json::basic_parser<PreciseHandler> parser(Options(), boost::json::storage_ptr(), buffer, sizeof buffer);
    // Must come before write_some: it makes the stack build values with out's storage, so that the
    // result can be moved into out instead of being copied between storages.
    parser.handler().st.reset(out.storage());
    boost::json::error_code ec;
    std::size_t used = 0;
    try {
        // The first argument says that no more text follows, so a document that breaks off, such
        // as "[1,", is an error and not a pause.
        used = parser.write_some(false, text.data(), text.size(), ec);
        // The parser stops after one complete document, so whatever is left over, like the second
        // number in "1 2", has to be turned into an error here.
        if (!ec && used < text.size()) ec = boost::json::error::extra_data;
        if (!ec) {
            out = parser.handler().st.release();
            return true;
        }
    } catch (const std::exception& e) {
        // Only allocation failures and size limits reach here.
        if (error) *error = std::string("unreadable JSON: ") + e.what();
        return false;
    }
    if (error) {
        // Text made only of blanks gets a message of its own, since an offset and a parser error
        // would tell the reader less.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            *error = "unreadable JSON: the text is empty";
        else
            *error = "unreadable JSON at offset " + std::to_string(used) + ": " + ec.message();
    }
    return false;
}

std::string Serialize(const boost::json::value& value) {
    std::string out;
    Detail::TextWriter writer(out, false);
    writer.Value(value);
    return out;
}

std::string SerializePretty(const boost::json::value& value) {
    std::string out;
    Detail::TextWriter writer(out, true);
    writer.Value(value);
    return out;
}

namespace Detail {

// ---------------------------------------------------------------------------------------------------------
// Writing

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when the bytes are not one.
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    // Reads p[0] at once, so p must be before end. An ASCII byte also yields 0, which is why
    // AppendQuoted deals with those first.
    unsigned char c = p[0];
    std::size_t left = static_cast<std::size_t>(end - p);
    auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms. The
    // length test comes before the access to p[1], so nothing past end is read.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(p[1]) || !cont(p[2])) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
        if (c == 0xED && p[1] > 0x9F) return 0;   // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3])) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;   // overlong
        if (c == 0xF4 && p[1] > 0x8F) return 0;   // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// Shortest text of a double, with ".0" when it would otherwise read as an integer.
void AppendDouble(std::string& out, double v) {
    // The shortest form of a double takes at most 24 characters, so to_chars can't run out of
    // room. v must be finite: "inf" contains neither mark looked for below and would become
    // "inf.0". TextWriter::Double sorts such values out first.
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out.append(text);
    // 3.0 comes out of to_chars as "3" and is written "3.0", so it parses as a double again and
    // not as an integer. Text such as "1e+30" is already unmistakable and stays.
    if (text.find_first_of(".e") == std::string_view::npos) out.append(".0", 2);
}

}  // namespace

void TextWriter::NewLine() {
    m_Out.push_back('\n');
    m_Out.append(static_cast<std::size_t>(m_Depth) * 2, ' ');
}

// Writes the separator, the line break and the indentation for the whole member. m_AfterKey then
// records that the value to come belongs on this line, right after the colon.
void TextWriter::Key(std::string_view name) {
    if (m_HasElements) m_Out.push_back(',');
    if (m_Pretty) NewLine();
    m_HasElements = true;
    AppendQuoted(name);
    m_Out.push_back(':');
    if (m_Pretty) m_Out.push_back(' ');
    m_AfterKey = true;
}

void TextWriter::AppendQuoted(std::string_view text) {
    m_Out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // run marks the first byte not yet copied, so plain stretches are appended in one go. For a"b
    // the quote makes flush copy a, the escape is added, run moves to b, and the last flush copies
    // b.
    const auto* run = p;
    auto flush = [&](const unsigned char* upTo) {
        m_Out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(upTo - run));
    };
    while (p < end) {
        unsigned char c = *p;
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++p;
            continue;
        }
        if (c >= 0x80) {
            std::size_t n = Utf8Length(p, end);
            if (n != 0) {
                p += n;
                continue;
            }
            // Bytes that are not UTF-8 become U+FFFD so that the text stays readable JSON.
            flush(p);
            m_Out.append("\xEF\xBF\xBD", 3);
            // Moves on by a single byte, so each bad byte gets its own replacement: a three-byte
            // sequence cut off after two bytes yields two of them.
            run = ++p;
            continue;
        }
        flush(p);
        switch (c) {
            case '"': m_Out.append("\\\"", 2); break;
            case '\\': m_Out.append("\\\\", 2); break;
            case '\b': m_Out.append("\\b", 2); break;
            case '\f': m_Out.append("\\f", 2); break;
            case '\n': m_Out.append("\\n", 2); break;
            case '\r': m_Out.append("\\r", 2); break;
            case '\t': m_Out.append("\\t", 2); break;
            default: {
                char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                m_Out.append(escaped, 6);
            }
        }
        run = ++p;
    }
    flush(p);
    m_Out.push_back('"');
}

void TextWriter::Int(int64_t v) {
    BeforeValue();
    // The longest values, the smallest int64_t with its sign and the largest uint64_t, both take
    // 20 characters, so 24 are enough here and in UInt.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    m_Out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void TextWriter::UInt(uint64_t v) {
    BeforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    m_Out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void TextWriter::Double(double v) {
    // JSON has no number for NaN or the infinities, so they travel as text. ReadFloating accepts
    // exactly these three spellings; change them in both places together.
    if (std::isnan(v)) return String("NaN");
    if (std::isinf(v)) return String(v > 0 ? "Infinity" : "-Infinity");
    BeforeValue();
    AppendDouble(m_Out, v);
}

// Going through FloatToWire keeps the text short: 0.1f is written as 0.1, while plain widening to
// double would give 0.10000000149011612.
void TextWriter::Float(float v) {
    if (!std::isfinite(v)) return Double(v);
    Double(FloatToWire(v));
}

// Walks the value recursively, depth first, so stack use grows with nesting. Each member needs Key
// before Value, because Key puts down the comma and the colon.
void TextWriter::Value(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: Null(); break;
        case boost::json::kind::bool_: Bool(value.get_bool()); break;
        case boost::json::kind::int64: Int(value.get_int64()); break;
        case boost::json::kind::uint64: UInt(value.get_uint64()); break;
        case boost::json::kind::double_: Double(value.get_double()); break;
        case boost::json::kind::string: {
            const auto& s = value.get_string();
            String(std::string_view(s.data(), s.size()));
            break;
        }
        case boost::json::kind::array:
            BeginArray();
            for (const auto& element : value.get_array()) Value(element);
            EndArray();
            break;
        case boost::json::kind::object:
            BeginObject();
            for (const auto& member : value.get_object()) {
                Key(std::string_view(member.key().data(), member.key().size()));
                Value(member.value());
            }
            EndObject();
            break;
    }
}

// Finds the double whose shortest text equals that of the float, by printing v as a float and
// reading that text as a double. Narrowing the result to float gives v back; NaN and the
// infinities pass through.
double FloatToWire(float v) {
    if (!std::isfinite(v)) return v;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    double wire = 0;
    std::from_chars(buffer, result.ptr, wire);
    // The shortest float text can, for rare values, round to a double that rounds back to a neighbouring
    // float; the float's exact value is then used (its text is longer but reads back exactly).
    if (static_cast<float>(wire) != v) wire = static_cast<double>(v);
    return wire;
}

// ---------------------------------------------------------------------------------------------------------
// Reading

std::string_view KindName(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: return "null";
        case boost::json::kind::bool_: return "a boolean";
        case boost::json::kind::int64:
        case boost::json::kind::uint64: return "an integer";
        case boost::json::kind::double_: return "a number with a fraction";
        case boost::json::kind::string: return "text";
        case boost::json::kind::array: return "an array";
        case boost::json::kind::object: return "an object";
    }
    return "an unknown value";
}

namespace {

std::string IntegerName(int bits, bool isSigned) {
    return std::string(isSigned ? "a " : "an unsigned ") + std::to_string(bits) + "-bit integer";
}

// Unlike AppendDouble this adds no ".0", so 3.0 gives "3". It serves the failure messages and
// ReadText.
std::string NumberText(double d) {
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

bool OutOfRange(std::string number, std::string typeName, ReadContext& context) {
    return context.Fail(number + " is out of range for " + typeName);
}

}  // namespace

// Accepts whichever number kind the value holds, as long as it is whole and within min and max.
// bits only words the message and does not limit anything; out is untouched on failure.
bool ReadSigned(const boost::json::value& v, int64_t min, int64_t max, int bits, int64_t& out, ReadContext& context) {
    switch (v.kind()) {
        case boost::json::kind::int64: {
            int64_t i = v.get_int64();
            if (i < min || i > max) return OutOfRange(std::to_string(i), IntegerName(bits, true), context);
            out = i;
            return true;
        }
        case boost::json::kind::uint64: {
            uint64_t u = v.get_uint64();
            // Only max is compared, which is enough as long as min is not positive, since an
            // unsigned value can't lie below it. max must not be negative, or the cast would turn
            // it into a huge limit.
            if (u > static_cast<uint64_t>(max)) return OutOfRange(std::to_string(u), IntegerName(bits, true), context);
            out = static_cast<int64_t>(u);
            return true;
        }
        case boost::json::kind::double_: {
            double d = v.get_double();
            // Whole numbers written as 5.0 or 1e2 are accepted as 5 and 100, while 5.5 fails here.
            // The test for finite values also keeps infinity out, which trunc leaves unchanged.
            if (!std::isfinite(d) || std::trunc(d) != d)
                return context.Fail("the number " + NumberText(d) + " is not an integer, expected " + IntegerName(bits, true));
            // Doubles from 2^63 up do not fit any signed 64-bit value.
            if (d < static_cast<double>(min) || d >= 9223372036854775808.0 || d > static_cast<double>(max))
                return OutOfRange(NumberText(d), IntegerName(bits, true), context);
            // The cast is defined only because the range was checked first. Comparing with max
            // alone would not do for 64 bits: the largest int64_t becomes 2^63 as a double, so
            // 2^63 itself would pass.
            out = static_cast<int64_t>(d);
            return true;
        }
        default: return context.Mismatch(IntegerName(bits, true), v);
    }
}

bool ReadUnsigned(const boost::json::value& v, uint64_t max, int bits, uint64_t& out, ReadContext& context) {
    switch (v.kind()) {
        case boost::json::kind::int64: {
            int64_t i = v.get_int64();
            // The sign is tested before the cast, since -1 would turn into the largest uint64_t
            // and pass when max is that value.
            if (i < 0 || static_cast<uint64_t>(i) > max) return OutOfRange(std::to_string(i), IntegerName(bits, false), context);
            out = static_cast<uint64_t>(i);
            return true;
        }
        case boost::json::kind::uint64: {
            uint64_t u = v.get_uint64();
            if (u > max) return OutOfRange(std::to_string(u), IntegerName(bits, false), context);
            out = u;
            return true;
        }
        case boost::json::kind::double_: {
            double d = v.get_double();
            if (!std::isfinite(d) || std::trunc(d) != d)
                return context.Fail("the number " + NumberText(d) + " is not an integer, expected " + IntegerName(bits, false));
            // As in ReadSigned, the literal, here 2^64, is needed because the largest uint64_t
            // rounds up to it as a double. Negative zero is not below 0 and is read as 0.
            if (d < 0 || d >= 18446744073709551616.0 || d > static_cast<double>(max))
                return OutOfRange(NumberText(d), IntegerName(bits, false), context);
            out = static_cast<uint64_t>(d);
            return true;
        }
        default: return context.Mismatch(IntegerName(bits, false), v);
    }
}

// The result stays a double even when single is set: that flag checks the range but does not
// round. Integers are accepted too, though beyond 2^53 they may be rounded to the nearest double.
bool ReadFloating(const boost::json::value& v, bool single, double& out, ReadContext& context) {
    const char* typeName = single ? "a 32-bit float" : "a 64-bit float";
    double d = 0;
    switch (v.kind()) {
        case boost::json::kind::int64: d = static_cast<double>(v.get_int64()); break;
        case boost::json::kind::uint64: d = static_cast<double>(v.get_uint64()); break;
        case boost::json::kind::double_: d = v.get_double(); break;
        case boost::json::kind::string: {
            // The texts the writer uses for values that JSON numbers cannot hold.
            const auto& s = v.get_string();
            if (s == "NaN") d = std::numeric_limits<double>::quiet_NaN();
            else if (s == "Infinity") d = std::numeric_limits<double>::infinity();
            else if (s == "-Infinity") d = -std::numeric_limits<double>::infinity();
            else return context.Mismatch(typeName, v);
            // Returns before the range check, so the infinities are valid for a 32-bit float as
            // well.
            out = d;
            return true;
        }
        default: return context.Mismatch(typeName, v);
    }
    // Below half a step above the largest float (0x1.fffffep127), a number still rounds to it.
    constexpr double floatLimit = 0x1.ffffffp127;
    // The limit itself is refused: it lies exactly halfway and would round to infinity under
    // ties-to-even. Only finite values are tested, so an infinity already held as a double passes.
    if (single && std::isfinite(d) && std::fabs(d) >= floatLimit) return OutOfRange(NumberText(d), typeName, context);
    out = d;
    return true;
}

// Strict on purpose of type: 0, 1 and "true" are mismatches, and null is one too.
bool ReadBool(const boost::json::value& v, bool& out, ReadContext& context) {
    if (!v.is_bool()) return context.Mismatch("a boolean", v);
    out = v.get_bool();
    return true;
}

bool ReadText(const boost::json::value& v, std::string& out, ReadContext& context) {
    if (v.is_string()) {
        const auto& s = v.get_string();
        out.assign(s.data(), s.size());
        return true;
    }
    switch (v.kind()) {
        case boost::json::kind::null: out.clear(); return true;  // a text that cannot be absent reads null as empty
        // Numbers and booleans convert to text without loss: their JSON spelling.
        case boost::json::kind::bool_: out = v.get_bool() ? "true" : "false"; return true;
        case boost::json::kind::int64: out = std::to_string(v.get_int64()); return true;
        case boost::json::kind::uint64: out = std::to_string(v.get_uint64()); return true;
        case boost::json::kind::double_: out = NumberText(v.get_double()); return true;
        default: return context.Mismatch("text", v);
    }
}

// The whole text must be one decimal integer: "12a" fails because from_chars stops early, and "
// 12" or "+12" because it accepts neither blanks nor a plus. No message is recorded, so the caller
// has to report a false result; out is then unchanged.
bool ParseSignedText(std::string_view text, int64_t min, int64_t max, int64_t& out) {
    int64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (value < min || value > max) return false;
    out = value;
    return true;
}

// Works like ParseSignedText, but a minus sign is refused outright, so "-1" fails instead of
// wrapping round to a large number.
bool ParseUnsignedText(std::string_view text, uint64_t max, uint64_t& out) {
    uint64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (value > max) return false;
    out = value;
    return true;
}

// Folds only A to Z, by adding 32, and does not depend on the locale. Other bytes, including those
// of non-ASCII UTF-8 letters, have to match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Returns the index of the member a JSON key stands for, or -1. Exact matches are sought across
// the whole list before case is ignored: with members "ID" and "id", the key "id" finds the
// second, where a single pass would stop at the first.
int FindMemberSlow(std::span<const MemberInfo> members, std::string_view key) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberInfo& m = members[i];
        if (m.read == ReadAs::Never) continue;
        // An empty alias means there is none; without that test, an empty key would match every
        // member lacking an alias.
        if (m.name == key || (!m.alias.empty() && m.alias == key)) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberInfo& m = members[i];
        // Members never read are skipped in both passes, so their names in the JSON count as
        // unknown keys.
        if (m.read == ReadAs::Never) continue;
        if (EqualsIgnoreCase(m.name, key) || (!m.alias.empty() && EqualsIgnoreCase(m.alias, key)))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Detail
}  // namespace Engine::Json
