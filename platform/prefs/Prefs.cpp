/*
 * Keeps typed key-value settings in memory and, for file stores, in a JSON file that is replaced
 * whole on each save. A FileStore loads in its constructor; getters and setters then work only on
 * the map under m_Mutex, and nothing reaches the disk until Save. Loading drops single bad
 * entries, while an unreadable file is set aside and the store starts empty. Prefs and Secrets
 * each hold one replaceable store, and an installed FileStore is also saved when the application
 * quits. Secrets files add ownership and permission checks on the same path.
 */
#include "platform/prefs/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include <boost/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace Engine {

// ---------------------------------------------------------------- KeyValueStore

void KeyValueStore::Set(std::string_view key, Value value) {
    std::lock_guard lock(m_Mutex);
    // The lookup takes the view as it is; a string is built only for a new key. An existing key
    // may change type here, after which getters of the old type return their default.
    auto found = m_Values.find(key);
    if (found == m_Values.end()) {
        m_Values.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
    m_Dirty = true;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
// A rejected value returns before Set, so neither the map nor the dirty flag changes.
void KeyValueStore::SetFloat(std::string_view key, float value) {
    // A value the file cannot hold would make the whole store unreadable at the next start.
    if (!std::isfinite(value)) {
        Debug::LogError("SetFloat('" + std::string(key) + "'): the value is not a finite number; the key keeps its value");
        return;
    }
    Set(key, value);
}
void KeyValueStore::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

// No conversion between types: a key stored as the float 3.0 reads as `defaultValue` here, just
// like a missing key.
int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end()) return defaultValue;
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

// Returns a copy, so the text stays valid when another thread later changes or deletes the key.
std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(m_Mutex);
    return m_Values.find(key) != m_Values.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_Mutex);
    auto found = m_Values.find(key);
    // Deleting a missing key changes nothing, so it does not mark the store dirty.
    if (found != m_Values.end()) {
        m_Values.erase(found);
        m_Dirty = true;
    }
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(m_Mutex);
    m_Values.clear();
    m_Dirty = true;
}

// Gives the value in whatever type it was stored, which tells a missing key from one holding
// another type.
std::optional<KeyValueStore::Value> KeyValueStore::Get(std::string_view key) const {
    std::lock_guard lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end()) return std::nullopt;
    return found->second;
}

size_t KeyValueStore::Count() const {
    std::lock_guard lock(m_Mutex);
    return m_Values.size();
}

// ---------------------------------------------------------------- FileStore

namespace {

// Allocated once and never freed, so it outlives every static object. Save calls the hook between
// writing the temporary file and renaming it.
std::function<void()>& FaultHook() {
    static auto* hook = new std::function<void()>();
    return *hook;
}

// Must be called straight after the failing call, since a later one such as close may overwrite
// errno.
std::string ErrorText() { return std::strerror(errno); }

// File layout: {"key": {"i": 3}, "other": {"f": 0.5}, "name": {"s": "text"}}
// Reads one entry; false with `error` when it holds no value this store can keep.
bool ReadEntry(const boost::json::value& json, KeyValueStore::Value& out, std::string& error) {
    const auto* entry = json.if_object();
    // Exactly one member is allowed, so {"i": 3, "f": 0.5} is rejected rather than one type being
    // picked.
    if (!entry || entry->size() != 1) {
        error = "has no single typed value";
        return false;
    }
    const auto& [type, value] = *entry->begin();
    if (type == "i" && (value.is_int64() || value.is_uint64())) {
        // The parser uses uint64 only for numbers beyond int64, so both forms are compared in
        // their own type before narrowing. 2147483647 fits; 2147483648 is out of range. A number
        // written as 3.0 is a double and falls through to the unknown type error.
        const bool fits = value.is_int64() ? value.as_int64() >= std::numeric_limits<int32_t>::min() &&
                                                 value.as_int64() <= std::numeric_limits<int32_t>::max()
                                           : value.as_uint64() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        if (!fits) {
            error = "is out of range";
            return false;
        }
        out = static_cast<int32_t>(value.is_int64() ? value.as_int64() : static_cast<int64_t>(value.as_uint64()));
        return true;
    }
    if (type == "f" && value.is_number()) {
        // Whole numbers are accepted too, so {"f": 1} reads as 1.0. The check comes after
        // narrowing because 1e300 is finite as a double but not as a float.
        const float number = static_cast<float>(value.to_number<double>());
        if (!std::isfinite(number)) {
            error = "is not a finite number";
            return false;
        }
        out = number;
        return true;
    }
    if (type == "s" && value.is_string()) {
        out = std::string(value.as_string());
        return true;
    }
    error = "has an unknown type";
    return false;
}

// The whole text fails only when it is no JSON object; an unreadable entry is left out and named
// in `dropped` (key, reason), so one bad value never costs the other keys.
bool ReadStore(const std::string& text, std::map<std::string, KeyValueStore::Value, std::less<>>& out, std::string& error,
               std::vector<std::pair<std::string, std::string>>& dropped) {
    // With an error code, bad syntax is reported through `code` instead of thrown.
    boost::system::error_code code;
    boost::json::value root = boost::json::parse(text, code);
    if (code) {
        error = code.message();
        return false;
    }
    if (!root.is_object()) {
        error = "not an object";
        return false;
    }
    for (const auto& member : root.as_object()) {
        std::string why;
        KeyValueStore::Value value;
        if (ReadEntry(member.value(), value, why)) {
            out[std::string(member.key())] = std::move(value);
        } else {
            dropped.emplace_back(std::string(member.key()), std::move(why));
        }
    }
    return true;
}

// Reads the store file. Secrets files (`ownerOnly`) are opened without following a link, and only
// when they are a regular file of this user; one that others could read is made owner-only first.
// False with `refused` set when the file must not be read; false alone when it cannot be read.
bool ReadStoreFile(const std::filesystem::path& path, bool ownerOnly, std::string& text, std::string& error, bool& refused) {
    refused = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (ownerOnly ? O_NOFOLLOW : 0));
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
        refused = ownerOnly && errno == ELOOP;
        error = refused ? "it is a link" : ErrorText();
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the very one read below
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        error = ErrorText();
        ::close(fd);
        return false;
    }
    if (ownerOnly) {
        if (!S_ISREG(info.st_mode)) {
            error = "it is not a regular file";
        } else if (info.st_uid != ::geteuid()) {
            error = "it belongs to another user";
        }
        // `error` doubles as the result of the checks above, so the caller must pass it in empty.
        if (!error.empty()) {
            refused = true;
            ::close(fd);
            return false;
        }
        // The mask 077 covers all group and other bits: 0640 leaves 040 and is tightened, 0600
        // leaves 0 and passes.
        if ((info.st_mode & 077) != 0) {
            if (::fchmod(fd, 0600) == 0) {
                Debug::LogWarning("Secrets file " + path.string() + " was readable by others; it is owner-only now");
            } else {
                error = "it is readable by others and could not be made owner-only: " + ErrorText();
                refused = true;
                ::close(fd);
                return false;
            }
        }
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "read failed: " + ErrorText();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Each value holds one alternative, so every entry gets exactly the one member ReadEntry demands.
// Widening a float to double loses nothing, and the cast on loading gives the same float back.
std::string WriteStore(const std::map<std::string, KeyValueStore::Value, std::less<>>& values) {
    boost::json::object root;
    for (const auto& [key, value] : values) {
        boost::json::object entry;
        if (const auto* i = std::get_if<int32_t>(&value)) entry["i"] = *i;
        if (const auto* f = std::get_if<float>(&value)) entry["f"] = static_cast<double>(*f);
        if (const auto* s = std::get_if<std::string>(&value)) entry["s"] = *s;
        root[key] = std::move(entry);
    }
    return boost::json::serialize(root);
}

std::filesystem::path BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // Only an absolute path counts. XDG_DATA_HOME=/data is used as it is, while "data" is ignored
    // and the folder under HOME is taken.
    if (value && *value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / fallback;
    Debug::LogWarning(std::string("Neither ") + variable + " nor HOME is set; using the current folder");
    return std::filesystem::current_path();
}

std::filesystem::path AppFolder(const std::filesystem::path& base) {
    std::filesystem::path folder = base / Application::Identifier();
    std::error_code error;
    // Only a folder created here is made private; one that already exists keeps its mode. A failed
    // creation is not reported at this point: the path is still returned, and Save tries again.
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (!error) ::chmod(folder.c_str(), 0700);
    }
    return folder;
}

}  // namespace

// Load needs both the path and the owner-only flag, so it runs after the members are set.
FileStore::FileStore(std::filesystem::path path, bool ownerOnly) : m_Path(std::move(path)), m_OwnerOnly(ownerOnly) {
    Load();
}

void FileStore::SetFaultHookForTests(std::function<void()> hook) { FaultHook() = std::move(hook); }

std::filesystem::path FileStore::DataPath(std::string_view fileName) {
    return AppFolder(BaseFolder("XDG_DATA_HOME", ".local/share")) / fileName;
}

std::filesystem::path FileStore::ConfigPath(std::string_view fileName) {
    return AppFolder(BaseFolder("XDG_CONFIG_HOME", ".config")) / fileName;
}

void FileStore::Load() {
    std::error_code exists;
    // A secrets file that is a link (even a dangling one) is there, and refused below.
    const auto status = m_OwnerOnly ? std::filesystem::symlink_status(m_Path, exists) : std::filesystem::status(m_Path, exists);
    // No file is the normal first start: the store stays empty, with no load problem recorded.
    if (!std::filesystem::exists(status)) return;
    std::string text, error;
    bool refused = false;
    const bool read = ReadStoreFile(m_Path, m_OwnerOnly, text, error, refused);
    if (refused) {
        // Left where it is: the next save replaces it with an owner-only file of this user.
        m_LoadProblem = m_Path.string() + " is not read: " + error;
        // Logged before taking the lock, which is held only for the change to the map.
        Debug::LogError("Secrets file " + m_Path.string() + " is not read: " + error + "; the store starts empty");
        std::lock_guard lock(m_Mutex);
        m_Values.clear();
        m_Dirty = true;
        return;
    }
    // Parsed into a separate map, so m_Values is replaced only once the whole text has been read.
    std::map<std::string, Value, std::less<>> values;
    std::vector<std::pair<std::string, std::string>> dropped;
    if (read && ReadStore(text, values, error, dropped)) {
        for (const auto& [key, why] : dropped) {
            Debug::LogError("Preferences file " + m_Path.string() + ": entry '" + key + "' " + why + "; it is dropped");
        }
        std::lock_guard lock(m_Mutex);
        m_Values = std::move(values);
        // Dropped entries are still in the file, so memory and disk already differ.
        m_Dirty = !dropped.empty();
        return;
    }
    // Reached when reading failed or the text is no JSON object. prefs.json becomes
    // prefs.json.corrupt, replacing an earlier backup of that name, so the next save does not
    // overwrite the unreadable data.
    std::filesystem::path backup = m_Path;
    backup += ".corrupt";
    std::error_code renamed;
    std::filesystem::rename(m_Path, backup, renamed);
    m_LoadProblem = m_Path.string() + " is unreadable (" + error + "); kept as " + backup.string();
    Debug::LogError("Preferences file " + m_Path.string() + " is unreadable (" + error + "); kept as " +
                    backup.string() + " and replaced by an empty store" +
                    (renamed ? " (the backup could not be made: " + renamed.message() + ")" : ""));
    std::lock_guard lock(m_Mutex);
    m_Values.clear();
    m_Dirty = true;
}

// Writes everything to a temporary file, then renames it over the real one. Every failure returns
// before the rename takes effect, so the previous file stays intact.
bool FileStore::Save() {
    // One save at a time: they share the temporary file, and a later save must land last.
    std::lock_guard saving(m_SaveMutex);
    std::string text;
    {
        // The map is locked only while it is turned into text, so getters and setters do not wait
        // for the disk. Where both locks are held, m_SaveMutex is taken first; keep that order to
        // avoid a deadlock.
        std::lock_guard lock(m_Mutex);
        text = WriteStore(m_Values);
    }
    // A bare file name has an empty parent path, which could be neither created nor opened; "."
    // stands for it.
    const std::filesystem::path folder = m_Path.parent_path().empty() ? std::filesystem::path(".") : m_Path.parent_path();
    std::error_code made;
    // The result is not checked, because a missing folder makes the open below fail and be logged
    // there.
    std::filesystem::create_directories(folder, made);
    std::filesystem::path temporary = m_Path;
    temporary += ".tmp";
    const mode_t mode = m_OwnerOnly ? 0600 : 0644;
    // Created afresh, never through a link: a stale temporary file (or anything planted under its
    // name) is removed first, and the exclusive create fails rather than write elsewhere.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.c_str(), flags, mode);
    if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) fd = ::open(temporary.c_str(), flags, mode);
    if (fd < 0) {
        Debug::LogError("Preferences could not be saved to " + m_Path.string() + ": " + ErrorText());
        return false;
    }
    // The mode given to open is reduced by the process's umask, so the exact owner-only mode is
    // set on the descriptor, before any secret is written.
    bool ok = !m_OwnerOnly || ::fchmod(fd, 0600) == 0;
    size_t written = 0;
    // write may take only part of the data: if 4096 of 10000 bytes go out, the next call starts at
    // 4096 with 5904 left.
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes counts as failure too, or the loop could spin without progress.
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the real
    // name on an empty or partial file.
    ok = ok && ::fsync(fd) == 0;
    // Taken before close and unlink, which may change errno.
    const std::string failure = ok ? std::string() : ErrorText();
    ::close(fd);
    if (!ok) {
        ::unlink(temporary.c_str());
        Debug::LogError("Preferences could not be saved to " + m_Path.string() + ": " + failure);
        return false;
    }
    if (FaultHook()) FaultHook()();
    // The temporary file lies in the same folder, hence normally on the same file system, where
    // rename swaps the name in one step. A reader sees the whole old file or the whole new one.
    if (::rename(temporary.c_str(), m_Path.c_str()) != 0) {
        const std::string why = ErrorText();
        ::unlink(temporary.c_str());
        Debug::LogError("Preferences could not be saved to " + m_Path.string() + ": " + why);
        return false;
    }
    // Syncing the folder makes the rename itself last through a power loss. The new file is
    // already in place, so a failure here does not fail the save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    std::lock_guard lock(m_Mutex);
    m_Dirty = false;
    return true;
}

// ---------------------------------------------------------------- facades

namespace {
// `store` is never null: it starts as a MemoryStore, and Install replaces a null argument with
// one. A `quitSave` of 0 means no quit handler is registered.
struct Installed {
    std::shared_ptr<KeyValueStore> store = std::make_shared<MemoryStore>();
    EventToken quitSave = 0;
};

Installed& PrefsSlot() {
    // Never freed, so the store can still be reached while other static objects are being
    // destroyed.
    static auto* slot = new Installed();
    return *slot;
}
Installed& SecretsSlot() {
    static auto* slot = new Installed();
    return *slot;
}

void Install(Installed& slot, std::shared_ptr<KeyValueStore> store) {
    // The handler of the previous store goes first, so that store is no longer saved at quit. It
    // is not saved here either; a caller who wants its latest changes on disk must call Save
    // before switching.
    if (slot.quitSave) Application::Quitting().Remove(slot.quitSave);
    slot.quitSave = 0;
    slot.store = store ? std::move(store) : std::make_shared<MemoryStore>();
    if (dynamic_cast<FileStore*>(slot.store.get())) {
        // The handler holds a weak reference, so it does not keep the store alive, and it does
        // nothing if the store is gone by the time of quitting.
        std::weak_ptr<KeyValueStore> weak = slot.store;
        slot.quitSave = Application::Quitting().Add([weak] {
            if (auto store = weak.lock()) store->Save();
        });
    }
}
}  // namespace

// The reference lasts only as long as the store is installed or otherwise owned, so do not keep it
// across a call to Use.
KeyValueStore& Prefs::Store() { return *PrefsSlot().store; }
void Prefs::Use(std::shared_ptr<KeyValueStore> store) { Install(PrefsSlot(), std::move(store)); }
void Prefs::UseDefaultFile() { Use(std::make_shared<FileStore>(FileStore::DataPath("prefs.json"), false)); }

KeyValueStore& Secrets::Store() { return *SecretsSlot().store; }
void Secrets::Use(std::shared_ptr<KeyValueStore> store) { Install(SecretsSlot(), std::move(store)); }
// Passing true turns on the owner-only checks when loading and mode 0600 when saving.
void Secrets::UseDefaultFile() { Use(std::make_shared<FileStore>(FileStore::DataPath("secrets.json"), true)); }

}  // namespace Engine
