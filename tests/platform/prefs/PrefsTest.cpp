// The device preferences and the secrets store: typed values, atomic file writes, corruption.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that contents compare byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the whole content. The stream closes when the function returns, so the bytes are in the
// file before a caller opens a store on it.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Gives each test its own new folder, so files left by one test, including temporary and
// kept-aside ones, cannot affect another.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // This must be a writable array, because mkdtemp replaces the X characters in place with
        // the name it chose.
        char pattern[] = "/tmp/prefs-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The hook is static and outlives any one store, so it is cleared here to keep a later
        // test from running it.
        FileStore::SetFaultHookForTests(nullptr);
        // With an error code the removal does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST(KeyValueStore, TypedValuesDefaultsAndReplacement) {
    MemoryStore store;
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetString("missing", "none"), "none");
    store.SetInt("count", 3);
    store.SetFloat("volume", 0.25f);
    store.SetString("name", "Ana");
    EXPECT_EQ(store.GetInt("count"), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
    EXPECT_EQ(store.GetString("name"), "Ana");
    // The key holds the integer 3, yet the result is -1, not 3.0: numbers are not converted
    // between types.
    EXPECT_EQ(store.GetFloat("count", -1.0f), -1.0f) << "a value of another type reads as the default";
    // A key holds one value of one type, so setting text discards the integer and the integer read
    // falls back to its default.
    store.SetString("count", "three");
    EXPECT_EQ(store.GetInt("count", -1), -1);
    EXPECT_EQ(store.GetString("count"), "three");
    EXPECT_TRUE(store.HasKey("name"));
    store.DeleteKey("name");
    EXPECT_FALSE(store.HasKey("name"));
    store.DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
}

TEST_F(Files, SavedValuesReadBackExactly) {
    const fs::path path = folder / "prefs.json";
    {
        // The inner block destroys this store before the next one opens, so the values read later
        // can come only from the file.
        FileStore store(path, false);
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        // One third has no exact binary form. The exact comparison below holds only if the file
        // carries enough digits to restore the same float.
        store.SetFloat("third", 1.0f / 3.0f);
        // A quote and a newline need escaping in JSON, and the two bytes in between are a UTF-8
        // letter that must come back unchanged.
        store.SetString("text", "quote \" and \xc3\xa9 and \n");
        store.SetString("", "empty key");
        ASSERT_TRUE(store.Save());
    }
    FileStore again(path, false);
    EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(again.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(again.GetString("text"), "quote \" and \xc3\xa9 and \n");
    EXPECT_EQ(again.GetString(""), "empty key");
    // A completed save leaves no temporary file, since that file is renamed to the final name.
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

TEST_F(Files, AnUnreadableFileIsLoggedKeptAsideAndReplacedByAnEmptyStore) {
    const fs::path path = folder / "prefs.json";
    // Text cut off in the middle, an array in place of an object, and a complete object followed
    // by more text each make the whole file unreadable, not just one entry.
    const std::string cases[] = {"{\"name\": {\"s\": \"half", "[1, 2]", "", "{\"n\": {\"i\": 1}} trailing"};
    for (const auto& text : cases) {
        WriteAll(path, text);
        // Removes the copy kept by the previous round, so the later check can only see the one
        // made in this round.
        fs::remove(folder / "prefs.json.corrupt");
        // The capture has to start before the store is built, because the constructor reads the
        // file and logs the error.
        ScopedLogCapture logs;
        FileStore store(path, false);
        EXPECT_EQ(store.Count(), 0u) << text;
        EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 1u) << text;
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Preferences file " + path.string() + " is unreadable")) << text;
        EXPECT_TRUE(logs.Sink().ContainsSubstring("kept as " + path.string() + ".corrupt and replaced by an empty store"));
        EXPECT_EQ(ReadAll(folder / "prefs.json.corrupt"), text);
        // The damaged file is moved, not copied, so its old name stays free until the next save.
        EXPECT_FALSE(fs::exists(path));
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Save());
        // A reopened store shows that the save after the damage produced a readable file.
        EXPECT_EQ(FileStore(path, false).GetInt("fresh"), 1);
    }
}

// One unreadable entry is dropped with an error naming it; every other key survives.
TEST_F(Files, AnUnreadableEntryIsDroppedAndTheRestOfTheStoreKept) {
    const fs::path path = folder / "prefs.json";
    // These cover a value of the wrong type, 4294967296 (2 to the power 32, too large for a 32-bit
    // integer), two type tags at once, a tag other than i, f or s, and 1e300, which is above the
    // largest float of about 3.4e38. The last two are an entry that is no object and one without a
    // tag.
    const std::string bad[] = {
        "{\"i\": \"x\"}", "{\"i\": 4294967296}", "{\"i\": 1, \"s\": \"two\"}", "{\"b\": true}",
        "{\"f\": null}", "{\"f\": 1e300}", "{\"f\": \"NaN\"}", "3", "{}",
    };
    for (const auto& entry : bad) {
        // The bad entry sits between two good ones, so a reader that stopped at the first problem
        // would lose "after".
        WriteAll(path, "{\"before\": {\"i\": 1}, \"bad\": " + entry + ", \"after\": {\"s\": \"kept\"}}");
        ScopedLogCapture logs;
        FileStore store(path, false);
        EXPECT_EQ(store.GetInt("before"), 1) << entry;
        EXPECT_EQ(store.GetString("after"), "kept") << entry;
        EXPECT_FALSE(store.HasKey("bad")) << entry;
        EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 1u) << entry;
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Preferences file " + path.string() + ": entry 'bad'")) << entry;
        // Dropping one entry does not condemn the file, so nothing is moved aside.
        EXPECT_FALSE(fs::exists(folder / "prefs.json.corrupt")) << entry;
    }
}

// A float that is not finite is refused when set, so it can never reach the file.
TEST_F(Files, NonFiniteFloatsAreRefusedAndTheStoreStaysReadable) {
    const fs::path path = folder / "prefs.json";
    {
        FileStore store(path, false);
        store.SetFloat("volume", 0.5f);
        store.SetInt("level", 4);
        ScopedLogCapture logs;
        // Each of the three values is tried on a key that exists and on one that does not, which
        // makes the 3 x 2 = 6 errors counted below.
        for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
            store.SetFloat("volume", value);
            store.SetFloat("fresh", value);
        }
        EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 6u);
        EXPECT_TRUE(logs.Sink().ContainsSubstring("SetFloat('volume'): the value is not a finite number; the key keeps its value"));
        // A refused set leaves an existing value alone and does not create a missing key.
        EXPECT_EQ(store.GetFloat("volume"), 0.5f);
        EXPECT_FALSE(store.HasKey("fresh"));
        ASSERT_TRUE(store.Save());
    }
    ScopedLogCapture logs;
    FileStore again(path, false);
    // No error on reopening shows that no refused value was written by the save.
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 0u);
    EXPECT_EQ(again.GetFloat("volume"), 0.5f);
    EXPECT_EQ(again.GetInt("level"), 4);
}

// Saves from two threads are taken one at a time: every save succeeds and a reader never sees a
// torn or missing file.
TEST_F(Files, ConcurrentSavesAreSerialisedAndEachWriteIsWhole) {
    const fs::path path = folder / "prefs.json";
    FileStore store(path, false);
    // The padding makes each file more than 20000 bytes long, which gives the reader a better
    // chance of catching one that is only partly written.
    store.SetString("padding", std::string(20000, 'p'));
    // The file has to exist before the reader starts, because the reader counts a missing file as
    // torn.
    ASSERT_TRUE(store.Save());
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::atomic<int> torn{0};
    // Both writers share one store but set different keys, so a lost update would show in the
    // final values. Failures are counted and checked on the main thread after the joins.
    auto writer = [&](int id) {
        for (int i = 0; i < 150; ++i) {
            store.SetInt("writer" + std::to_string(id), i);
            if (!store.Save()) ++failures;
        }
    };
    std::thread reader([&] {
        while (writing) {
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            // The stored object ends with a closing brace, so any other last character means the
            // read caught an incomplete file. A failed open leaves the stream in a failed state
            // and is counted too.
            if (!file || text.str().empty() || text.str().back() != '}') ++torn;
        }
    });
    ScopedLogCapture logs;
    std::thread first(writer, 1), second(writer, 2);
    first.join();
    second.join();
    // The flag is cleared only after both writers have finished, so the reader runs throughout the
    // saves. It is then joined before its count is read.
    writing = false;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 0u);
    FileStore again(path, false);
    // The loops run from 0 to 149, so 149 is the last value of each writer, and both must be in
    // the final file.
    EXPECT_EQ(again.GetInt("writer1"), 149);
    EXPECT_EQ(again.GetInt("writer2"), 149);
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

TEST_F(Files, ACrashAfterTheTemporaryFileIsWrittenLeavesTheOldStoreWhole) {
    const fs::path path = folder / "prefs.json";
    {
        FileStore store(path, false);
        store.SetString("name", "old");
        store.SetInt("level", 1);
        ASSERT_TRUE(store.Save());
    }
    const std::string before = ReadAll(path);

    // The save runs in a child process so that the sudden exit ends only the child, and this
    // process can inspect the files it left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer dies between the flushed temporary file and the rename.
        FileStore::SetFaultHookForTests([] { ::_exit(42); });
        FileStore store(path, false);
        // The new content is far longer than the old, so even a partial replacement would show in
        // the byte comparison.
        store.SetString("name", std::string(100000, 'n'));
        store.SetInt("level", 2);
        store.Save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 42 comes only from the hook. A child that got through its save without the hook would
    // exit with 0, and the checks below would prove nothing.
    ASSERT_EQ(WEXITSTATUS(status), 42) << "the writer must have reached the fault point";

    // The leftover shows that the new data had reached the temporary file, while the real file
    // still holds its old bytes.
    EXPECT_TRUE(fs::exists(folder / "prefs.json.tmp"));
    EXPECT_EQ(ReadAll(path), before);
    ScopedLogCapture logs;
    FileStore survivor(path, false);
    // Opening the store beside a leftover temporary file is not treated as an error.
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 0u);
    EXPECT_EQ(survivor.GetString("name"), "old");
    EXPECT_EQ(survivor.GetInt("level"), 1);

    // The next save goes through and replaces the stale temporary file.
    survivor.SetInt("level", 3);
    ASSERT_TRUE(survivor.Save());
    EXPECT_EQ(FileStore(path, false).GetInt("level"), 3);
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

TEST_F(Files, SecretsAreOwnerOnlyEvenWhenAStaleTemporaryFileWasWorldReadable) {
    const fs::path path = folder / "secrets.json";
    // If the save reused this file, its 0644 mode would pass to the secrets file with the rename.
    WriteAll(folder / "secrets.json.tmp", "stale");
    ::chmod((folder / "secrets.json.tmp").c_str(), 0644);
    FileStore secrets(path, true);
    secrets.SetString("token", "s3cr3t");
    ASSERT_TRUE(secrets.Save());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(FileStore(path, true).GetString("token"), "s3cr3t");
}

// A temporary name planted as a link is never followed: the secrets go to the secrets file only.
TEST_F(Files, SecretsNeverFollowAPlantedTemporaryLink) {
    const fs::path path = folder / "secrets.json";
    const fs::path elsewhere = folder / "elsewhere.txt";
    WriteAll(elsewhere, "untouched");
    ::chmod(elsewhere.c_str(), 0644);
    fs::create_symlink(elsewhere, folder / "secrets.json.tmp");
    FileStore secrets(path, true);
    secrets.SetString("token", "s3cr3t");
    ASSERT_TRUE(secrets.Save());
    EXPECT_EQ(ReadAll(elsewhere), "untouched");
    // The final path must be a regular file. Had the link itself been renamed into place, the path
    // would still point elsewhere.
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(FileStore(path, true).GetString("token"), "s3cr3t");
    // symlink_status looks at the link itself, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "secrets.json.tmp")));
}

// A secrets file that others can read is made owner-only when it is opened; one that is a link or
// belongs to another user is not read at all.
TEST_F(Files, SecretsFilesOthersCanReadAreTightenedOrRefused) {
    const fs::path path = folder / "secrets.json";
    const std::string text = "{\"token\": {\"s\": \"s3cr3t\"}}";
    WriteAll(path, text);
    ::chmod(path.c_str(), 0644);
    {
        ScopedLogCapture logs;
        // Opening alone must tighten the mode, since this block never saves. The stored value is
        // still read.
        FileStore secrets(path, true);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(secrets.GetString("token"), "s3cr3t");
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Secrets file " + path.string() + " was readable by others"));
        // The warning may name the file but must not contain the token that was read from it.
        EXPECT_FALSE(logs.Sink().ContainsSubstring("s3cr3t"));
    }

    // A link to another file.
    fs::remove(path);
    // The target has valid content and owner-only permissions, so being reached through a link is
    // the only reason left to refuse it.
    const fs::path target = folder / "target.json";
    WriteAll(target, text);
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, path);
    {
        ScopedLogCapture logs;
        FileStore secrets(path, true);
        EXPECT_EQ(secrets.Count(), 0u);
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Secrets file " + path.string() + " is not read"));
    }

    // A file of another user (only root can make one).
    if (::geteuid() != 0) return;
    fs::remove(path);
    WriteAll(path, text);
    ::chmod(path.c_str(), 0600);
    // The mode is already 0600, so only the foreign owner can cause the refusal. Any user id other
    // than the current one would serve.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ScopedLogCapture logs;
    FileStore secrets(path, true);
    EXPECT_EQ(secrets.Count(), 0u);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Secrets file " + path.string() + " is not read"));
    secrets.SetString("token", "mine");
    // The save puts a new file in place of the old one, so the owner becomes the current user and
    // the foreign content is gone.
    ASSERT_TRUE(secrets.Save());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(Files, SaveFailuresAreReportedNotHidden) {
    // The parent of the store's path is a regular file, so the save fails even for root, whom
    // missing permissions would not stop.
    const fs::path blocked = folder / "not-a-folder";
    WriteAll(blocked, "a file");
    FileStore store(blocked / "prefs.json", false);
    store.SetInt("x", 1);
    ScopedLogCapture logs;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Preferences could not be saved to " + (blocked / "prefs.json").string()));
}

TEST_F(Files, DefaultFilesLiveInTheUsersDataFolderAndPrefsAreSavedAtQuit) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The value is copied because the setenv call below may invalidate the pointer. Afterwards the
    // pointer serves only to tell whether the variable was set at all.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    {
        // Leaving this block destroys the player, and that is the quit at which the preferences
        // are written.
        Player player;
        // The identifier names the folder under the data folder, so it is set before the default
        // files are chosen.
        Application::SetIdentifier("test.app");
        Prefs::UseDefaultFile();
        Secrets::UseDefaultFile();
        Prefs::SetInt("MutedMusic", 1);
        Secrets::SetString("guserinfo", "{}");
        // The secrets are saved explicitly here. This save also creates the application folder,
        // whose owner-only mode is checked next.
        EXPECT_TRUE(Secrets::Save());
        struct stat info {};
        ASSERT_EQ(::stat((folder / "test.app").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_FALSE(fs::exists(folder / "test.app" / "prefs.json")) << "not before quit";
    }
    EXPECT_EQ(FileStore(folder / "test.app" / "prefs.json", false).GetInt("MutedMusic"), 1);
    EXPECT_EQ(FileStore(folder / "test.app" / "secrets.json", true).GetString("guserinfo"), "{}");
    // Both stores are static and still refer to files in the temporary folder, so they are
    // released before that folder is removed.
    Prefs::Use(nullptr);
    Secrets::Use(nullptr);
    Application::SetIdentifier("engine.app");
    if (previous) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
