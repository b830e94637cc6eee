#pragma once
// Typed named settings with build defaults.
//
// Where a value comes from, first match wins:
//   ordinary settings: test override, command line ("--set name=value"), environment
//     (prefix + NAME in upper case, other characters as '_'), the config file, the build default;
//   secret settings:   test override, environment, the secrets store (key = setting name), the build
//     default. A secret given on the command line or in the config file is refused with a warning
//     (command lines are visible to other users; the config file is not owner-only). Secret values
//     are never written to the log: Describe() masks them.
// A value that does not read as the setting's type is logged as a warning and the next source is used.
// Config file: a JSON object of names to strings, numbers or booleans, by default
// "$XDG_CONFIG_HOME/<application identifier>/settings.json".

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

enum class SettingType { Bool, Int, Float, String };
enum class SettingSource { Default, ConfigFile, Environment, CommandLine, SecretsStore, Override, Undeclared };

class Settings {
public:
    // Declares (or re-declares) a setting with its build default in text form.
    static void Declare(std::string name, SettingType type, std::string defaultValue, bool secret = false);
    static bool IsDeclared(std::string_view name);

    // Undeclared names log an error and give the type's zero value.
    static std::string GetString(std::string_view name);
    static int64_t GetInt(std::string_view name);
    static double GetFloat(std::string_view name);
    static bool GetBool(std::string_view name);
    static SettingSource SourceOf(std::string_view name);

    // Missing file: true, nothing read. Unreadable file: error log, false, nothing read.
    static bool LoadConfigFile(const std::filesystem::path& path);
    static bool LoadDefaultConfigFile();
    // Takes "--set name=value" and "--set=name=value" pairs; returns the other arguments in order.
    static std::vector<std::string> ApplyCommandLine(const std::vector<std::string>& arguments);
    static void SetEnvironmentPrefix(std::string prefix);
    static std::string EnvironmentName(std::string_view name);

    static void Override(std::string name, std::string value);  // tests and tools
    static void ClearOverride(std::string_view name);
    // Forgets overrides, command line and config file values (declarations stay).
    static void ClearSources();

    // "name = value (source)" per declared setting, in name order; secrets shown as "***".
    static std::string Describe();
};

// A typed handle: declares the setting with its default on construction.
template <class T>
class Setting {
public:
    Setting(std::string name, T defaultValue, bool secret = false) : m_Name(std::move(name)) {
        Settings::Declare(m_Name, Type(), ToText(defaultValue), secret);
    }
    T Get() const {
        if constexpr (std::is_same_v<T, bool>) return Settings::GetBool(m_Name);
        else if constexpr (std::is_integral_v<T>) return static_cast<T>(Settings::GetInt(m_Name));
        else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(Settings::GetFloat(m_Name));
        else return Settings::GetString(m_Name);
    }
    const std::string& Name() const { return m_Name; }

private:
    static constexpr SettingType Type() {
        if constexpr (std::is_same_v<T, bool>) return SettingType::Bool;
        else if constexpr (std::is_integral_v<T>) return SettingType::Int;
        else if constexpr (std::is_floating_point_v<T>) return SettingType::Float;
        else return SettingType::String;
    }
    static std::string ToText(const T& value) {
        if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
        else if constexpr (std::is_arithmetic_v<T>) return std::to_string(value);
        else return std::string(value);
    }
    std::string m_Name;
};

}  // namespace Engine
