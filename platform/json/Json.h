#pragma once
// The JSON codec of the protocol's records, driven by the records' Boost.Describe field lists and their
// DV_JSON_RULES (see JsonRules.h).
//
//   Engine::Json::Read(text, state, &error)   fills `state` from the text; false (state untouched) when the
//                                             text is unreadable or any value does not fit its member
//   Engine::Json::Write(state)                compact UTF-8 text, members in declaration order (bases first)
//   Engine::Json::WritePretty(state)          the same indented by two blanks, for logs and fixtures
//   FromValue / ToValue                       the same from and to a boost::json::value
//
// Writing: absent values (empty optional, null pointer) are written as null unless the member's rule omits
// them; enumerations as numbers; floats as the shortest text that reads back as the same float.
// Reading: a key fills the member of that JSON name (or alias), else the one whose name matches without
// regard to case; unknown keys are ignored; members missing from the text keep their defaults. Enumerations
// read a number, a value's name, or a number in text; a text member also takes a number or a boolean as its
// JSON spelling. Null, text or a fraction where a number is declared, or a number beyond the member's
// range, makes the whole text unreadable; the error names the path. Null into plain text, a list, a map or
// a record held by value empties it; null into an optional or a pointer makes it absent.
//
// Shapes: bool, every integer width, float, double, std::string, enumerations, described records (with
// bases), std::vector, std::map and std::unordered_map with text keys, std::optional, std::shared_ptr,
// std::unique_ptr, boost::json::value (kept raw), and any type with a Converter specialisation.

#include "platform/json/JsonRules.h"
#include "platform/json/JsonText.h"

#include <boost/describe.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11.hpp>

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine::Json {

// Customisation point for types with a shape of their own. A specialisation provides
//   static void Write(const T&, boost::json::value& out);
//   static bool Read(const boost::json::value& in, T& out, ReadContext& context);   // false after context.Fail
template <class T>
struct Converter {};

template <class T>
bool Read(std::string_view text, T& out, std::string* error = nullptr);
template <class T>
std::string Write(const T& value);
template <class T>
std::string WritePretty(const T& value);
template <class T>
bool FromValue(const boost::json::value& value, T& out, std::string* error = nullptr);
template <class T>
boost::json::value ToValue(const T& value);

// Reads one value with the codec's rules; for converters that hold codec-readable parts.
template <class T>
bool ReadValue(const boost::json::value& value, T& out, ReadContext& context);

// Value of a name exactly as declared, or of an integer in text; empty for anything else.
template <class E>
std::optional<E> EnumFromName(std::string_view name);
// Declared name of a value; empty for a value without a name.
template <class E>
std::string_view EnumToName(E value);

// What is wrong with a record's rules; the codec refuses to compile a record whose rules are not None.
enum class RuleProblem {
    None,
    UnknownMember,        // a rule names a field that the record does not describe
    RepeatedMember,       // two rules name one field
    SwitchNotBoolMember,  // WriteWhile names something that is not a described bool member
    RepeatedName,         // two members (or a name and an alias) read or write one JSON name
};
template <class T>
consteval RuleProblem CheckRules();

namespace Detail {

// The container shapes, shared with the content loader's reader: each names what it holds.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type { using Element = T; };

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type { using Target = T; };

template <class T>
struct IsPointer : std::false_type {};
template <class T>
struct IsPointer<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <class T>
struct IsPointer<std::unique_ptr<T>> : std::true_type { using Target = T; };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

template <class T>
struct IsTextMap : std::false_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type { using Element = V; };
template <class V, class H, class E, class A>
struct IsTextMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type { using Element = V; };

template <class T>
concept HasConverter = requires(const T& in, T& out, boost::json::value& json, const boost::json::value& cjson,
                                ReadContext& context) {
    Converter<T>::Write(in, json);
    { Converter<T>::Read(cjson, out, context) } -> std::convertible_to<bool>;
};

template <class T>
concept Record = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;

template <class T>
inline constexpr bool kUnsupported = false;

template <class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
template <class T>
using Bases = boost::describe::describe_bases<T, boost::describe::mod_public>;
template <class T, class D>
using MemberType = std::remove_cvref_t<decltype(std::declval<T&>().*D::pointer)>;

template <class T>
void WriteText(const T& value, TextWriter& writer);
template <class T>
void ToJson(const T& value, boost::json::value& out);

// ---------------------------------------------------------------------------------------------------------
// Rules, looked up and checked at compile time

template <class T>
constexpr auto OwnRules() {
    if constexpr (requires { DvJsonRuleTable(RulesFor<T>{}); })
        return DvJsonRuleTable(RulesFor<T>{});
    else
        return std::array<Rule, 0>{};
}

template <class T>
constexpr bool DescribesField(std::string_view field) {
    bool found = false;
    boost::mp11::mp_for_each<Members<T>>([&](auto d) {
        if (std::string_view(decltype(d)::name) == field) found = true;
    });
    return found;
}

template <class T>
constexpr bool IsBoolField(std::string_view field) {
    bool found = false;
    boost::mp11::mp_for_each<Members<T>>([&](auto d) {
        using D = decltype(d);
        if (std::string_view(D::name) == field) found = std::is_same_v<MemberType<T, D>, bool>;
    });
    return found;
}

// The rule of a field: the record's own, else that of the base that declares the field; else the defaults.
template <class T>
constexpr Rule EffectiveRule(std::string_view field) {
    for (const Rule& r : OwnRules<T>())
        if (r.member == field) return r;
    Rule result{field};
    bool done = false;
    boost::mp11::mp_for_each<Bases<T>>([&](auto b) {
        using Base = typename decltype(b)::type;
        if (!done && DescribesField<Base>(field)) {
            result = EffectiveRule<Base>(field);
            done = true;
        }
    });
    return result;
}

template <class T, class D>
bool ReadMemberOf(const boost::json::value& value, void* record, ReadContext& context) {
    return ReadValue(value, static_cast<T*>(record)->*D::pointer, context);
}
template <class T, class D>
void WriteMemberOf(const void* record, TextWriter& writer) {
    WriteText(static_cast<const T*>(record)->*D::pointer, writer);
}
template <class T, class D>
void MemberToValue(const void* record, boost::json::value& out) {
    ToJson(static_cast<const T*>(record)->*D::pointer, out);
}
template <class T, class D>
bool MemberIsAbsent(const void* record) {
    const auto& member = static_cast<const T*>(record)->*D::pointer;
    using M = MemberType<T, D>;
    if constexpr (IsOptional<M>::value || IsPointer<M>::value)
        return !member;
    else if constexpr (std::is_same_v<M, boost::json::value>)
        return member.is_null();
    else
        return false;
}
template <class T, class D>
bool MemberIsOn(const void* record) {
    return static_cast<const T*>(record)->*D::pointer;
}

template <class T>
consteval auto BuildMembers() {
    std::array<MemberInfo, boost::mp11::mp_size<Members<T>>::value> members{};
    std::size_t i = 0;
    boost::mp11::mp_for_each<Members<T>>([&](auto d) {
        using D = decltype(d);
        using M = MemberType<T, D>;
        constexpr Rule rule = EffectiveRule<T>(D::name);
        MemberInfo& m = members[i++];
        m.field = D::name;
        m.name = rule.name.empty() ? std::string_view(D::name) : rule.name;
        m.alias = rule.alias;
        m.write = rule.write;
        m.read = rule.read;
        // Client-only members may be of any type: the codec touches them only where their rule lets it.
        if constexpr (rule.read != ReadAs::Never) m.readValue = &ReadMemberOf<T, D>;
        if constexpr (rule.write != WriteWhen::Never) {
            m.writeText = &WriteMemberOf<T, D>;
            m.toValue = &MemberToValue<T, D>;
            m.isAbsent = &MemberIsAbsent<T, D>;
        }
        if constexpr (std::is_same_v<M, bool>) m.isOn = &MemberIsOn<T, D>;
    });
    for (MemberInfo& m : members) {
        if (m.write != WriteWhen::WhileSwitchOn) continue;
        const Rule rule = EffectiveRule<T>(m.field);
        for (std::size_t j = 0; j < members.size(); ++j)
            if (members[j].field == rule.switchMember) m.switchIndex = static_cast<int>(j);
    }
    return members;
}

}  // namespace Detail

template <class T>
consteval RuleProblem CheckRules() {
    using namespace Detail;
    RuleProblem problem = RuleProblem::None;
    boost::mp11::mp_for_each<Bases<T>>([&](auto b) {
        if (problem == RuleProblem::None) problem = CheckRules<typename decltype(b)::type>();
    });
    if (problem != RuleProblem::None) return problem;

    constexpr auto rules = OwnRules<T>();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (!DescribesField<T>(rules[i].member)) return RuleProblem::UnknownMember;
        for (std::size_t j = 0; j < i; ++j)
            if (rules[j].member == rules[i].member) return RuleProblem::RepeatedMember;
        if (rules[i].write == WriteWhen::WhileSwitchOn && !IsBoolField<T>(rules[i].switchMember))
            return RuleProblem::SwitchNotBoolMember;
    }

    // Every JSON name and alias in use, once.
    constexpr std::size_t count = boost::mp11::mp_size<Members<T>>::value;
    std::array<std::string_view, count * 2> names{};
    std::size_t used = 0;
    boost::mp11::mp_for_each<Members<T>>([&](auto d) {
        using D = decltype(d);
        const Rule rule = EffectiveRule<T>(D::name);
        if (rule.read == ReadAs::Never && rule.write == WriteWhen::Never) return;
        names[used++] = rule.name.empty() ? std::string_view(D::name) : rule.name;
        if (!rule.alias.empty()) names[used++] = rule.alias;
    });
    for (std::size_t i = 0; i < used; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (names[i] == names[j]) return RuleProblem::RepeatedName;
    return RuleProblem::None;
}

namespace Detail {

// A record's member table, built and checked once per type, at compile time.
template <class T>
struct RecordTable {
    static constexpr RuleProblem problem = CheckRules<T>();
    static_assert(problem != RuleProblem::UnknownMember,
                  "DV_JSON_RULES of this record names a field that its DV_RECORD does not list");
    static_assert(problem != RuleProblem::RepeatedMember, "DV_JSON_RULES of this record names one field twice");
    static_assert(problem != RuleProblem::SwitchNotBoolMember,
                  "WriteWhile of this record names a field that is not a listed bool member");
    static_assert(problem != RuleProblem::RepeatedName,
                  "two members of this record read or write the same JSON name (or alias)");
    static constexpr auto members = BuildMembers<T>();
};

// ---------------------------------------------------------------------------------------------------------
// Reading

template <class E>
bool ReadEnum(const boost::json::value& value, E& out, ReadContext& context) {
    using U = std::underlying_type_t<E>;
    if (value.is_string()) {
        std::string_view text(value.get_string().data(), value.get_string().size());
        if (auto exact = EnumFromName<E>(text)) {
            out = *exact;
            return true;
        }
        bool found = false;
        if constexpr (boost::describe::has_describe_enumerators<E>::value) {
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
                if (!found && EqualsIgnoreCase(d.name, text)) {
                    out = d.value;
                    found = true;
                }
            });
        }
        if (found) return true;
        std::string shown(text.substr(0, 64));
        return context.Fail("\"" + shown + "\" is neither a name nor a number of the enumeration");
    }
    if (!value.is_number()) return context.Mismatch("an enumeration value (a number or a name)", value);
    if constexpr (std::is_signed_v<U>) {
        int64_t n = 0;
        if (!ReadSigned(value, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), sizeof(U) * 8, n, context))
            return false;
        out = static_cast<E>(static_cast<U>(n));
    } else {
        uint64_t n = 0;
        if (!ReadUnsigned(value, std::numeric_limits<U>::max(), sizeof(U) * 8, n, context)) return false;
        out = static_cast<E>(static_cast<U>(n));
    }
    return true;
}

template <class T>
bool ReadList(const boost::json::value& value, T& out, ReadContext& context) {
    using E = typename T::value_type;
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_array()) return context.Mismatch("an array", value);
    const auto& array = value.get_array();
    out.clear();
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        bool ok;
        if constexpr (std::is_same_v<E, bool>) {
            bool b = false;
            ok = ReadBool(array[i], b, context);
            out.push_back(b);
        } else {
            ok = ReadValue(array[i], out.emplace_back(), context);
        }
        if (!ok) {
            context.AddIndex(i);
            return false;
        }
    }
    return true;
}

template <class T>
bool ReadMap(const boost::json::value& value, T& out, ReadContext& context) {
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_object()) return context.Mismatch("an object", value);
    out.clear();
    for (const auto& entry : value.get_object()) {
        std::string_view key(entry.key().data(), entry.key().size());
        auto& slot = out[std::string(key)];
        if (!ReadValue(entry.value(), slot, context)) {
            context.AddKey(key);
            return false;
        }
    }
    return true;
}

template <class T>
bool ReadRecord(const boost::json::value& value, T& out, ReadContext& context) {
    if (value.is_null()) {
        out = T{};
        return true;
    }
    if (!value.is_object()) return context.Mismatch("an object", value);
    const auto& members = RecordTable<T>::members;
    std::span<const MemberInfo> table(members);
    std::size_t hint = 0;
    for (const auto& entry : value.get_object()) {
        std::string_view key(entry.key().data(), entry.key().size());
        int index = FindMember(table, key, hint);
        if (index < 0) continue;
        const MemberInfo& member = table[static_cast<std::size_t>(index)];
        hint = static_cast<std::size_t>(index) + 1;
        if (member.read == ReadAs::NullKeeps && entry.value().is_null()) continue;
        if (!member.readValue(entry.value(), &out, context)) {
            context.AddMember(key);
            return false;
        }
    }
    return true;
}

}  // namespace Detail

template <class T>
bool ReadValue(const boost::json::value& value, T& out, ReadContext& context) {
    using namespace Detail;
    if constexpr (HasConverter<T>) {
        return Converter<T>::Read(value, out, context);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(value, out, context);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            int64_t n = 0;
            if (!ReadSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), sizeof(T) * 8, n, context))
                return false;
            out = static_cast<T>(n);
        } else {
            uint64_t n = 0;
            if (!ReadUnsigned(value, std::numeric_limits<T>::max(), sizeof(T) * 8, n, context)) return false;
            out = static_cast<T>(n);
        }
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (!ReadFloating(value, sizeof(T) == sizeof(float), d, context)) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        return ReadEnum(value, out, context);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadText(value, out, context);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        out = value;  // copied into out's own storage
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!ReadValue(value, inner, context)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsPointer<T>::value) {
        using E = typename T::element_type;
        if (value.is_null()) {
            out.reset();
            return true;
        }
        T fresh;
        if constexpr (std::is_same_v<T, std::shared_ptr<E>>) fresh = std::make_shared<E>(); else fresh = std::make_unique<E>();
        if (!ReadValue(value, *fresh, context)) return false;
        out = std::move(fresh);
        return true;
    } else if constexpr (IsVector<T>::value) {
        return ReadList(value, out, context);
    } else if constexpr (IsTextMap<T>::value) {
        return ReadMap(value, out, context);
    } else if constexpr (Record<T>) {
        return ReadRecord(value, out, context);
    } else {
        static_assert(kUnsupported<T>,
                      "this type cannot travel as JSON: list it with DV_RECORD or DV_ENUM, specialise "
                      "Engine::Json::Converter, or mark the member ClientOnly");
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writing

namespace Detail {

template <class T>
void WriteRecord(const T& record, TextWriter& writer) {
    const auto& members = RecordTable<T>::members;
    writer.BeginObject();
    for (const MemberInfo& member : members) {
        if (!ShouldWrite(member, members.data(), &record)) continue;
        writer.Key(member.name);
        member.writeText(&record, writer);
    }
    writer.EndObject();
}

template <class T>
void WriteText(const T& value, TextWriter& writer) {
    if constexpr (HasConverter<T>) {
        boost::json::value json;
        Converter<T>::Write(value, json);
        writer.Value(json);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) writer.Int(value); else writer.UInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.Double(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
        WriteText(static_cast<std::underlying_type_t<T>>(value), writer);
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        writer.Value(value);
    } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
        if (value) WriteText(*value, writer); else writer.Null();
    } else if constexpr (IsVector<T>::value) {
        writer.BeginArray();
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
            for (bool b : value) writer.Bool(b);
        } else {
            for (const auto& element : value) WriteText(element, writer);
        }
        writer.EndArray();
    } else if constexpr (IsTextMap<T>::value) {
        writer.BeginObject();
        for (const auto& [key, element] : value) {
            writer.Key(key);
            WriteText(element, writer);
        }
        writer.EndObject();
    } else if constexpr (Record<T>) {
        WriteRecord(value, writer);
    } else {
        static_assert(kUnsupported<T>,
                      "this type cannot travel as JSON: list it with DV_RECORD or DV_ENUM, specialise "
                      "Engine::Json::Converter, or mark the member ClientOnly");
    }
}

template <class T>
void ToJson(const T& value, boost::json::value& out) {
    if constexpr (HasConverter<T>) {
        Converter<T>::Write(value, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (std::is_integral_v<T>) {
        // The kinds a parse of the written text gives: int64 unless the value needs uint64.
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<int64_t>(value);
        } else {
            if (static_cast<uint64_t>(value) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                out = static_cast<uint64_t>(value);
            else
                out = static_cast<int64_t>(value);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = std::is_same_v<T, float> ? FloatToWire(static_cast<float>(value)) : static_cast<double>(value);
        if (d != d) out = "NaN";
        else if (d == std::numeric_limits<double>::infinity()) out = "Infinity";
        else if (d == -std::numeric_limits<double>::infinity()) out = "-Infinity";
        else out = d;
    } else if constexpr (std::is_enum_v<T>) {
        ToJson(static_cast<std::underlying_type_t<T>>(value), out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out.emplace_string().assign(value.data(), value.size());
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        out = value;
    } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
        if (value) ToJson(*value, out); else out = nullptr;
    } else if constexpr (IsVector<T>::value) {
        auto& array = out.emplace_array();
        array.reserve(value.size());
        for (const auto& element : value) {
            array.emplace_back(nullptr);
            if constexpr (std::is_same_v<typename T::value_type, bool>)
                array.back() = static_cast<bool>(element);
            else
                ToJson(element, array.back());
        }
    } else if constexpr (IsTextMap<T>::value) {
        auto& object = out.emplace_object();
        object.reserve(value.size());
        for (const auto& [key, element] : value) ToJson(element, object[key]);
    } else if constexpr (Record<T>) {
        const auto& members = RecordTable<T>::members;
        auto& object = out.emplace_object();
        object.reserve(members.size());
        for (const MemberInfo& member : members) {
            if (!ShouldWrite(member, members.data(), &value)) continue;
            member.toValue(&value, object[member.name]);
        }
    } else {
        static_assert(kUnsupported<T>,
                      "this type cannot travel as JSON: list it with DV_RECORD or DV_ENUM, specialise "
                      "Engine::Json::Converter, or mark the member ClientOnly");
    }
}

}  // namespace Detail

// ---------------------------------------------------------------------------------------------------------
// Entry points

template <class T>
bool FromValue(const boost::json::value& value, T& out, std::string* error) {
    T result{};
    ReadContext context;
    if (!ReadValue(value, result, context)) {
        if (error) *error = context.Message();
        return false;
    }
    out = std::move(result);
    return true;
}

template <class T>
bool Read(std::string_view text, T& out, std::string* error) {
    // The parsed tree lives only while it is mapped: one arena, released at once.
    unsigned char buffer[4096];
    boost::json::monotonic_resource arena(buffer, sizeof buffer);
    boost::json::storage_ptr storage(&arena);
    boost::json::value value(storage);
    if (!ParseText(text, value, error)) return false;
    return FromValue(value, out, error);
}

template <class T>
std::string Write(const T& value) {
    std::string out;
    Detail::TextWriter writer(out, false);
    Detail::WriteText(value, writer);
    return out;
}

template <class T>
std::string WritePretty(const T& value) {
    std::string out;
    Detail::TextWriter writer(out, true);
    Detail::WriteText(value, writer);
    return out;
}

template <class T>
boost::json::value ToValue(const T& value) {
    boost::json::value out;
    Detail::ToJson(value, out);
    return out;
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    static_assert(std::is_enum_v<E>, "EnumFromName takes an enumeration");
    using U = std::underlying_type_t<E>;
    std::optional<E> result;
    if constexpr (boost::describe::has_describe_enumerators<E>::value) {
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
            if (!result && name == d.name) result = d.value;
        });
    }
    if (result) return result;
    if constexpr (std::is_signed_v<U>) {
        int64_t n = 0;
        if (Detail::ParseSignedText(name, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), n))
            result = static_cast<E>(static_cast<U>(n));
    } else {
        uint64_t n = 0;
        if (Detail::ParseUnsignedText(name, std::numeric_limits<U>::max(), n)) result = static_cast<E>(static_cast<U>(n));
    }
    return result;
}

template <class E>
std::string_view EnumToName(E value) {
    static_assert(std::is_enum_v<E>, "EnumToName takes an enumeration");
    std::string_view name;
    if constexpr (boost::describe::has_describe_enumerators<E>::value) {
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
            if (name.empty() && d.value == value) name = d.name;
        });
    }
    return name;
}

}  // namespace Engine::Json
