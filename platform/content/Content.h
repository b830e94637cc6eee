#pragma once
// Authored content: catalogues of named assets, and scenes and templates described as JSON.
//
// Catalogue files (JSON, under content/) name the assets by kind:
//   { "include": ["demo/catalogue.json"],  "includeOptional": ["demo/sounds.json"],  (logged and left out
//                                                                              when it cannot be read)
//     "sprites":   { "coin": {"width": 64, "height": 64, "pivot": [0.5, 0.5]} },
//     "texts":     { "Localisation": {"file": "loc/table.tsv"} },              (or {"text": "..."})
//     "curves":    { "pop": {"keys": [...]} },  "clips": { ... },  "sounds": { ... },
//     "textures":  { "board": {"width": 512, "height": 512} },
//     "materials": { "board": {"shader": "Standard", "colors": {"_Color": "#fff"}, "textures": {"_MainTex": "board"}} },
//     "meshes":    { "tile": {"primitive": "cube", "size": 1} },              (or the vertex streams)
//     "animators": { "button": {"parameters": [...], "states": [...], "transitions": [...]} },
//     "data":      { "AnimSyncData": {"file": "data/animsync.json"} },         (or {"value": {...}})
//     "templates": { "demo/Page": "demo/page.template.json" },
//     "scenes":    { "Demo": "demo/demo.scene.json" },                       (or {"file": ..., "buildIndex": 0})
//     "layers":    { "OverUI": 8, "TileInfo": 9 } }     (layer names, kept for the whole run)
// Paths are relative to the catalogue file. Further kinds are added with Catalogue::RegisterKind.
// Assets are built on first use and kept; Resources::UnloadUnusedAssets drops the ones nothing but
// the catalogue holds any more (they are built again when next asked for).
//
// Scene and template documents:
//   { "objects": [ object, ... ] }   (a scene)      { "root": object }   (a template)
//   object: { "name": "Panel", "active": true, "tag": "Untagged", "layer": 5,      (or "layer": "UI")
//             "transform": {"position": [x,y,z], "rotation": {"euler": [x,y,z]}, "scale": [x,y,z]},
//             "components": [ {"type": "Image", "m_Color": "#ff0000", "m_Sprite": "coin"}, ... ],
//             "children": [ object, ... ] }
// Component fields are the type's described members, read with the JSON codec. Members that refer to
// engine objects (Ref<T>) take a path from the document's top ("Canvas/Panel/Ok"; the component of type
// T on that object) or {"template": "name"} for a template from the catalogue. Asset members
// (std::shared_ptr<Sprite> and the like) take the asset's name; other shared records take a data asset
// by name. An unknown component type, field, asset or reference fails the whole load with an error
// naming the file and the object path; nothing of a failed document is left behind.

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11.hpp>

#include "platform/content/MathJson.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/Json.h"

namespace Engine {

class Scene;

// The text of an authored file (for example a tab-separated table).
struct TextAsset {
    std::string name;
    std::string text;
    std::string file;  // the file it was read from (empty for an inline text)
};

class Catalogue {
public:
    using Loader = std::function<std::shared_ptr<void>(std::string_view name, const boost::json::value& entry,
                                                        const std::filesystem::path& directory, std::string& error)>;

    // Reads a catalogue file (and its includes); entries add to (or replace) what is known.
    static bool LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    static bool LoadText(std::string_view text, const std::filesystem::path& directory, std::string_view origin,
                         std::string* error = nullptr);
    // The catalogue files ("catalogue.json") in the folders under `root`, relative to it and sorted,
    // less those another of them includes: the roots of the content.
    static std::vector<std::filesystem::path> Discover(const std::filesystem::path& root);
    // Reads every discovered catalogue of `root`; false with *error at the first one that cannot be read.
    static bool LoadDiscovered(const std::filesystem::path& root, std::string* error = nullptr);
    // Forgets every entry and loaded asset, and the layer names the catalogues gave (tests).
    static void Clear();

    // An asset kind: a catalogue section whose entries build assets of type T.
    template <class T>
    static void RegisterKind(std::string section, std::function<std::shared_ptr<T>(const boost::json::value&,
                                                                                   const std::filesystem::path&,
                                                                                   std::string&)> load) {
        RegisterKindErased(std::move(section), std::type_index(typeid(T)),
                           [load = std::move(load)](std::string_view, const boost::json::value& v,
                                                    const std::filesystem::path& d,
                                                    std::string& e) -> std::shared_ptr<void> { return load(v, d, e); });
    }
    // A kind whose loader also gets the entry's name (assets named after their entry).
    template <class T>
    static void RegisterNamedKind(std::string section,
                                  std::function<std::shared_ptr<T>(std::string_view, const boost::json::value&,
                                                                   const std::filesystem::path&, std::string&)> load) {
        RegisterKindErased(std::move(section), std::type_index(typeid(T)),
                           [load = std::move(load)](std::string_view n, const boost::json::value& v,
                                                    const std::filesystem::path& d,
                                                    std::string& e) -> std::shared_ptr<void> { return load(n, v, d, e); });
    }
    // A kind whose entries are the type's described record.
    template <class T>
    static void RegisterRecordKind(std::string section) {
        RegisterKind<T>(std::move(section), [](const boost::json::value& v, const std::filesystem::path&, std::string& e) {
            auto asset = std::make_shared<T>();
            if (!Json::FromValue(v, *asset, &e)) return std::shared_ptr<T>();
            return asset;
        });
    }
    static bool HasKind(std::type_index type);

    // The named asset of type T (built on first use); null when the catalogue has none.
    template <class T>
    static std::shared_ptr<T> Get(std::string_view name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(GetErased(std::type_index(typeid(T)), name, error));
    }
    static bool Has(std::type_index type, std::string_view name);

    // A data asset read as T (cached per name and type); null when absent or unreadable.
    template <class T>
    static std::shared_ptr<T> Data(std::string_view name, std::string* error = nullptr) {
        const boost::json::value* value = DataValue(name, error);
        if (!value) return nullptr;
        auto& cache = DataCache(std::type_index(typeid(T)));
        auto found = cache.find(std::string(name));
        if (found != cache.end()) return std::static_pointer_cast<T>(found->second);
        auto asset = std::make_shared<T>();
        std::string why;
        if (!Json::FromValue(*value, *asset, &why)) {
            const std::string origin = DataOrigin(name);
            if (error) *error = "data asset \"" + std::string(name) + "\"" + (origin.empty() ? "" : " (" + origin + ")") + ": " + why;
            return nullptr;
        }
        cache.emplace(std::string(name), asset);
        return asset;
    }
    static bool HasData(std::string_view name);
    // The file a data asset is read from (empty when it is authored inline or unknown).
    static std::string DataOrigin(std::string_view name);
    // The raw JSON of a data asset (null when absent).
    static const boost::json::value* DataValue(std::string_view name, std::string* error = nullptr);

    // A template by name, loaded from its document on first use (null with *error on failure).
    // Templates belong to the player that was running when they were built; once it is torn down
    // they are built again on the next request.
    static GameObject* Template(std::string_view name, std::string* error = nullptr);
    static bool HasTemplate(std::string_view name);
    // The document file of a named scene (empty when unknown).
    static std::filesystem::path ScenePath(std::string_view name);
    // The build index the catalogue gives a scene (-1: none).
    static int SceneBuildIndex(std::string_view name);
    static std::vector<std::string> SceneNames();
    // Every name known for a kind ("sprites", "data", "templates", ...).
    static std::vector<std::string> Names(std::string_view section);

    // Drops the built assets and data records that only the catalogue still holds (they are built
    // again from their entries when next asked for); returns how many went. Templates stay.
    // Resources::UnloadUnusedAssets calls this.
    static size_t UnloadUnused();
    // Built assets and data records held now (tests, diagnostics).
    static size_t LoadedCount();

private:
    static void RegisterKindErased(std::string section, std::type_index type, Loader load);
    static std::shared_ptr<void> GetErased(std::type_index type, std::string_view name, std::string* error);
    static std::map<std::string, std::shared_ptr<void>>& DataCache(std::type_index type);
};

// ---- Reading documents ----

namespace ContentDetail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type { using Target = T; };
// The container shapes are the JSON codec's.
using Json::Detail::IsOptional;
using Json::Detail::IsShared;
using Json::Detail::IsTextMap;
using Json::Detail::IsVector;

// A reference waiting for every object of the document to exist.
struct PendingRef {
    std::string where;  // object path and member, for errors
    boost::json::value target;
    std::function<bool(GameObject*)> assign;  // false when the object lacks the component
    std::string targetType;
};

struct ReadState {
    std::string file;
    std::string where;  // "Canvas/Panel Image.m_Sprite"
    std::vector<PendingRef> pending;
    std::string error;

    bool Fail(std::string message) {
        if (error.empty()) error = file + ": " + where + ": " + message;
        return false;
    }
};

template <class T>
bool ReadField(const boost::json::value& value, T& out, ReadState& state);

// How the keys of a document object map onto a record's described members.
struct FieldRules {
    // A "type" key names the component and is not a field.
    bool skipType = false;
    // Keys read by hand before the described members, in document order: absent for a key that is not
    // one of its own, else whether the read went well (a failure goes through state.Fail).
    std::function<std::optional<bool>(std::string_view key, const boost::json::value& value, ReadState& state)> handRead;
};

// Reads a document object into a record: every key fills the described member of that name (after the
// hand-read keys, if any); any other key, or any key of a record without described members, is refused.
template <class T>
bool ReadDescribed(const boost::json::value& value, T& out, ReadState& state, const FieldRules& rules) {
    if (!value.is_object()) return state.Fail("expected an object");
    const boost::json::object& object = value.get_object();
    // Reads one key with its name added to the error path (kept there when the read fails).
    const auto readKey = [&state](std::string_view key, const auto& read) {
        const std::string saved = state.where;
        state.where += "." + std::string(key);
        const bool ok = read();
        if (ok) state.where = saved;
        return ok;
    };
    std::vector<bool> handled(object.size(), false);
    if (rules.handRead) {
        size_t index = 0;
        for (const auto& item : object) {
            const std::string_view key = item.key();
            const boost::json::value& member = item.value();
            std::optional<bool> taken;
            const bool ok = readKey(key, [&] {
                taken = rules.handRead(key, member, state);
                return taken.value_or(true);
            });
            if (!ok) return false;
            handled[index++] = taken.has_value();
        }
    }
    size_t index = 0;
    for (const auto& item : object) {
        const std::string_view key = item.key();
        const boost::json::value& member = item.value();
        if (handled[index++] || (rules.skipType && key == "type")) continue;
        bool found = false;
        bool ok = true;
        if constexpr (boost::describe::has_describe_members<T>::value) {
            using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
            boost::mp11::mp_for_each<Members>([&](auto descriptor) {
                if (found || key != descriptor.name) return;
                found = true;
                ok = readKey(key, [&] { return ReadField(member, out.*descriptor.pointer, state); });
            });
        }
        if (!found) return state.Fail("unknown field \"" + std::string(key) + "\"");
        if (!ok) return false;
    }
    return true;
}

// The same with only the "type" rule.
template <class T>
bool ReadDescribed(const boost::json::value& value, T& out, ReadState& state, bool skipType) {
    return ReadDescribed(value, out, state, FieldRules{.skipType = skipType});
}

template <class T>
bool ReadField(const boost::json::value& value, T& out, ReadState& state) {
    if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (value.is_null() || (value.is_string() && value.get_string().empty())) {
            out = nullptr;
            return true;
        }
        if (!value.is_string() && !(value.is_object() && value.get_object().contains("template"))) {
            return state.Fail("expected a path or {\"template\": name}");
        }
        T* slot = &out;
        state.pending.push_back(PendingRef{state.where, value,
                                           [slot](GameObject* object) {
                                               if constexpr (std::is_same_v<Target, GameObject>) {
                                                   *slot = object;
                                                   return object != nullptr;
                                               } else {
                                                   Target* component = object ? object->GetComponent<Target>() : nullptr;
                                                   *slot = component;
                                                   return component != nullptr;
                                               }
                                           },
                                           std::is_same_v<Target, GameObject> ? "GameObject" : typeid(Target).name()});
        return true;
    } else if constexpr (IsShared<T>::value) {
        using Target = typename IsShared<T>::Target;
        if (value.is_null()) {
            out.reset();
            return true;
        }
        if (value.is_string()) {
            const std::string_view name(value.get_string());
            std::string why;
            if (Catalogue::HasKind(std::type_index(typeid(Target)))) {
                out = Catalogue::Get<Target>(name, &why);
                if (!out) return state.Fail(why.empty() ? "unknown asset \"" + std::string(name) + "\"" : why);
                return true;
            }
            if constexpr (boost::describe::has_describe_members<Target>::value) {
                out = Catalogue::Data<Target>(name, &why);
                if (!out) return state.Fail(why.empty() ? "unknown data asset \"" + std::string(name) + "\"" : why);
                return true;
            } else {
                return state.Fail("no catalogue kind for this asset type");
            }
        }
        if constexpr (std::is_default_constructible_v<Target> && !std::is_abstract_v<Target>) {
            auto fresh = std::make_shared<Target>();
            if (!ReadField(value, *fresh, state)) return false;
            out = std::move(fresh);
            return true;
        } else {
            return state.Fail("expected an asset name");
        }
    } else if constexpr (IsVector<T>::value) {
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_array()) return state.Fail("expected an array");
        const auto& array = value.get_array();
        out.clear();
        out.resize(array.size());  // sized first: references point into the elements
        for (size_t i = 0; i < array.size(); ++i) {
            const std::string saved = state.where;
            state.where += "[" + std::to_string(i) + "]";
            if (!ReadField(array[i], out[i], state)) return false;
            state.where = saved;
        }
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        out.emplace();
        return ReadField(value, *out, state);
    } else if constexpr (IsTextMap<T>::value) {
        if (!value.is_object()) return state.Fail("expected an object");
        out.clear();
        for (const auto& [key, item] : value.get_object()) {
            auto& slot = out[std::string(key)];
            const std::string saved = state.where;
            state.where += "[" + std::string(key) + "]";
            if (!ReadField(item, slot, state)) return false;
            state.where = saved;
        }
        return true;
    } else if constexpr (std::is_class_v<T> && boost::describe::has_describe_members<T>::value &&
                         !Json::Detail::HasConverter<T>) {
        // A record with a catalogue kind (a curve) may also be named by its asset name.
        if (value.is_string() && Catalogue::HasKind(std::type_index(typeid(T)))) {
            std::string why;
            auto asset = Catalogue::Get<T>(std::string_view(value.get_string()), &why);
            if (!asset) return state.Fail(why.empty() ? "unknown asset \"" + std::string(value.get_string()) + "\"" : why);
            out = *asset;
            return true;
        }
        return ReadDescribed(value, out, state, false);
    } else if constexpr (std::is_class_v<T> && !Json::Detail::HasConverter<T> &&
                         !std::is_same_v<T, std::string> && !std::is_same_v<T, boost::json::value>) {
        // A class the catalogue builds (a curve, a clip) named by its asset name.
        if (value.is_string() && Catalogue::HasKind(std::type_index(typeid(T)))) {
            std::string why;
            auto asset = Catalogue::Get<T>(std::string_view(value.get_string()), &why);
            if (!asset) return state.Fail(why.empty() ? "unknown asset \"" + std::string(value.get_string()) + "\"" : why);
            out = *asset;
            return true;
        }
        return state.Fail("a value of this type cannot be authored");
    } else {
        std::string why;
        if (!Json::FromValue(value, out, &why)) return state.Fail(why);
        return true;
    }
}

}  // namespace ContentDetail

// Component types by name, with the reader of their authored fields.
class ComponentRegistry {
public:
    using Reader = std::function<bool(Component&, const boost::json::value&, ContentDetail::ReadState&)>;
    using Factory = std::function<Component*(GameObject*)>;

    // T's authored fields are its described members.
    template <class T>
    static void Register(std::string name) {
        RegisterType(std::move(name), std::type_index(typeid(T)),
                     [](GameObject* object) -> Component* { return object->AddComponent<T>(); },
                     [](Component& component, const boost::json::value& json, ContentDetail::ReadState& state) {
                         return ContentDetail::ReadDescribed(json, static_cast<T&>(component), state,
                                                             ContentDetail::FieldRules{.skipType = true});
                     });
    }
    // Like Register, with some fields read by hand (by key; the reader fails with state.Fail); the
    // other fields are T's described members.
    template <class T>
    using FieldReader = std::function<bool(T&, const boost::json::value&, ContentDetail::ReadState&)>;
    template <class T>
    static void RegisterWithFields(std::string name, std::map<std::string, FieldReader<T>, std::less<>> fields) {
        RegisterType(std::move(name), std::type_index(typeid(T)),
                     [](GameObject* object) -> Component* { return object->AddComponent<T>(); },
                     [fields = std::move(fields)](Component& component, const boost::json::value& json,
                                                  ContentDetail::ReadState& state) {
                         ContentDetail::FieldRules rules{.skipType = true};
                         rules.handRead = [&fields, &component](std::string_view key, const boost::json::value& value,
                                                                ContentDetail::ReadState& readState) -> std::optional<bool> {
                             auto special = fields.find(key);
                             if (special == fields.end()) return std::nullopt;
                             return special->second(static_cast<T&>(component), value, readState);
                         };
                         return ContentDetail::ReadDescribed(json, static_cast<T&>(component), state, rules);
                     });
    }
    static void RegisterType(std::string name, std::type_index type, Factory factory, Reader reader);
    static bool IsRegistered(std::string_view name);
    // The engine's own components (UI and the others); called by the loader before its first use.
    static void RegisterEngineComponents();
};

struct LoadResult {
    bool ok = false;
    std::string error;
    std::vector<GameObject*> roots;
    explicit operator bool() const { return ok; }
};

class ContentLoader {
public:
    // Builds the objects of a scene document into the scene being built (or the active scene).
    static LoadResult LoadScene(const std::filesystem::path& file);
    static LoadResult LoadSceneText(std::string_view text, std::string_view origin);
    // Builds a template document as template objects (outside every scene).
    static LoadResult LoadTemplate(const std::filesystem::path& file);
    static LoadResult LoadTemplateText(std::string_view text, std::string_view origin);

    // Registers a scene builder that builds the scene from its document (an error is logged and
    // fails the load).
    static void RegisterScene(std::string name, std::filesystem::path file, int buildIndex = -1);
    // Registers every scene the catalogue names.
    static void RegisterCatalogueScenes();
    // Why the last load of a registered scene failed (naming its file); empty after a success.
    static std::string SceneLoadError(std::string_view name);
    // Authored files above this size are refused unread.
    static constexpr uintmax_t MaxFileBytes = 16u << 20;

    // The content folder of the repository or installation (the "content" setting), and a file in it.
    static std::filesystem::path ContentRoot();
    static void SetContentRoot(std::filesystem::path root);
};

}  // namespace Engine
