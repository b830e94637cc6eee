/*
 * Turns JSON values into glm vectors and quaternions and back through one Converter specialisation
 * per type. The readers share ReadFloats: each presets a local float array, lets ReadFloats
 * overwrite the components that are present, and builds the result once that has succeeded. A
 * failed read therefore leaves the caller's value as it was. Colour texts and Euler angles branch
 * off before that shared path.
 */
#pragma once
// JSON shapes of the math types in authored content:
//   vectors: [x, y(, z(, w))] or {"x":..,"y":..}; colours (vec4) also {"r","g","b","a"} (a defaults to 1)
//   or an HTML colour text ("#546BFF", "red"); quaternions [x, y, z, w] or {"euler": [x, y, z]} degrees.
// Written as arrays.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Mathf.h"
#include "platform/json/Json.h"
#include "platform/render/Color.h"

namespace Engine::Json {
namespace Detail {

// The first `required` components must be present. Optional ones that are missing leave their
// element of `out` untouched, so callers preset it with defaults. A failure can come after some
// elements were written, hence the temporary array in each caller.
template <int N>
bool ReadFloats(const boost::json::value& in, float (&out)[N], int required, ReadContext& context,
                const char* const* names, const char* const* altNames) {
    // Boost.JSON keeps 1 as an int64, 1.5 as a double and integers above the int64 range as a
    // uint64, so all three kinds count as numbers.
    auto number = [](const boost::json::value& v, float& f) {
        if (v.is_double()) { f = static_cast<float>(v.get_double()); return true; }
        if (v.is_int64()) { f = static_cast<float>(v.get_int64()); return true; }
        if (v.is_uint64()) { f = static_cast<float>(v.get_uint64()); return true; }
        return false;
    };
    if (in.is_array()) {
        const auto& a = in.get_array();
        // With N = 3 and required = 2, both [1] and [1, 2, 3, 4] are refused. The upper bound also
        // keeps the loop below inside `out`.
        if (static_cast<int>(a.size()) < required || static_cast<int>(a.size()) > N) {
            return context.Fail("expected " + std::to_string(required) + " to " + std::to_string(N) + " numbers");
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!number(a[i], out[i])) {
                context.AddIndex(i);
                return context.Mismatch("a number", a[i]);
            }
        }
        return true;
    }
    if (in.is_object()) {
        const auto& o = in.get_object();
        // Members outside the name list are ignored, whereas surplus array elements are an error.
        for (int i = 0; i < N; ++i) {
            const boost::json::value* v = o.if_contains(names[i]);
            if (!v && altNames) v = o.if_contains(altNames[i]);
            if (!v) {
                if (i < required) return context.Fail(std::string("missing \"") + names[i] + "\"");
                continue;
            }
            if (!number(*v, out[i])) {
                context.AddMember(names[i]);
                return context.Mismatch("a number", *v);
            }
        }
        return true;
    }
    return context.Mismatch("an array of numbers", in);
}

inline const char* const kXyzw[] = {"x", "y", "z", "w"};
inline const char* const kRgba[] = {"r", "g", "b", "a"};

}  // namespace Detail

template <>
struct Converter<glm::vec2> {
    static void Write(const glm::vec2& v, boost::json::value& out) { out = boost::json::array{v.x, v.y}; }
    static bool Read(const boost::json::value& in, glm::vec2& out, ReadContext& context) {
        float f[2] = {0, 0};
        if (!Detail::ReadFloats<2>(in, f, 2, context, Detail::kXyzw, nullptr)) return false;
        out = glm::vec2(f[0], f[1]);
        return true;
    }
};

template <>
struct Converter<glm::vec3> {
    static void Write(const glm::vec3& v, boost::json::value& out) { out = boost::json::array{v.x, v.y, v.z}; }
    static bool Read(const boost::json::value& in, glm::vec3& out, ReadContext& context) {
        float f[3] = {0, 0, 0};
        // Two components are enough: [4, 5] gives (4, 5, 0).
        if (!Detail::ReadFloats<3>(in, f, 2, context, Detail::kXyzw, nullptr)) return false;
        out = glm::vec3(f[0], f[1], f[2]);
        return true;
    }
};

template <>
struct Converter<glm::vec4> {
    static void Write(const glm::vec4& v, boost::json::value& out) { out = boost::json::array{v.x, v.y, v.z, v.w}; }
    static bool Read(const boost::json::value& in, glm::vec4& out, ReadContext& context) {
        if (in.is_string()) {
            Color c;
            if (!ColorUtility::TryParseHtmlString(std::string_view(in.get_string()), c)) {
                return context.Fail("unreadable colour \"" + std::string(in.get_string()) + "\"");
            }
            out = c;
            return true;
        }
        float f[4] = {0, 0, 0, 1};
        // An "r" member selects the colour names for the whole object, so the two sets cannot be
        // mixed: {"r": 1, "y": 0, "z": 0} fails on the missing "g".
        const bool colour = in.is_object() && in.get_object().contains("r");
        if (!Detail::ReadFloats<4>(in, f, 3, context, colour ? Detail::kRgba : Detail::kXyzw, nullptr)) return false;
        out = glm::vec4(f[0], f[1], f[2], f[3]);
        return true;
    }
};

template <>
struct Converter<glm::quat> {
    static void Write(const glm::quat& q, boost::json::value& out) { out = boost::json::array{q.x, q.y, q.z, q.w}; }
    static bool Read(const boost::json::value& in, glm::quat& out, ReadContext& context) {
        // "euler" takes precedence over any x, y, z, w members beside it.
        if (in.is_object() && in.get_object().contains("euler")) {
            glm::vec3 euler;
            if (!Converter<glm::vec3>::Read(in.get_object().at("euler"), euler, context)) return false;
            out = Math::Euler(euler);
            return true;
        }
        float f[4] = {0, 0, 0, 1};
        if (!Detail::ReadFloats<4>(in, f, 4, context, Detail::kXyzw, nullptr)) return false;
        // The glm constructor takes w first while the JSON has it last: [0, 0, 0, 1] becomes
        // quat(1, 0, 0, 0), the identity.
        out = glm::quat(f[3], f[0], f[1], f[2]);
        return true;
    }
};

}  // namespace Engine::Json
