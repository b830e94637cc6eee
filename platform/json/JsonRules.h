#pragma once
// How a described record travels as JSON: per-member names, aliases, write conditions and read rules.
//
// A record lists its fields once with Boost.Describe and, when any member differs from the defaults,
// its rules right after:
//
//   struct CurrencyState { int32_t SoftCurrency = 0; int32_t HardCurrency = 0; };
//   DV_RECORD(CurrencyState, SoftCurrency, HardCurrency)
//   DV_JSON_RULES(CurrencyState,
//       DV_MEMBER(SoftCurrency).Name("sc"),
//       DV_MEMBER(HardCurrency).Name("hc").Alias("hard"))
//
// Both macros go in the record's own namespace, after the record. Enumerations use DV_ENUM.
// Members without a rule use their field name and are always written.

#include <array>
#include <boost/describe.hpp>
#include <span>
#include <string_view>

namespace Engine::Json {

// When a member is written.
enum class WriteWhen {
    Always,        // absent values are written as null
    UnlessNull,    // an absent value leaves the member out
    WhileSwitchOn, // written only while the record's bool member named by Rule::switchMember is true
    Never,         // client-side member: read if present, never written
};

// How a member is read.
enum class ReadAs {
    Normal,     // null into a nullable member makes it absent, into plain text, a list, a map or a record
                // by value makes it empty; null into a number, a bool or an enumeration is a mismatch
    NullKeeps,  // a JSON null leaves the member as it was
    Never,      // client-side member: never read, never written
};

struct Rule {
    std::string_view member;        // the C++ field name
    std::string_view name;          // JSON name; empty means the field name (any text, blanks included)
    std::string_view alias;         // a second name accepted when reading
    WriteWhen write = WriteWhen::Always;
    std::string_view switchMember;  // for WhileSwitchOn
    ReadAs read = ReadAs::Normal;

    constexpr Rule Name(std::string_view n) const { Rule r = *this; r.name = n; return r; }
    constexpr Rule Alias(std::string_view a) const { Rule r = *this; r.alias = a; return r; }
    constexpr Rule OmitWhenNull() const { Rule r = *this; r.write = WriteWhen::UnlessNull; return r; }
    constexpr Rule WriteWhile(std::string_view boolMember) const {
        Rule r = *this; r.write = WriteWhen::WhileSwitchOn; r.switchMember = boolMember; return r;
    }
    constexpr Rule NeverWrite() const { Rule r = *this; r.write = WriteWhen::Never; return r; }
    constexpr Rule NullKeepsValue() const { Rule r = *this; r.read = ReadAs::NullKeeps; return r; }
    // Client-side only: neither read nor written.
    constexpr Rule ClientOnly() const { Rule r = *this; r.write = WriteWhen::Never; r.read = ReadAs::Never; return r; }
};

// Names one record type exactly (no conversion to a base), so that a record's rules are found by
// argument-dependent lookup in the record's own namespace and never taken from a base record.
template <class T>
struct RulesFor {};

// Fallback for records without rules; found by ordinary lookup, beaten by the ADL overload of DV_JSON_RULES.
template <class T>
std::span<const Rule> DvJsonRules(const T*) { return {}; }

}  // namespace Engine::Json

// Lists a record's fields (in declaration order) for reflection.
#define DV_RECORD(Type, ...) BOOST_DESCRIBE_STRUCT(Type, (), (__VA_ARGS__))
// A derived record: DV_RECORD_DERIVED(Type, (Base), own fields...).
#define DV_RECORD_DERIVED(Type, Bases, ...) BOOST_DESCRIBE_STRUCT(Type, Bases, (__VA_ARGS__))
// Lists an enumeration's values in order (name-to-value and value-to-name come from this).
#define DV_ENUM(Type, ...) BOOST_DESCRIBE_ENUM(Type, __VA_ARGS__)

#define DV_MEMBER(field) ::Engine::Json::Rule{#field}
// The rules are a constant table, so the codec checks them when it compiles (a rule naming a field the
// record does not describe, a switch that is not a bool member, two members with one JSON name).
#define DV_JSON_RULES(Type, ...)                                                                   \
    [[maybe_unused]] constexpr auto DvJsonRuleTable(::Engine::Json::RulesFor<Type>) {              \
        return std::to_array<::Engine::Json::Rule>({__VA_ARGS__});                                 \
    }                                                                                              \
    [[maybe_unused]] inline std::span<const ::Engine::Json::Rule> DvJsonRules(const Type*) {       \
        static constexpr auto rules = DvJsonRuleTable(::Engine::Json::RulesFor<Type>{});           \
        return rules;                                                                              \
    }
