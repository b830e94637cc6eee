/*
 * Keeps declared settings and the text values offered for them, and works out which value applies
 * at the moment one is read. The getters, SourceOf and Describe go through Resolve, which walks
 * the sources in order, checks each candidate text against the declared type and returns a copy
 * that the typed getters parse again. Declarations, loaded values, overrides and the environment
 * prefix share one state object behind one mutex. Texts are stored unchecked, so sources may be
 * filled before or after the settings are declared, but reading a name before its declaration
 * gives an empty text.
 */
#include "platform/prefs/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <boost/json.hpp>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"

namespace Engine {

namespace {

struct Declaration {
    SettingType type;
    std::string defaultValue;
    bool secret;
};

struct SettingsState {
    // Recursive because Resolve holds it while calling Settings::EnvironmentName, which locks it
    // again; a plain mutex would deadlock there.
    std::recursive_mutex mutex;
    std::map<std::string, Declaration, std::less<>> declarations;
    std::map<std::string, std::string, std::less<>> overrides;
    std::map<std::string, std::string, std::less<>> commandLine;
    std::map<std::string, std::string, std::less<>> file;
    // Keys of warnings already logged, such as "invalid:volume:environment", so a setting that is
    // read often does not flood the log.
    std::set<std::string, std::less<>> warned;
    std::string environmentPrefix;
};

SettingsState& State() {
    // Built on first use, so settings declared by static objects work whatever their
    // initialisation order, and not deleted, so reads during program exit still find it.
    static auto* state = new SettingsState();
    return *state;
}

std::string_view TypeName(SettingType type) {
    switch (type) {
        case SettingType::Bool: return "boolean";
        case SettingType::Int: return "integer";
        case SettingType::Float: return "number";
        case SettingType::String: return "text";
    }
    return "value";
}

std::string_view SourceName(SettingSource source) {
    switch (source) {
        case SettingSource::Default: return "default";
        case SettingSource::ConfigFile: return "config file";
        case SettingSource::Environment: return "environment";
        case SettingSource::CommandLine: return "command line";
        case SettingSource::SecretsStore: return "secrets";
        case SettingSource::Override: return "override";
        case SettingSource::Undeclared: return "undeclared";
    }
    return "";
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") return true;
    if (lower == "false" || lower == "0" || lower == "no" || lower == "off") return false;
    return std::nullopt;
}

// The whole text must be one decimal number: "12px" stops at the p, "+5" and " 5" fail at the
// start, and a value beyond 64 bits is refused as out of range, not clamped.
std::optional<int64_t> ParseInt(std::string_view text) {
    int64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Follows the whole-text rule of ParseInt and also reads exponents, so "1e3" gives 1000.
// from_chars ignores the locale, so the decimal sign is a point on every system.
std::optional<double> ParseFloat(std::string_view text) {
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool Valid(SettingType type, std::string_view text) {
    switch (type) {
        case SettingType::Bool: return ParseBool(text).has_value();
        case SettingType::Int: return ParseInt(text).has_value();
        case SettingType::Float: return ParseFloat(text).has_value();
        case SettingType::String: return true;
    }
    return false;
}

// insert reports true only for a new key, so a second bad value from the same source stays silent
// until ClearSources empties the set.
void WarnOnce(SettingsState& state, const std::string& key, const std::string& message) {
    if (state.warned.insert(key).second) Debug::LogWarning(message);
}

// Owns its text, so the result stays valid after Resolve has released the lock and the maps
// change.
struct Resolved {
    std::string value;
    SettingSource source;
    SettingType type;
};

// Each source either returns at once or falls through to the next, and the default ends the chain.
// The lock is held throughout, including the secrets store lookup and the logging, so code called
// from here must not wait for another thread that needs a setting.
Resolved Resolve(std::string_view name) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    auto declared = state.declarations.find(name);
    if (declared == state.declarations.end()) {
        WarnOnce(state, "undeclared:" + std::string(name), "[Settings] '" + std::string(name) + "' is not declared");
        return Resolved{std::string(), SettingSource::Undeclared, SettingType::String};
    }
    const Declaration& declaration = declared->second;
    // Lets a candidate through only if it reads as the declared type. The warning names the source
    // and the type but not the text, because the value may be a secret.
    auto accept = [&](SettingSource source, const std::string& text) -> bool {
        if (Valid(declaration.type, text)) return true;
        WarnOnce(state, "invalid:" + std::string(name) + ":" + std::string(SourceName(source)),
                 "[Settings] '" + std::string(name) + "' from the " + std::string(SourceName(source)) + " is not a valid " +
                     std::string(TypeName(declaration.type)) + "; ignored");
        return false;
    };
    if (auto found = state.overrides.find(name); found != state.overrides.end() && accept(SettingSource::Override, found->second)) {
        return Resolved{found->second, SettingSource::Override, declaration.type};
    }
    if (auto found = state.commandLine.find(name); found != state.commandLine.end()) {
        // The secret check comes before accept, so a refused secret gets this warning alone and
        // its text is not examined.
        if (declaration.secret) {
            WarnOnce(state, "secret-cli:" + std::string(name),
                     "[Settings] '" + std::string(name) + "' is secret and is not taken from the command line");
        } else if (accept(SettingSource::CommandLine, found->second)) {
            return Resolved{found->second, SettingSource::CommandLine, declaration.type};
        }
    }
    const std::string environmentName = Settings::EnvironmentName(name);
    if (const char* value = std::getenv(environmentName.c_str()); value && accept(SettingSource::Environment, value)) {
        return Resolved{value, SettingSource::Environment, declaration.type};
    }
    // Secret settings take this branch even when the store has no entry, which keeps the config
    // file lookup in the else branch out of their reach.
    if (declaration.secret) {
        if (auto value = Secrets::Store().Get(name)) {
            // The store may hold a number, so it is turned into text and judged like the other
            // sources. A float gets six decimals: 0.5 becomes "0.500000", which reads as a Float
            // but not as an Int.
            std::string text;
            if (const auto* s = std::get_if<std::string>(&*value)) text = *s;
            if (const auto* i = std::get_if<int32_t>(&*value)) text = std::to_string(*i);
            if (const auto* f = std::get_if<float>(&*value)) text = std::to_string(*f);
            if (accept(SettingSource::SecretsStore, text)) return Resolved{text, SettingSource::SecretsStore, declaration.type};
        }
        // Reached only when no earlier source gave a usable value, so a secret that is also set
        // properly elsewhere causes no warning about the config file.
        if (state.file.count(name)) {
            WarnOnce(state, "secret-file:" + std::string(name),
                     "[Settings] '" + std::string(name) + "' is secret and is not taken from the config file");
        }
    } else if (auto found = state.file.find(name); found != state.file.end() && accept(SettingSource::ConfigFile, found->second)) {
        return Resolved{found->second, SettingSource::ConfigFile, declaration.type};
    }
    return Resolved{declaration.defaultValue, SettingSource::Default, declaration.type};
}

}  // namespace

void Settings::Declare(std::string name, SettingType type, std::string defaultValue, bool secret) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // A bad default is reported but still stored. Resolve does not check defaults again, so the
    // getters fall back to their own conversions or zero for it.
    if (!Valid(type, defaultValue)) {
        Debug::LogError("[Settings] the default of '" + name + "' is not a valid " + std::string(TypeName(type)));
    }
    state.declarations[std::move(name)] = Declaration{type, std::move(defaultValue), secret};
}

bool Settings::IsDeclared(std::string_view name) {
    std::lock_guard lock(State().mutex);
    return State().declarations.count(name) > 0;
}

std::string Settings::GetString(std::string_view name) { return Resolve(name).value; }

// Works on settings of another type too, trying the strictest reading first: "42" gives 42, "2.9"
// is cut to 2, "yes" gives 1, and other text gives 0.
int64_t Settings::GetInt(std::string_view name) {
    Resolved resolved = Resolve(name);
    if (auto value = ParseInt(resolved.value)) return *value;
    if (auto value = ParseFloat(resolved.value)) return static_cast<int64_t>(*value);
    if (auto value = ParseBool(resolved.value)) return *value ? 1 : 0;
    return 0;
}

double Settings::GetFloat(std::string_view name) {
    Resolved resolved = Resolve(name);
    if (auto value = ParseFloat(resolved.value)) return *value;
    return 0.0;
}

// Only the words and digits known to ParseBool count, so an Int setting holding "1" is true while
// one holding "2" is false.
bool Settings::GetBool(std::string_view name) {
    Resolved resolved = Resolve(name);
    if (auto value = ParseBool(resolved.value)) return *value;
    return false;
}

SettingSource Settings::SourceOf(std::string_view name) { return Resolve(name).source; }

bool Settings::LoadConfigFile(const std::filesystem::path& path) {
    std::error_code exists;
    if (!std::filesystem::exists(path, exists)) return true;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    boost::system::error_code code;
    boost::json::value root = boost::json::parse(text.str(), code);
    if (code || !root.is_object()) {
        Debug::LogError("Settings file " + path.string() + " is unreadable (" + (code ? code.message() : "not an object") +
                        "); its values are not used");
        return false;
    }
    // Values are gathered here and swapped in at the end, so a file that fails to parse leaves the
    // previously loaded values in place, and the lock is not held during reading.
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& member : root.as_object()) {
        const auto& value = member.value();
        std::string key(member.key());
        if (value.is_string()) {
            values[key] = std::string(value.as_string());
        } else if (value.is_bool()) {
            values[key] = value.as_bool() ? "true" : "false";
        } else if (value.is_int64()) {
            values[key] = std::to_string(value.as_int64());
        } else if (value.is_uint64()) {
            // The parser picks the unsigned kind only for numbers above the signed 64-bit range,
            // so such a text fails for an Int setting but still serves a Float or String one.
            values[key] = std::to_string(value.as_uint64());
        } else if (value.is_double()) {
            char buffer[64];
            // Writes the shortest text that reads back as the same double, without a terminating
            // zero, hence the length from result.ptr. A 3.0 in the file becomes "3" and so also
            // suits an Int setting.
            auto result = std::to_chars(buffer, buffer + sizeof buffer, value.as_double());
            values[key] = std::string(buffer, result.ptr);
        } else {
            Debug::LogWarning("[Settings] '" + key + "' in " + path.string() + " is not a text, number or boolean; ignored");
        }
    }
    std::lock_guard lock(State().mutex);
    // Replaces the whole map: names present in an earlier file but absent from this one are
    // forgotten, not merged.
    State().file = std::move(values);
    return true;
}

bool Settings::LoadDefaultConfigFile() { return LoadConfigFile(FileStore::ConfigPath("settings.json")); }

// Stores pairs without asking whether the name is declared. Repeated calls add to the same map,
// and the last pair for a name wins.
std::vector<std::string> Settings::ApplyCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest;
    auto take = [](std::string_view pair) {
        // Splits at the first equals sign, so "url=a=b" sets url to "a=b" and "name=" sets an
        // empty text, while "=x" is refused for lack of a name.
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            Debug::LogWarning("[Settings] --set needs name=value");
            return;
        }
        std::lock_guard lock(State().mutex);
        State().commandLine[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--set") {
            if (i + 1 < arguments.size()) {
                // The argument after --set is consumed whatever it looks like, so it does not
                // reach the returned list even when it is no valid pair.
                take(arguments[++i]);
            } else {
                Debug::LogWarning("[Settings] --set needs name=value");
            }
        } else if (argument.starts_with("--set=")) {
            take(std::string_view(argument).substr(6));
        } else {
            rest.push_back(argument);
        }
    }
    return rest;
}

void Settings::SetEnvironmentPrefix(std::string prefix) {
    std::lock_guard lock(State().mutex);
    State().environmentPrefix = std::move(prefix);
}

// With the prefix "APP_", "net.max-players" becomes "APP_NET_MAX_PLAYERS". The prefix is used as
// given, not upper-cased, and names differing only in punctuation or case, such as "a.b" and
// "a_b", share one variable.
std::string Settings::EnvironmentName(std::string_view name) {
    std::string text;
    {
        std::lock_guard lock(State().mutex);
        text = State().environmentPrefix;
    }
    // The loop variable is unsigned because isalnum and toupper are undefined for negative char
    // values.
    for (unsigned char c : name) text += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return text;
}

void Settings::Override(std::string name, std::string value) {
    std::lock_guard lock(State().mutex);
    State().overrides[std::move(name)] = std::move(value);
}

void Settings::ClearOverride(std::string_view name) {
    std::lock_guard lock(State().mutex);
    if (auto found = State().overrides.find(name); found != State().overrides.end()) State().overrides.erase(found);
}

// The environment prefix, the environment itself and the secrets store are untouched. Clearing the
// warned set lets the same problems be logged again for newly loaded sources.
void Settings::ClearSources() {
    std::lock_guard lock(State().mutex);
    State().overrides.clear();
    State().commandLine.clear();
    State().file.clear();
    State().warned.clear();
}

std::string Settings::Describe() {
    std::vector<std::pair<std::string, bool>> names;
    {
        std::lock_guard lock(State().mutex);
        // Names are copied first so that the lock is free between settings; the map's ordering
        // gives the sorted output.
        for (const auto& [name, declaration] : State().declarations) names.emplace_back(name, declaration.secret);
    }
    std::string text;
    for (const auto& [name, secret] : names) {
        Resolved resolved = Resolve(name);
        text += name + " = " + (secret ? std::string("***") : resolved.value) + " (" + std::string(SourceName(resolved.source)) + ")\n";
    }
    return text;
}

}  // namespace Engine
