#pragma once
// Reading and writing the play-mode records as plain JSON, keyed by their wire names, and the
// server's date texts. Every reader is forgiving: a missing or mistyped member gives the fall-back.

#include <boost/json.hpp>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace DevServer {

namespace json = boost::json;

using SystemTime = std::chrono::system_clock::time_point;

// A whole number from a JSON number (a fraction is cut toward zero) or a number written as text.
std::optional<int64_t> ToInt(const json::value& value);
int64_t IntAt(const json::object& object, std::string_view key, int64_t fallback = 0);
// A floating-point number from any JSON number.
double DoubleAt(const json::object& object, std::string_view key, double fallback = 0.0);
// Text members; a missing or non-text member gives "".
std::string TextAt(const json::object& object, std::string_view key);

const json::object* FindObject(const json::object& object, std::string_view key);
const json::array* FindArray(const json::object& object, std::string_view key);
// Sets a member. An existing member is assigned in place, so references into the object stay valid
// (the object's operator[] may move every member even when the key exists).
json::value& Set(json::object& object, std::string_view key, json::value value);
// The member as an object or array, made one (empty) when it is missing or of another kind.
json::object& ObjectAt(json::object& object, std::string_view key);
json::array& ArrayAt(json::object& object, std::string_view key);

// An enumeration member sent as its number or as its name (names compared without regard to case).
int EnumAt(const json::object& object, std::string_view key, std::initializer_list<std::string_view> names,
           int fallback);

// Entry `index` of an integer table member, or the fall-back when the table or entry is missing.
int64_t TableAt(const json::object& object, std::string_view key, int64_t index, int64_t fallback);
int64_t TableSize(const json::object& object, std::string_view key);

// Adds to an int32 member without leaving the int32 range.
void AddClamped(json::object& object, std::string_view key, int64_t amount);

// The round-trip date form "yyyy-MM-ddTHH:mm:ss.fffffffZ" of an instant.
std::string FormatDate(SystemTime instant);
// Reads "yyyy-MM-dd", then optionally "T" and "HH:mm[:ss[.fraction]]", then optionally "Z" or an
// offset "+hh:mm" / "-hh:mm"; a text without a zone is taken as UTC.
std::optional<SystemTime> ParseDate(std::string_view text);

}  // namespace DevServer
