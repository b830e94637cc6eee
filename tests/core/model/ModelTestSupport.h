#pragma once
// Helpers for the model tests: read-and-write echoes, fixtures, and JSON comparison.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace ModelTest {

// The compact text a record read from `text` writes, or "unreadable: " and the read's failure.
template <class T>
std::string Echo(std::string_view text) {
    T record{};
    std::string error;
    if (!Engine::Json::Read(text, record, &error)) return "unreadable: " + error;
    return Engine::Json::Write(record);
}

struct EchoCase {
    std::string_view in;
    std::string_view out;
};

template <class T>
void ExpectEchoes(std::initializer_list<EchoCase> cases) {
    for (const EchoCase& c : cases) EXPECT_EQ(c.out, Echo<T>(c.in)) << "read from " << c.in;
}

// True when the text cannot be read as T (the whole text fails).
template <class T>
bool Unreadable(std::string_view text) {
    T record{};
    return !Engine::Json::Read(text, record);
}

// A record read from text; fails the test when the text is unreadable.
template <class T>
T ReadOrFail(std::string_view text) {
    T record{};
    std::string error;
    EXPECT_TRUE(Engine::Json::Read(text, record, &error)) << error << "\n" << text;
    return record;
}

inline std::string FixturePath(std::string_view name) { return std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + std::string(name); }

inline std::string LoadFixture(std::string_view name) {
    std::ifstream file(FixturePath(name), std::ios::binary);
    EXPECT_TRUE(file.good()) << "missing fixture " << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parsed JSON for structural comparison.
inline boost::json::value Parse(std::string_view text) { return boost::json::parse(text); }

}  // namespace ModelTest

namespace ModelTest {

// How a copy operation treats one member.
enum class Copy {
    Copied,  // the target's value equals the source's
    Kept,    // the target keeps the value it had
    Shared,  // the target holds the very object of the source
    Fresh,   // the target holds a new object equal to the source's
};

template <class T>
struct CopyRow {
    const char* member;
    Copy rule;
    std::function<std::string(const T&)> value;          // comparable text of the member
    std::function<const void*(const T&)> identity = {};  // the object behind a shared member (Shared, Fresh)
};

// Clones `source` into `target` and checks each row's rule. Source and target must differ in every member.
template <class T>
void ExpectCopyRules(const T& source, T target, std::initializer_list<CopyRow<T>> rows) {
    const T before = target;
    target.Clone(&source);
    for (const CopyRow<T>& row : rows) {
        SCOPED_TRACE(row.member);
        ASSERT_NE(row.value(source), row.value(before)) << "the fixture must differ in " << row.member;
        switch (row.rule) {
            case Copy::Copied: EXPECT_EQ(row.value(source), row.value(target)); break;
            case Copy::Kept: EXPECT_EQ(row.value(before), row.value(target)); break;
            case Copy::Shared:
                EXPECT_EQ(row.identity(source), row.identity(target));
                EXPECT_NE(nullptr, row.identity(target));
                break;
            case Copy::Fresh:
                EXPECT_EQ(row.value(source), row.value(target));
                EXPECT_NE(row.identity(source), row.identity(target));
                EXPECT_NE(nullptr, row.identity(target));
                break;
        }
    }
}

}  // namespace ModelTest

// A member's comparable text and its object's address, for copy rows.
#define DV_VALUE(member) [](const auto& r) { return Engine::Json::Write(r.member); }
#define DV_IDENTITY(expr) [](const auto& r) -> const void* { return (expr).get(); }
