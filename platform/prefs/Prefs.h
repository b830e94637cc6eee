#pragma once
// The device key-value store (int, float and string values) and the secrets store.
//
// A key holds one value; setting it with another type replaces it. Reading a missing key, or a key
// of another type, gives the default. `Prefs` is the device preferences and `Secrets` the owner-only
// secrets file (tokens); both default to memory stores until a run installs file stores.
//
// File stores write atomically: the whole store goes to "<file>.tmp" (created exclusively, never
// through a link; owner-only for the secrets), which is flushed to disk, then renamed over the file
// and the folder flushed — a crash leaves either the old store or the new one. Saves are taken one
// at a time. A file that is no JSON object is logged, kept aside as "<file>.corrupt" and replaced by
// an empty store; an unreadable entry is logged and dropped, the other keys kept. Non-finite floats
// are refused by SetFloat (error log, the key keeps its value). A secrets file is read only when it
// is a regular file of this user (not a link); one that others can read is made owner-only.
// Stores are thread-safe.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class KeyValueStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    virtual ~KeyValueStore() = default;

    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::optional<Value> Get(std::string_view key) const;
    size_t Count() const;

    // Writes the store to its backing (nothing to do in memory). False (error logged) on failure.
    virtual bool Save() { return true; }
    // Why the store started empty although its backing held something (naming the file and where
    // it was kept); empty when it read whole.
    virtual std::string LoadProblem() const { return {}; }
    // Where the store is kept, for log lines ("memory" in memory).
    virtual std::string Where() const { return "memory"; }

protected:
    void Set(std::string_view key, Value value);
    mutable std::mutex m_Mutex;
    std::map<std::string, Value, std::less<>> m_Values;
    bool m_Dirty = false;
};

class MemoryStore final : public KeyValueStore {};

class FileStore final : public KeyValueStore {
public:
    // Loads `path` if it exists. `ownerOnly` makes the file (and its temporary) mode 0600.
    FileStore(std::filesystem::path path, bool ownerOnly);
    const std::filesystem::path& Path() const { return m_Path; }
    bool Save() override;
    std::string LoadProblem() const override { return m_LoadProblem; }
    std::string Where() const override { return m_Path.string(); }

    // Called after the temporary file is written and flushed, before the rename (crash tests).
    static void SetFaultHookForTests(std::function<void()> hook);

    // "$XDG_DATA_HOME/<application identifier>/<file>" (~/.local/share when unset); the folder is
    // created owner-only when missing.
    static std::filesystem::path DataPath(std::string_view fileName);
    static std::filesystem::path ConfigPath(std::string_view fileName);  // XDG_CONFIG_HOME, ~/.config

private:
    void Load();
    std::mutex m_SaveMutex;
    std::filesystem::path m_Path;
    bool m_OwnerOnly;
    std::string m_LoadProblem;
};

// The typed accessors of a store facade; `Facade::Store()` names the store behind it.
template <class Facade>
class StoreAccess {
public:
    static void SetInt(std::string_view key, int32_t value) { Facade::Store().SetInt(key, value); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Facade::Store().GetInt(key, defaultValue); }
    static void SetFloat(std::string_view key, float value) { Facade::Store().SetFloat(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Facade::Store().GetFloat(key, defaultValue); }
    static void SetString(std::string_view key, std::string value) { Facade::Store().SetString(key, std::move(value)); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Facade::Store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Facade::Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Facade::Store().DeleteKey(key); }
    static void DeleteAll() { Facade::Store().DeleteAll(); }
    static bool Save() { return Facade::Store().Save(); }
};

// The device preferences.
class Prefs : public StoreAccess<Prefs> {
public:
    static KeyValueStore& Store();
    // Installs a store (null: a fresh memory store). A file store is also saved at application quit.
    static void Use(std::shared_ptr<KeyValueStore> store);
    // "prefs.json" in the data folder.
    static void UseDefaultFile();
};

// The secrets store: same interface, owner-only file, values never logged.
class Secrets : public StoreAccess<Secrets> {
public:
    static KeyValueStore& Store();
    static void Use(std::shared_ptr<KeyValueStore> store);
    // "secrets.json" in the data folder, mode 0600.
    static void UseDefaultFile();
};

}  // namespace Engine
