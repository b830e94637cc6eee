/*
 * Decides whether one analytics line matches a schema held as a JSON object. Load reads and parses
 * the file; Check on text parses the line and passes the object to the other Check, which tests
 * the envelope, finds the parameters allowed for this back-end, kind and name, and then compares
 * each one. The first mismatch ends the check and its text becomes the reason. Checking changes
 * nothing in the schema, so one loaded object can serve several threads at once.
 */
#include "tools/collector/ReportSchema.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace Collector {

namespace {

// Missing and non-text values both come back as empty text, which the parameter loop treats as
// absent.
std::string Str(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

// A missing list counts as an empty one, so a schema without "kinds" refuses every kind.
bool InArray(const boost::json::value* array, const std::string& text) {
    if (!array || !array->is_array()) return false;
    const auto& a = array->as_array();
    return std::any_of(a.begin(), a.end(), [&](const auto& v) { return v.is_string() && v.as_string() == text; });
}

// Whether the value is what its declared type says.
bool ValueHasType(const boost::json::value& value, const std::string& type) {
    if (type == "bool") return value.is_bool();
    // Boost.JSON stores whole numbers as int64 and turns to uint64 only for those too large for
    // it, so both count as integers.
    if (type == "int32" || type == "int64") return value.is_int64() || value.is_uint64();
    // A double with no fraction may be written as 3, which parses as an integer and must still
    // pass.
    if (type == "double") return value.is_double() || value.is_int64();
    if (type == "string") return value.is_string();
    return false;
}

// "reward_name_3" → "reward_name" when the tail is a number.
std::string NumberedPrefix(const std::string& key) {
    // For "reward_name_3" the last underscore is at 11 and the tail is "3", giving "reward_name".
    // "reward_name" itself has the tail "name" and gives an empty prefix, as does a key that ends
    // in an underscore.
    const auto cut = key.rfind('_');
    if (cut == std::string::npos || cut + 1 >= key.size()) return {};
    // The unsigned char parameter matters: isdigit is undefined for negative values, which bytes
    // outside ASCII can be as plain char.
    if (!std::all_of(key.begin() + static_cast<long>(cut) + 1, key.end(), [](unsigned char c) { return std::isdigit(c); })) return {};
    return key.substr(0, cut);
}

}  // namespace

std::optional<ReportSchema> ReportSchema::Load(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the schema " + path.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code parseError;
    auto value = boost::json::parse(text.str(), parseError);
    // Only the outer shape is tested here. Check reads "common" for every kind it knows, and
    // "events", "app_events" or "reports" by kind, with at(), which throws when the section is
    // missing.
    if (parseError || !value.is_object()) {
        if (error) *error = "the schema " + path.string() + " is no JSON object";
        return std::nullopt;
    }
    ReportSchema schema;
    schema.m_Schema = std::move(value.as_object());
    return schema;
}

std::filesystem::path ReportSchema::DefaultPath(const std::filesystem::path& sourceRoot) {
    return sourceRoot / "src" / "analytics" / "AnalyticsSchema.json";
}

std::string ReportSchema::Check(const std::string& line) const {
    boost::system::error_code error;
    auto value = boost::json::parse(line, error);
    if (error || !value.is_object()) return "not a JSON object";
    return Check(value.as_object());
}

std::string ReportSchema::Check(const boost::json::object& line) const {
    const auto* seq = line.if_contains("seq");
    if (!seq || !(seq->is_int64() || seq->is_uint64())) return "no sequence number";
    for (const char* key : {"time", "session", "backend", "kind", "name"})
        if (!line.if_contains(key) || !line.at(key).is_string()) return std::string("no text ") + key;
    const auto* params = line.if_contains("params");
    if (!params || !params->is_array()) return "no parameters";
    const std::string backend = Str(line, "backend"), kind = Str(line, "kind"), name = Str(line, "name");
    if (!InArray(m_Schema.if_contains("backends"), backend)) return "unknown back-end " + backend;
    if (!InArray(m_Schema.if_contains("kinds"), kind)) return "unknown kind " + kind;

    // The parameters this line may carry: own, numbered, common.
    const boost::json::object* own = nullptr;
    const boost::json::object* numbered = nullptr;
    bool common = false;
    if (kind == "user_property") {
        if (!InArray(m_Schema.if_contains("user_properties"), name)) return "unknown user property " + name;
        // A user property carries a single kind of parameter, a text called "value", whatever its
        // name. The object is static because own points to it after this block ends.
        static const boost::json::object value{{"value", "string"}};
        own = &value;
    } else if (kind == "custom_event") {
        const auto& events = m_Schema.at("events").as_object();
        const auto& appEvents = m_Schema.at("app_events").as_object();
        const boost::json::value* event = events.if_contains(name);
        // The app-only events are consulted just for the "app" back-end, and only when the shared
        // list lacks the name.
        if (!event && backend == "app") event = appEvents.if_contains(name);
        if (!event) return "unknown event " + name + " on " + backend;
        own = &event->at("params").as_object();
        if (const auto* n = event->as_object().if_contains("numbered")) numbered = &n->as_object();
        // Common parameters are allowed for events of the shared list only, and not on the
        // "attribution" back-end. An event found in app_events therefore gets none.
        common = backend != "attribution" && events.contains(name);
    } else {
        // Other kinds are looked up by a joined key of the form backend/kind/name, and the entry
        // itself is the map from parameter key to type.
        const auto* report = m_Schema.at("reports").as_object().if_contains(backend + "/" + kind + "/" + name);
        if (!report) return "unknown report " + backend + "/" + kind + "/" + name;
        own = &report->as_object();
    }
    const auto& commonTypes = m_Schema.at("common").as_object();
    for (const auto& entry : params->as_array()) {
        if (!entry.is_object()) return "a parameter is no object";
        const auto& param = entry.as_object();
        const std::string key = Str(param, "key"), type = Str(param, "type");
        const auto* value = param.if_contains("value");
        if (key.empty() || type.empty() || !value) return "a parameter lacks its key, type or value";
        // Two separate tests: here the value against the type the line declares, below that
        // declared type against the schema.
        if (!ValueHasType(*value, type)) return key + ": the value is no " + type;
        std::string expected;
        // The event's own entry wins over the numbered and common ones, so a key such as
        // "reward_name_3" listed by itself keeps its own type.
        if (const auto* t = own->if_contains(key)) {
            expected = std::string(t->as_string());
        } else if (numbered && numbered->contains(NumberedPrefix(key))) {
            expected = std::string(numbered->at(NumberedPrefix(key)).as_string());
        } else if (common && commonTypes.contains(key)) {
            expected = std::string(commonTypes.at(key).as_string());
            // The common section may say just "int"; its width depends on the back-end, int32 for
            // "engagement" and int64 elsewhere.
            if (expected == "int") expected = backend == "engagement" ? "int32" : "int64";
        } else {
            return "unexpected parameter " + key + " in " + name;
        }
        // App analytics writes flags as texts.
        if (backend == "app" && expected == "bool") expected = "string";
        // On "app" a parameter the schema calls bool must be declared as string and hold text;
        // declaring it bool fails here.
        if (expected != type) return key + " is " + type + ", expected " + expected;
    }
    // Only parameters that are present get checked, so an empty list passes once the name is
    // known.
    return {};
}

}  // namespace Collector
