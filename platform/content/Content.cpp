/*
 * Turns JSON catalogues into named assets and JSON documents into live object trees. Catalogue
 * files are first merged into one shared state that holds raw entries by section and name; nothing
 * is built from an entry until someone asks for it, and the result is then kept. Scenes and
 * templates go through one builder, which creates all objects with their components, then resolves
 * references between them, and switches the roots on last. The two halves call each other:
 * component fields ask the catalogue for assets, and a template request runs the builder again.
 * Kinds and component types must be registered before content that names them is read.
 */
#include "platform/content/Content.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// One catalogue entry as authored. The directory is that of the catalogue file that held it, and
// relative paths inside the value are joined to it when the entry is used, not when it is read.
struct Entry {
    boost::json::value value;
    fs::path directory;
};

// What a section builds: the C++ type it is asked for by, and the loader that makes it from an
// entry.
struct Kind {
    std::type_index type = std::type_index(typeid(void));
    Catalogue::Loader load;
};

// Everything the catalogue knows for the run. The maps with std::less<> can be searched with a
// string_view without making a string first. The entries are the source; built, dataCache and
// templates hold results that can be dropped and made again from them.
struct CatalogueState {
    std::map<std::string, Kind, std::less<>> kinds;                 // section -> kind
    std::map<std::type_index, std::string> sectionOf;               // type -> section
    std::map<std::string, std::map<std::string, Entry, std::less<>>, std::less<>> entries;  // section -> name -> entry
    std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> built;          // (section, name)
    // Keyed by type first, because the same data asset may be read as more than one record type,
    // each with its own parsed copy.
    std::map<std::type_index, std::map<std::string, std::shared_ptr<void>>> dataCache;
    std::map<std::string, Ref<GameObject>, std::less<>> templates;  // read null once destroyed
    // Names of templates whose load is in progress; Template uses it to stop a chain of references
    // that comes back to its start.
    std::set<std::string> loadingTemplates;
    // Empty until ContentRoot is first asked or SetContentRoot gives a value.
    fs::path contentRoot;
    std::map<std::string, std::string, std::less<>> sceneErrors;  // scene -> why its last load failed
};

// The state is created on the first call, so a kind can be registered from another file's static
// initialiser whatever order those run in.
CatalogueState& C() {
    static CatalogueState state;
    return state;
}

// Reads an authored file whole; false with `why` ("cannot read the file", or too large to be content).
bool ReadFileText(const fs::path& file, std::string& text, std::string* why = nullptr) {
    std::ifstream in(file, std::ios::binary);
    // LoadCatalogueFile and LoadFromFile compare the text "cannot read the file" to put their own
    // wording in its place, so a change here must be made in both of them too.
    if (!in) {
        if (why) *why = "cannot read the file";
        return false;
    }
    std::error_code sized;
    const auto size = fs::file_size(file, sized);
    // A file of exactly MaxFileBytes (16 << 20 = 16777216 bytes) still passes. When the size
    // cannot be found out, the check is skipped and the file is read.
    if (!sized && size > ContentLoader::MaxFileBytes) {
        if (why) *why = std::to_string(size) + " bytes, above the content file limit of " +
                        std::to_string(ContentLoader::MaxFileBytes) + " bytes";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Sections that need no registered kind, because their entries are used by name through their own
// functions. The include lists and "layers" are handled before this set is looked at; any other
// section must belong to a kind.
const std::set<std::string, std::less<>> kPlainSections = {"texts", "data", "templates", "scenes"};

// Declared ahead because it and LoadCatalogueFile call each other: a file holds sections, and an
// include section names further files.
bool AddSections(const boost::json::object& root, const fs::path& directory, std::string_view origin,
                 std::string& error, int depth);

bool LoadCatalogueFile(const fs::path& file, std::string& error, int depth) {
    // The file first asked for has depth 0 and each include adds one, so eight levels of includes
    // pass and the ninth is refused. This is also what ends a catalogue that includes itself.
    if (depth > 8) {
        error = file.string() + ": catalogue includes nest too deep";
        return false;
    }
    std::string text, unread;
    if (!ReadFileText(file, text, &unread)) {
        error = file.string() + ": " + (unread == "cannot read the file" ? "cannot read the catalogue" : unread);
        return false;
    }
    boost::json::value root;
    std::string why;
    if (!Json::ParseText(text, root, &why)) {
        error = file.string() + ": " + why;
        return false;
    }
    if (!root.is_object()) {
        error = file.string() + ": a catalogue is a JSON object";
        return false;
    }
    // The file's own folder is handed on, so an included catalogue resolves its paths from where
    // it lies and not from the catalogue that included it.
    return AddSections(root.get_object(), file.parent_path(), file.string(), error, depth);
}

// The layer table: {"OverUI": 8, ...}, names kept for the whole run. All or nothing: a conflict
// with a layer already named leaves every name as it was.
bool AddLayers(const boost::json::value& value, std::string_view origin, std::string& error) {
    if (!value.is_object()) {
        error = std::string(origin) + ": \"layers\" maps layer names to numbers";
        return false;
    }
    // Names are collected and checked here first and defined only after the last check has passed;
    // defining them during the checks would leave half a table behind on a conflict.
    std::vector<std::pair<int, std::string>> table;
    for (const auto& [name, number] : value.get_object()) {
        if (!number.is_int64() || number.get_int64() < 0 || number.get_int64() >= Layers::Count) {
            error = std::string(origin) + ": layer \"" + std::string(name) + "\" needs a number 0..31";
            return false;
        }
        table.emplace_back(static_cast<int>(number.get_int64()), std::string(name));
    }
    for (size_t i = 0; i < table.size(); ++i) {
        // Compares each name with those before it. For {"A": 8, "B": 8} the second round finds 8
        // again and reports that "A" and "B" share number 8.
        for (size_t j = 0; j < i; ++j) {
            if (table[i].first == table[j].first) {
                error = std::string(origin) + ": layers \"" + table[j].second + "\" and \"" + table[i].second +
                        "\" share number " + std::to_string(table[i].first);
                return false;
            }
        }
        const int taken = Layers::NameToLayer(table[i].second);
        const std::string current = Layers::LayerToName(table[i].first);
        // Two conflicts with what is already defined: the name stands for another number, or the
        // number carries another name. The same pair given again is neither, so reading a
        // catalogue twice is accepted.
        if ((taken >= 0 && taken != table[i].first) || (!current.empty() && current != table[i].second)) {
            std::string why;
            // Called for the message it writes to why, which becomes the error text.
            Layers::DefineKept(table[i].first, table[i].second, &why);
            error = std::string(origin) + ": " + why;
            return false;
        }
    }
    for (auto& [layer, name] : table) Layers::DefineKept(layer, std::move(name));
    return true;
}

bool AddSections(const boost::json::object& root, const fs::path& directory, std::string_view origin,
                 std::string& error, int depth) {
    auto& c = C();
    // Keys are taken in the order they are written. When an include and a later section give the
    // same entry, the later one wins, so a catalogue that means to replace included entries lists
    // its includes first.
    for (const auto& [key, value] : root) {
        const std::string section(key);
        if (section == "include" || section == "includeOptional") {
            // An optional catalogue (data the game plays without) that cannot be read is logged and left out.
            const bool optional = section == "includeOptional";
            if (!value.is_array()) {
                error = std::string(origin) + ": \"" + section + "\" is a list of files";
                return false;
            }
            for (const auto& item : value.get_array()) {
                if (!item.is_string()) {
                    error = std::string(origin) + ": \"" + section + "\" is a list of files";
                    return false;
                }
                std::string why;
                // Each attempt gets its own why, so the failure of an optional file does not end
                // up in the caller's error.
                if (LoadCatalogueFile(directory / std::string(item.get_string()), why, depth + 1)) continue;
                if (!optional) {
                    error = why;
                    return false;
                }
                Debug::LogError("[CONTENT] " + why + "; the game goes on without this optional catalogue");
            }
            continue;
        }
        if (section == "layers") {
            if (!AddLayers(value, origin, error)) return false;
            continue;
        }
        // An unknown section is refused rather than skipped, so a misspelt name shows up at load.
        // A kind registered after this point comes too late for the catalogue being read.
        if (!kPlainSections.count(section) && !c.kinds.count(section)) {
            error = std::string(origin) + ": unknown catalogue section \"" + section + "\"";
            return false;
        }
        if (!value.is_object()) {
            error = std::string(origin) + ": section \"" + section + "\" maps names to entries";
            return false;
        }
        for (const auto& [name, entry] : value.get_object()) {
            const std::string n(name);
            // The last entry read for a name replaces the earlier one, together with its
            // directory.
            c.entries[section][n] = Entry{entry, directory};
            // The asset built from the old entry is forgotten, so the next request builds from the
            // new one. Holders of the old asset keep it through their own shared_ptr.
            c.built.erase({section, n});
            if (section == "data") {
                // The name is removed under every record type, since each type keeps its own copy
                // of the data.
                for (auto& [type, cache] : c.dataCache) cache.erase(n);
            }
        }
    }
    return true;
}

// Null when either the section or the name is unknown. The pointer leads into the map's own node,
// so adding other entries does not move it; Clear ends its life.
const Entry* FindEntry(std::string_view section, std::string_view name) {
    auto& c = C();
    auto s = c.entries.find(section);
    if (s == c.entries.end()) return nullptr;
    auto e = s->second.find(name);
    return e == s->second.end() ? nullptr : &e->second;
}

}  // namespace

// ---- Catalogue ----

bool Catalogue::LoadFile(const fs::path& file, std::string* error) {
    std::string why;
    // Runs before the file is read, so that whatever it registers is known when section names are
    // checked.
    ComponentRegistry::RegisterEngineComponents();
    if (!LoadCatalogueFile(file, why, 0)) {
        Debug::LogError("[CONTENT] " + why);
        if (error) *error = why;
        return false;
    }
    return true;
}

bool Catalogue::LoadText(std::string_view text, const fs::path& directory, std::string_view origin,
                         std::string* error) {
    ComponentRegistry::RegisterEngineComponents();
    boost::json::value root;
    std::string why;
    if (!Json::ParseText(text, root, &why) || !root.is_object()) {
        // An empty why here means the text parsed but its top value was not an object; a parse
        // failure brings its own message.
        why = std::string(origin) + ": " + (why.empty() ? "a catalogue is a JSON object" : why);
    } else if (AddSections(root.get_object(), directory, origin, why, 0)) {
        return true;
    }
    Debug::LogError("[CONTENT] " + why);
    if (error) *error = why;
    return false;
}

// Works in two passes: collect each catalogue.json under the root, then take away those that
// another one names in its "include" list. The set keeps the result sorted, so the load order does
// not depend on how the file system lists folders.
std::vector<fs::path> Catalogue::Discover(const fs::path& root) {
    std::error_code ec;
    std::set<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Paths are made relative to the root and normalised, because they are compared below with
        // include paths as plain values.
        if (it->is_regular_file(ec) && it->path().filename() == "catalogue.json")
            found.insert(it->path().lexically_relative(root).lexically_normal());
    }
    // A catalogue another one includes is read through that one.
    std::set<fs::path> included;
    for (const fs::path& file : found) {
        std::ifstream in(root / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        boost::json::value document;
        // A file that cannot be parsed is passed over here but stays in found, so it is returned
        // as a root unless another includes it, and LoadFile then reports the error.
        if (!Json::ParseText(text.str(), document) || !document.is_object()) continue;
        const auto* list = document.get_object().if_contains("include");
        if (!list || !list->is_array()) continue;
        // An include is written relative to its own catalogue. For main/catalogue.json that lists
        // "../demo/catalogue.json", the joined path main/../demo/catalogue.json normalises to
        // demo/catalogue.json, which equals the entry in found.
        for (const auto& item : list->get_array())
            if (item.is_string())
                included.insert((file.parent_path() / std::string(item.get_string())).lexically_normal());
    }
    std::vector<fs::path> roots;
    for (const fs::path& file : found)
        if (!included.contains(file)) roots.push_back(file);
    return roots;
}

// Loads the roots in Discover's sorted order, so where two of them give the same entry the later
// path wins. It stops at the first failure, and what the earlier files added stays.
bool Catalogue::LoadDiscovered(const fs::path& root, std::string* error) {
    const std::vector<fs::path> files = Discover(root);
    if (files.empty()) {
        const std::string why = "no catalogue under " + root.string();
        Debug::LogError("[CONTENT] " + why);
        if (error) *error = why;
        return false;
    }
    for (const fs::path& file : files)
        if (!LoadFile(root / file, error)) return false;
    return true;
}

// Registered kinds stay, since code and not a catalogue provides them; a catalogue can be loaded
// again straight afterwards.
void Catalogue::Clear() {
    auto& c = C();
    // The template objects are destroyed explicitly, because the map holds a Ref that reads null
    // once its object is gone; clearing the map alone would leave the objects alive.
    for (auto& [name, root] : c.templates) {
        if (GameObject* alive = root.Get()) Object::DestroyImmediate(alive);
    }
    c.templates.clear();
    Layers::ForgetKept();
    c.entries.clear();
    c.built.clear();
    c.dataCache.clear();
}

// Keeps both directions in step: a request starts from the type and finds the section, while
// reading a catalogue starts from the section. Registering a section again replaces its loader.
void Catalogue::RegisterKindErased(std::string section, std::type_index type, Loader load) {
    auto& c = C();
    c.sectionOf[type] = section;
    c.kinds[section] = Kind{type, std::move(load)};
}

bool Catalogue::HasKind(std::type_index type) {
    ComponentRegistry::RegisterEngineComponents();
    return C().sectionOf.count(type) > 0;
}

bool Catalogue::Has(std::type_index type, std::string_view name) {
    auto it = C().sectionOf.find(type);
    return it != C().sectionOf.end() && FindEntry(it->second, name);
}

// Goes from type to section, then to the built asset, and only then to the entry and its loader.
// Get casts the result back to T without a check, so a loader must return exactly the type it was
// registered under.
std::shared_ptr<void> Catalogue::GetErased(std::type_index type, std::string_view name, std::string* error) {
    auto& c = C();
    auto section = c.sectionOf.find(type);
    if (section == c.sectionOf.end()) {
        if (error) *error = "no catalogue kind for this asset type";
        return nullptr;
    }
    auto built = c.built.find({section->second, std::string(name)});
    if (built != c.built.end()) return built->second;
    const Entry* entry = FindEntry(section->second, name);
    if (!entry) {
        if (error) *error = "unknown " + section->second + " entry \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string why;
    auto asset = c.kinds[section->second].load(name, entry->value, entry->directory, why);
    // A failure is not remembered; the next request runs the loader again.
    if (!asset) {
        if (error) *error = section->second + " \"" + std::string(name) + "\": " + (why.empty() ? "unreadable" : why);
        return nullptr;
    }
    c.built[{section->second, std::string(name)}] = asset;
    return asset;
}

size_t Catalogue::UnloadUnused() {
    auto& c = C();
    // Repeated until nothing more goes: an asset dropped may have been the last holder of another
    // (a controller of its clips).
    size_t dropped = 0;
    for (bool more = true; more;) {
        more = false;
        for (auto it = c.built.begin(); it != c.built.end();) {
            // A count of one means the map is the only holder. Sections are visited in name order,
            // so when a holder sorts after the asset it holds, the asset still counts two in the
            // first pass, drops to one when the holder goes, and is removed in the second. One
            // more pass without a removal ends the loop.
            if (it->second.use_count() == 1) {
                it = c.built.erase(it);
                ++dropped;
                more = true;
            } else {
                ++it;
            }
        }
        for (auto& [type, cache] : c.dataCache) {
            for (auto it = cache.begin(); it != cache.end();) {
                if (it->second.use_count() == 1) {
                    it = cache.erase(it);
                    ++dropped;
                    more = true;
                } else {
                    ++it;
                }
            }
        }
    }
    return dropped;
}

size_t Catalogue::LoadedCount() {
    size_t count = C().built.size();
    for (const auto& [type, cache] : C().dataCache) count += cache.size();
    return count;
}

// Creates an empty cache for a type asked for the first time. The reference stays good while
// caches for other types are added, since map nodes do not move.
std::map<std::string, std::shared_ptr<void>>& Catalogue::DataCache(std::type_index type) { return C().dataCache[type]; }

bool Catalogue::HasData(std::string_view name) { return FindEntry("data", name) != nullptr; }

std::string Catalogue::DataOrigin(std::string_view name) {
    const Entry* entry = FindEntry("data", name);
    if (!entry || !entry->value.is_object()) return {};
    const auto& o = entry->value.get_object();
    // Looks at "origin" first because DataValue, once it has read the file, replaces the "file"
    // member with that one; the path can thus be reported both before and after the read.
    if (const auto* origin = o.if_contains("origin"); origin && origin->is_string()) return std::string(origin->get_string());
    if (const auto* f = o.if_contains("file"); f && f->is_string()) return (entry->directory / std::string(f->get_string())).string();
    return {};
}

// The pointer leads into the stored entry. It must not be kept past a load that replaces this
// entry, or past Clear.
const boost::json::value* Catalogue::DataValue(std::string_view name, std::string* error) {
    const Entry* entry = FindEntry("data", name);
    if (!entry) {
        if (error) *error = "unknown data asset \"" + std::string(name) + "\"";
        return nullptr;
    }
    // {"value": ...} inline, or {"file": path} read once into the entry.
    if (entry->value.is_object()) {
        const auto& o = entry->value.get_object();
        // An inline value wins over a file when an entry has both, and it is also the way out for
        // an entry whose file has already been read.
        if (const auto* v = o.if_contains("value")) return v;
        if (const auto* f = o.if_contains("file"); f && f->is_string()) {
            const fs::path path = entry->directory / std::string(f->get_string());
            std::string text, why;
            boost::json::value parsed;
            // On failure the entry is left as it was, so a later request tries the file again.
            if (!ReadFileText(path, text, &why) || !Json::ParseText(text, parsed, &why)) {
                if (error) *error = path.string() + ": " + why;
                return nullptr;
            }
            auto& mutableEntry = const_cast<Entry&>(*entry);
            // {"file": "a.json"} becomes {"value": parsed, "origin": path}, so the next call
            // returns at the "value" test without touching the disk. UnloadUnused drops typed
            // records but not this JSON, so a dropped record is read again from here.
            mutableEntry.value = boost::json::object{{"value", std::move(parsed)}, {"origin", path.string()}};
            return mutableEntry.value.get_object().if_contains("value");
        }
    }
    if (error) *error = "data asset \"" + std::string(name) + "\" needs \"value\" or \"file\"";
    return nullptr;
}

GameObject* Catalogue::Template(std::string_view name, std::string* error) {
    auto& c = C();
    if (auto it = c.templates.find(name); it != c.templates.end()) {
        if (GameObject* alive = it->second.Get()) return alive;
        c.templates.erase(it);  // destroyed with the player that built it: build it again
    }
    const Entry* entry = FindEntry("templates", name);
    if (!entry || !entry->value.is_string()) {
        if (error) *error = "unknown template \"" + std::string(name) + "\"";
        return nullptr;
    }
    const std::string key(name);
    // Loading a template resolves its references, which may ask for further templates. If A refers
    // to B and B back to A, the second request for A finds its name in the set and fails, which
    // fails B and then A instead of recursing without end.
    if (c.loadingTemplates.count(key)) {
        if (error) *error = "template \"" + key + "\" refers to itself";
        return nullptr;
    }
    c.loadingTemplates.insert(key);
    LoadResult result = ContentLoader::LoadTemplate(entry->directory / std::string(entry->value.get_string()));
    // Taken out whether the load went well or not; a name left behind would make later requests
    // report a self-reference.
    c.loadingTemplates.erase(key);
    if (!result.ok || result.roots.empty()) {
        if (error) *error = result.error;
        return nullptr;
    }
    // A template document has one root, so the first is the template. The Ref in the map reads
    // null when that object is destroyed, which sends the next request back to the document.
    c.templates[key] = result.roots.front();
    return result.roots.front();
}

bool Catalogue::HasTemplate(std::string_view name) { return FindEntry("templates", name) != nullptr; }

fs::path Catalogue::ScenePath(std::string_view name) {
    const Entry* entry = FindEntry("scenes", name);
    if (!entry) return {};
    if (entry->value.is_string()) return entry->directory / std::string(entry->value.get_string());
    if (const auto* o = entry->value.if_object()) {
        if (const auto* file = o->if_contains("file"); file && file->is_string()) {
            return entry->directory / std::string(file->get_string());
        }
    }
    return {};
}

// Only the object form of a scene entry can carry an index. The plain path form, a negative number
// or a fraction such as 1.5 all give -1.
int Catalogue::SceneBuildIndex(std::string_view name) {
    const Entry* entry = FindEntry("scenes", name);
    const auto* o = entry ? entry->value.if_object() : nullptr;
    const auto* index = o ? o->if_contains("buildIndex") : nullptr;
    return index && index->is_int64() && index->get_int64() >= 0 ? static_cast<int>(index->get_int64()) : -1;
}

std::vector<std::string> Catalogue::SceneNames() { return Names("scenes"); }

// The names come out sorted, as the map keeps them; an unknown section gives an empty list.
std::vector<std::string> Catalogue::Names(std::string_view section) {
    std::vector<std::string> names;
    auto s = C().entries.find(section);
    if (s != C().entries.end()) {
        for (const auto& [name, entry] : s->second) names.push_back(name);
    }
    return names;
}

// ---- ComponentRegistry ----

namespace {
// A component type as documents see it. The type index lets AddComponent recognise one the object
// already has, the factory adds a new one, and the reader fills it from JSON.
struct RegisteredType {
    std::type_index type = std::type_index(typeid(void));
    ComponentRegistry::Factory factory;
    ComponentRegistry::Reader reader;
};
std::map<std::string, RegisteredType, std::less<>>& Types() {
    static std::map<std::string, RegisteredType, std::less<>> types;
    return types;
}
}  // namespace

// A name registered again takes the new factory and reader.
void ComponentRegistry::RegisterType(std::string name, std::type_index type, Factory factory, Reader reader) {
    Types()[std::move(name)] = RegisteredType{type, std::move(factory), std::move(reader)};
}

bool ComponentRegistry::IsRegistered(std::string_view name) {
    RegisterEngineComponents();
    return Types().count(name) > 0;
}

// ---- ContentLoader ----

namespace {

// Pairs an object with its authored "active" value, because a root is created inactive and its own
// state cannot tell what the document asked for.
struct Built {
    GameObject* object;
    bool active;
};

// Holds the work on one document. BuildObject must have run for the whole document before
// ResolveReferences, since a reference may point to an object written further down; after a
// failure Discard removes what was made.
struct DocumentBuilder {
    ContentDetail::ReadState state;
    bool asTemplate = false;
    std::vector<GameObject*> roots;
    std::vector<Built> built;

    // Builds one object and then its children, depth first; a null parent marks a root. Errors
    // carry the path made of the names on the way down, so Ok below Panel below Canvas is reported
    // as Canvas/Panel/Ok.
    bool BuildObject(const boost::json::value& json, Transform* parent, const std::string& parentPath, GameObject** out) {
        if (!json.is_object()) {
            state.where = parentPath;
            return state.Fail("an object is a JSON object");
        }
        const auto& o = json.get_object();
        std::string name = "GameObject";
        if (const auto* n = o.if_contains("name")) {
            if (!n->is_string()) {
                state.where = parentPath;
                return state.Fail("\"name\" is a text");
            }
            name = std::string(n->get_string());
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        state.where = path;
        bool active = true;
        if (const auto* a = o.if_contains("active")) {
            if (!a->is_bool()) return state.Fail("\"active\" is a boolean");
            active = a->get_bool();
        }
        // Roots are built inactive and switched on at the end, so that every component has its
        // authored values and references before its first Awake.
        GameObject* object = nullptr;
        if (!parent && asTemplate) {
            object = GameObject::CreateTemplate(name);
        } else {
            // A child gets its authored state at once, as the inactive root above it keeps it from
            // waking early.
            object = GameObject::Create(name, parent, parent ? active : false);
        }
        // Recorded before the remaining members are read, so that Discard finds the object when
        // one of them is faulty.
        if (!parent) roots.push_back(object);
        built.push_back(Built{object, active});
        *out = object;

        // Reads tag, layer and transform before any component, whatever order the document writes
        // them in. A key not known here fails the load, so a misspelt member is not lost in
        // silence.
        for (const auto& [key, value] : o) {
            state.where = path;
            if (key == "name" || key == "active" || key == "components" || key == "children") continue;
            if (key == "tag") {
                if (!value.is_string()) return state.Fail("\"tag\" is a text");
                object->SetTag(std::string(value.get_string()));
            } else if (key == "layer") {
                int layer = -1;
                if (value.is_string()) {
                    layer = Layers::NameToLayer(std::string_view(value.get_string()));
                    if (layer < 0) return state.Fail("unknown layer \"" + std::string(value.get_string()) + "\"");
                } else if (value.is_int64()) {
                    if (value.get_int64() < 0 || value.get_int64() >= Layers::Count) {
                        return state.Fail("\"layer\" is a layer number 0..31");
                    }
                    layer = static_cast<int>(value.get_int64());
                } else {
                    return state.Fail("\"layer\" is a layer number or name");
                }
                object->SetLayer(layer);
            } else if (key == "transform") {
                if (!ReadTransform(value, object->GetTransform())) return false;
            } else {
                return state.Fail("unknown object member \"" + std::string(key) + "\"");
            }
        }
        if (const auto* components = o.if_contains("components")) {
            if (!components->is_array()) return state.Fail("\"components\" is a list");
            for (const auto& component : components->get_array()) {
                // Set back for each component, because AddComponent and the readers append the
                // type and field to it. On a failure it stays as it is and names the spot.
                state.where = path;
                if (!AddComponent(component, object, path)) return false;
            }
        }
        if (const auto* children = o.if_contains("children")) {
            state.where = path;
            if (!children->is_array()) return state.Fail("\"children\" is a list");
            for (const auto& child : children->get_array()) {
                GameObject* made = nullptr;
                if (!BuildObject(child, object->GetTransform(), path, &made)) return false;
            }
        }
        return true;
    }

    // Sets the local values, relative to the parent. A member the document leaves out keeps what
    // the object was created with.
    bool ReadTransform(const boost::json::value& json, Transform* transform) {
        if (!json.is_object()) return state.Fail("\"transform\" is an object");
        for (const auto& [key, value] : json.get_object()) {
            std::string why;
            if (key == "position") {
                glm::vec3 v;
                if (!Json::FromValue(value, v, &why)) return state.Fail("transform.position: " + why);
                transform->SetLocalPosition(v);
            } else if (key == "rotation") {
                glm::quat q;
                if (!Json::FromValue(value, q, &why)) return state.Fail("transform.rotation: " + why);
                transform->SetLocalRotation(q);
            } else if (key == "scale") {
                glm::vec3 v;
                if (!Json::FromValue(value, v, &why)) return state.Fail("transform.scale: " + why);
                transform->SetLocalScale(v);
            } else {
                return state.Fail("unknown transform member \"" + std::string(key) + "\"");
            }
        }
        return true;
    }

    bool AddComponent(const boost::json::value& json, GameObject* object, const std::string& path) {
        if (!json.is_object()) return state.Fail("a component is a JSON object");
        const auto* type = json.get_object().if_contains("type");
        if (!type || !type->is_string()) return state.Fail("a component needs a \"type\"");
        const std::string typeName(type->get_string());
        auto it = Types().find(typeName);
        // Gives errors the form "Canvas/Panel Image"; the field reader then adds the member, as in
        // "Canvas/Panel Image.m_Sprite".
        state.where = path + " " + typeName;
        if (it == Types().end()) return state.Fail("unknown component type \"" + typeName + "\"");
        // A type the object already has once (the RectTransform a canvas added) is filled, not doubled.
        Component* component = nullptr;
        for (const auto& existing : object->Components()) {
            const Component& present = *existing;
            // typeid on a reference yields the component's actual class, so only an exact match
            // counts and a derived class does not. Two entries of the same type on one object
            // therefore fill the same component, the second over the first.
            if (std::type_index(typeid(present)) == it->second.type) component = existing.get();
        }
        if (!component) component = it->second.factory(object);
        if (!component) return state.Fail("cannot add component \"" + typeName + "\"");
        // Plain values and assets are stored at once, while members that refer to objects are put
        // on state.pending with the address of the member. The component must stay in place until
        // they are resolved.
        return it->second.reader(*component, json, state);
    }

    // Splits at the first slash: "Canvas/Panel/Ok" looks for a root named Canvas and asks its
    // transform for "Panel/Ok". When several roots share the name, the search goes on to the next
    // one if the rest is not found below the first. Only this document's roots are searched.
    GameObject* FindPath(std::string_view path) const {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->GetName() != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
        }
        return nullptr;
    }

    bool ResolveReferences() {
        // A template requested in this loop is built by a DocumentBuilder of its own, so its
        // references go on another list and this one does not change during the walk.
        for (auto& ref : state.pending) {
            state.where = ref.where;
            GameObject* target = nullptr;
            if (ref.target.is_string()) {
                const std::string_view path(ref.target.get_string());
                target = FindPath(path);
                if (!target) return state.Fail("unknown reference \"" + std::string(path) + "\"");
            } else {
                // ReadField queues only a text or an object that contains "template", so at()
                // finds the key here; its value may still be of the wrong type.
                const auto& t = ref.target.get_object().at("template");
                if (!t.is_string()) return state.Fail("\"template\" is a name");
                std::string why;
                target = Catalogue::Template(std::string_view(t.get_string()), &why);
                if (!target) return state.Fail(why.empty() ? "unknown template \"" + std::string(t.get_string()) + "\"" : why);
            }
            // assign writes the target into the waiting member. It returns false when the object
            // exists but lacks the component type that member refers to.
            if (!ref.assign(target)) {
                const std::string shown = ref.target.is_string() ? std::string(ref.target.get_string()) : Json::Serialize(ref.target);
                return state.Fail("reference \"" + shown + "\" has no component of the member's type");
            }
        }
        return true;
    }

    // The pending references point into the objects destroyed here, so they must not be resolved
    // afterwards.
    void Discard() {
        for (GameObject* root : roots) Object::DestroyImmediate(root);
        roots.clear();
    }
};

// Shared by scenes and templates, which differ in where the roots are listed, how they are created
// and how they are switched on. Any failure leads to a single exit that discards the objects and
// logs the first error.
LoadResult BuildDocument(std::string_view text, std::string_view origin, bool asTemplate) {
    ComponentRegistry::RegisterEngineComponents();
    LoadResult result;
    DocumentBuilder builder;
    builder.asTemplate = asTemplate;
    builder.state.file = std::string(origin);
    boost::json::value document;
    std::string why;
    if (!Json::ParseText(text, document, &why)) {
        result.error = std::string(origin) + ": " + why;
        Debug::LogError("[CONTENT] " + result.error);
        return result;
    }
    bool ok = document.is_object();
    if (!ok) builder.state.Fail("a document is a JSON object");
    if (ok && asTemplate) {
        const auto* root = document.get_object().if_contains("root");
        if (!root) {
            ok = builder.state.Fail("a template document has a \"root\" object");
        } else {
            GameObject* made = nullptr;
            ok = builder.BuildObject(*root, nullptr, "", &made);
        }
    } else if (ok) {
        const auto* objects = document.get_object().if_contains("objects");
        if (!objects || !objects->is_array()) {
            ok = builder.state.Fail("a scene document has an \"objects\" list");
        } else {
            for (const auto& object : objects->get_array()) {
                GameObject* made = nullptr;
                // The assignment inside the condition is intended: ok keeps the result for the
                // steps after the loop, and the first faulty object ends it.
                if (!(ok = builder.BuildObject(object, nullptr, "", &made))) break;
            }
        }
    }
    // Comes after all objects are built and before any root is switched on, so an Awake sees its
    // references filled in.
    if (ok) ok = builder.ResolveReferences();
    if (!ok) {
        builder.Discard();
        result.error = builder.state.error;
        Debug::LogError("[CONTENT] " + result.error);
        return result;
    }
    if (!asTemplate) {
        for (const Built& b : builder.built) {
            // Scene roots were created inactive, so those authored inactive need no call. Children
            // already carry their own state and follow their root.
            if (!b.object->GetTransform()->GetParent() && b.active) b.object->SetActive(true);
        }
    } else {
        for (const Built& b : builder.built) {
            // CreateTemplate is not told the authored state, so it is set here for both values.
            if (!b.object->GetTransform()->GetParent()) b.object->SetActive(b.active);
        }
    }
    result.ok = true;
    result.roots = builder.roots;
    return result;
}

LoadResult LoadFromFile(const fs::path& file, bool asTemplate) {
    std::string text, why;
    if (!ReadFileText(file, text, &why)) {
        LoadResult result;
        result.error = file.string() + ": " + (why == "cannot read the file" ? "cannot read the document" : why);
        Debug::LogError("[CONTENT] " + result.error);
        return result;
    }
    return BuildDocument(text, file.string(), asTemplate);
}

}  // namespace

LoadResult ContentLoader::LoadScene(const fs::path& file) { return LoadFromFile(file, false); }
LoadResult ContentLoader::LoadSceneText(std::string_view text, std::string_view origin) {
    return BuildDocument(text, origin, false);
}
LoadResult ContentLoader::LoadTemplate(const fs::path& file) { return LoadFromFile(file, true); }
LoadResult ContentLoader::LoadTemplateText(std::string_view text, std::string_view origin) {
    return BuildDocument(text, origin, true);
}

// The scene's document is read each time the builder runs, so a changed file shows at the next
// load. The path and name are copied into the builder and outlive this call. A negative index
// leaves the build index alone.
void ContentLoader::RegisterScene(std::string name, fs::path file, int buildIndex) {
    if (buildIndex >= 0) SceneManager::SetBuildIndex(name, buildIndex);
    SceneManager::RegisterBuilder(name, SceneManager::Builder([file, name](Scene&) {
                                      LoadResult result = ContentLoader::LoadScene(file);
                                      // A success clears the error of an earlier attempt, so
                                      // SceneLoadError speaks of the last load only.
                                      if (result.ok) C().sceneErrors.erase(name);
                                      else C().sceneErrors[name] = result.error;
                                      return result.ok;
                                  }));
}

std::string ContentLoader::SceneLoadError(std::string_view name) {
    auto found = C().sceneErrors.find(name);
    return found == C().sceneErrors.end() ? std::string() : found->second;
}

// Takes paths and indices as the catalogue has them now, so it belongs after the catalogues are
// loaded and must be called again for scenes added later.
void ContentLoader::RegisterCatalogueScenes() {
    for (const auto& name : Catalogue::SceneNames()) {
        RegisterScene(name, Catalogue::ScenePath(name), Catalogue::SceneBuildIndex(name));
    }
}

// A root given through SetContentRoot comes first, then the environment variable if it is set and
// not empty, then "content" under the current folder. The result is kept, so later changes to the
// environment or the current folder have no effect.
fs::path ContentLoader::ContentRoot() {
    auto& root = C().contentRoot;
    if (root.empty()) {
        if (const char* env = std::getenv("DV_CONTENT_DIR"); env && *env) {
            root = env;
        } else {
            root = fs::current_path() / "content";
        }
    }
    return root;
}

// An empty path makes the next ContentRoot call work the folder out again.
void ContentLoader::SetContentRoot(fs::path root) { C().contentRoot = std::move(root); }

}  // namespace Engine
