#pragma once
// References from data assets to other authored content, by catalogue name, resolved when used:
// AssetRef<T> names a mesh, sprite, texture or material; TemplateRef names an object template.
// In JSON either is the name as text (or null for none).

#include <memory>
#include <string>

#include <boost/json/value.hpp>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"

namespace DV::Data {

template <class T>
struct AssetRef {
    std::string name;

    bool IsSet() const { return !name.empty(); }
    // The asset; null when unset or when the catalogue has none of that name.
    std::shared_ptr<T> Get() const { return name.empty() ? nullptr : Engine::Catalogue::Get<T>(name); }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.name == b.name; }
};

struct TemplateRef {
    std::string name;

    bool IsSet() const { return !name.empty(); }
    // The template's root; null when unset or unknown.
    Engine::GameObject* Get() const { return name.empty() ? nullptr : Engine::Catalogue::Template(name); }
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.name == b.name; }
};

namespace Detail {
inline bool ReadName(const boost::json::value& in, std::string& out, Engine::Json::ReadContext& context) {
    if (in.is_null()) {
        out.clear();
        return true;
    }
    if (!in.is_string()) return context.Mismatch("an asset name", in);
    out = std::string(in.get_string());
    return true;
}
}  // namespace Detail

}  // namespace DV::Data

namespace Engine::Json {

template <class T>
struct Converter<DV::Data::AssetRef<T>> {
    static void Write(const DV::Data::AssetRef<T>& ref, boost::json::value& out) { out = boost::json::string(ref.name); }
    static bool Read(const boost::json::value& in, DV::Data::AssetRef<T>& out, ReadContext& context) {
        return DV::Data::Detail::ReadName(in, out.name, context);
    }
};

template <>
struct Converter<DV::Data::TemplateRef> {
    static void Write(const DV::Data::TemplateRef& ref, boost::json::value& out) { out = boost::json::string(ref.name); }
    static bool Read(const boost::json::value& in, DV::Data::TemplateRef& out, ReadContext& context) {
        return DV::Data::Detail::ReadName(in, out.name, context);
    }
};

}  // namespace Engine::Json
