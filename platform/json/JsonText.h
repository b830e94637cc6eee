#pragma once
// The non-generic half of the JSON codec: parsing text into a value, writing text, number and text
// conversions with their checks, and the failure context that builds the path of a failed read.

#include "platform/json/JsonRules.h"

#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Json {

// Collects why a value could not be read and where: the innermost failure sets the message, and each
// enclosing level adds its member name or index while the failure travels back up.
class ReadContext {
public:
    // Records the reason of the failure; returns false so that a reader can `return context.Fail(...)`.
    bool Fail(std::string message);
    // "expected <expected>, found <what the value is>".
    bool Mismatch(std::string_view expected, const boost::json::value& found);

    // Called by enclosing readers while a failure travels back up, innermost first.
    void AddMember(std::string_view name);
    void AddIndex(std::size_t index);
    void AddKey(std::string_view key);

    bool Failed() const { return m_Failed; }
    // "board.tiles[3].id: expected a 32-bit integer, found text".
    std::string Message() const;

private:
    bool m_Failed = false;
    std::string m_Message;
    std::vector<std::string> m_Path;  // innermost first
};

// Parses standard JSON (UTF-8 checked, nesting at most 64 deep) into `out`, built with out's own storage.
// Numbers with a fraction or an exponent are read with correct rounding. On failure `out` is unchanged and
// *error tells the offset and the reason.
bool ParseText(std::string_view text, boost::json::value& out, std::string* error = nullptr);

// Writes a value compactly, or indented by two blanks per level.
std::string Serialize(const boost::json::value& value);
std::string SerializePretty(const boost::json::value& value);

namespace Detail {

// Appends JSON text to a string. Commas, and in the pretty form line breaks and indentation, are placed
// by the writer; callers only open, close, name and give values.
class TextWriter {
public:
    TextWriter(std::string& out, bool pretty) : m_Out(out), m_Pretty(pretty) {}

    void BeginObject() { BeforeValue(); m_Out.push_back('{'); Open(); }
    void EndObject() { Close(); m_Out.push_back('}'); }
    void BeginArray() { BeforeValue(); m_Out.push_back('['); Open(); }
    void EndArray() { Close(); m_Out.push_back(']'); }
    void Key(std::string_view name);

    void Null() { BeforeValue(); m_Out.append("null", 4); }
    void Bool(bool b) {
        BeforeValue();
        if (b) m_Out.append("true", 4); else m_Out.append("false", 5);
    }
    void Int(int64_t v);
    void UInt(uint64_t v);
    void Float(float v);
    void Double(double v);
    void String(std::string_view text) { BeforeValue(); AppendQuoted(text); }
    void Value(const boost::json::value& value);

private:
    void BeforeValue() {
        if (m_AfterKey) { m_AfterKey = false; return; }
        if (m_HasElements) m_Out.push_back(',');
        if (m_Pretty && m_Depth > 0) NewLine();
        m_HasElements = true;
    }
    void Open() { ++m_Depth; m_HasElements = false; }
    void Close() {
        --m_Depth;
        if (m_Pretty && m_HasElements) NewLine();
        m_HasElements = true;
    }
    void NewLine();
    void AppendQuoted(std::string_view text);

    std::string& m_Out;
    bool m_Pretty;
    int m_Depth = 0;
    bool m_HasElements = false;  // the innermost open container already holds an element
    bool m_AfterKey = false;
};

// The double that stands for a float on the wire: the one nearest to the float's shortest text, so that the
// text written for it is that shortest text and reads back as the same float.
double FloatToWire(float v);

// What a JSON value is, for failure messages ("a number", "text", "null", ...).
std::string_view KindName(const boost::json::value& value);

// Checked number and text readers; each fails with a message naming the expected type.
bool ReadSigned(const boost::json::value& v, int64_t min, int64_t max, int bits, int64_t& out, ReadContext& context);
bool ReadUnsigned(const boost::json::value& v, uint64_t max, int bits, uint64_t& out, ReadContext& context);
bool ReadFloating(const boost::json::value& v, bool single, double& out, ReadContext& context);
bool ReadBool(const boost::json::value& v, bool& out, ReadContext& context);
bool ReadText(const boost::json::value& v, std::string& out, ReadContext& context);

// A whole text that is an integer ("-12"), as the value of an enumeration.
bool ParseSignedText(std::string_view text, int64_t min, int64_t max, int64_t& out);
bool ParseUnsignedText(std::string_view text, uint64_t max, uint64_t& out);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// One member of a described record as the codec sees it (built once per record type).
struct MemberInfo {
    std::string_view field;  // C++ name
    std::string_view name;   // JSON name
    std::string_view alias;  // second JSON name accepted on reading
    WriteWhen write = WriteWhen::Always;
    ReadAs read = ReadAs::Normal;
    int switchIndex = -1;  // member holding the switch of WriteWhen::WhileSwitchOn
    bool (*readValue)(const boost::json::value&, void*, ReadContext&) = nullptr;
    void (*writeText)(const void*, TextWriter&) = nullptr;
    void (*toValue)(const void*, boost::json::value&) = nullptr;
    bool (*isAbsent)(const void*) = nullptr;
    bool (*isOn)(const void*) = nullptr;  // bool members only
};

inline bool ShouldWrite(const MemberInfo& member, const MemberInfo* all, const void* record) {
    switch (member.write) {
        case WriteWhen::Always: return true;
        case WriteWhen::UnlessNull: return !member.isAbsent(record);
        case WriteWhen::WhileSwitchOn: return all[member.switchIndex].isOn(record);
        case WriteWhen::Never: return false;
    }
    return false;
}

// Index of the member a JSON key fills: exact name or alias first, then without regard to case; -1 if none.
// `hint` is the member after the previous match, which is the usual next key.
int FindMemberSlow(std::span<const MemberInfo> members, std::string_view key);
inline int FindMember(std::span<const MemberInfo> members, std::string_view key, std::size_t hint) {
    if (hint < members.size() && members[hint].read != ReadAs::Never && members[hint].name == key)
        return static_cast<int>(hint);
    return FindMemberSlow(members, key);
}

}  // namespace Detail
}  // namespace Engine::Json
