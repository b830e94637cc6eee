// Settings: build defaults overridden by the config file, environment, command line and tests;
// secret settings from the secrets store only, never logged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// Sources, overrides and the secrets store are static and shared by all tests in the process. They
// are cleared both before and after a test, so neither an earlier suite nor this one leaves values
// behind.
class SettingsSources : public ::testing::Test {
protected:
    void SetUp() override {
        // A prefix of its own keeps variables in the real environment from overriding the settings
        // under test.
        Settings::SetEnvironmentPrefix("DVTEST_");
        Settings::ClearSources();
        Secrets::Use(nullptr);
        char pattern[] = "/tmp/settings-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        ::unsetenv("DVTEST_GAME_HOST");
        ::unsetenv("DVTEST_SERVICE_KEY");
        Settings::ClearSources();
        Secrets::Use(nullptr);
        std::filesystem::remove_all(folder);
    }
    void WriteConfig(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before it is loaded.
        std::ofstream(folder / "settings.json") << text;
        ASSERT_TRUE(Settings::LoadConfigFile(folder / "settings.json"));
    }
    std::filesystem::path folder;
};

TEST_F(SettingsSources, EachSourceOverridesTheOnesBelowIt) {
    // The setting is built once and looks its value up on each Get, so sources added later show
    // without building it again.
    Setting<std::string> host("game.host", "build.example");
    EXPECT_EQ(host.Get(), "build.example");
    EXPECT_EQ(Settings::SourceOf("game.host"), SettingSource::Default);
    WriteConfig(R"({"game.host": "file.example", "unrelated": 3})");
    EXPECT_EQ(host.Get(), "file.example");
    ::setenv("DVTEST_GAME_HOST", "env.example", 1);
    // The name is the prefix plus the key in capitals, with the dot turned into an underscore.
    EXPECT_EQ(Settings::EnvironmentName("game.host"), "DVTEST_GAME_HOST");
    EXPECT_EQ(host.Get(), "env.example");
    // Both forms, "--set key=value" as two arguments and "--set=key=value" as one, are consumed.
    // The remaining arguments come back in their order.
    const auto rest = Settings::ApplyCommandLine({"--headless", "--set", "game.host=cli.example", "--set=x=1", "scene"});
    EXPECT_THAT(rest, ElementsAre("--headless", "scene"));
    // The environment variable is still set, so this shows that the command line ranks above it.
    EXPECT_EQ(host.Get(), "cli.example");
    EXPECT_EQ(Settings::SourceOf("game.host"), SettingSource::CommandLine);
    Settings::Override("game.host", "test.example");
    EXPECT_EQ(host.Get(), "test.example");
    // Clearing the override uncovers the command line value, which was hidden and not replaced.
    Settings::ClearOverride("game.host");
    EXPECT_EQ(host.Get(), "cli.example");
}

TEST_F(SettingsSources, TypedValuesAndValuesThatDoNotReadAsTheirType) {
    Setting<int> timeout("http.timeout", 30);
    Setting<bool> verbose("log.verbose", false);
    Setting<double> ratio("ui.ratio", 1.5);
    WriteConfig(R"({"http.timeout": "soon", "log.verbose": true, "ui.ratio": 0.75})");
    // The capture starts after the file was loaded, so the message must come from reading the
    // value with Get.
    ScopedLogCapture logs;
    EXPECT_EQ(timeout.Get(), 30);
    EXPECT_TRUE(logs.Sink().Contains("[Settings] 'http.timeout' from the config file is not a valid integer; ignored"));
    EXPECT_TRUE(verbose.Get());
    EXPECT_DOUBLE_EQ(ratio.Get(), 0.75);
    // Overrides are given as text and parsed to the declared type, here to the integer 45.
    Settings::Override("http.timeout", "45");
    EXPECT_EQ(timeout.Get(), 45);
    EXPECT_EQ(Settings::GetString("never.declared"), "");
    EXPECT_TRUE(logs.Sink().Contains("[Settings] 'never.declared' is not declared"));
}

TEST_F(SettingsSources, SecretsComeFromTheSecretsStoreAndAreNeverLogged) {
    // The third argument marks the setting as secret.
    Setting<std::string> key("service.key", "", true);
    ScopedLogCapture logs;
    // Each place gets a different value, so a value that leaks into a log entry also tells where
    // it came from.
    WriteConfig(R"({"service.key": "from-file-123"})");
    Settings::ApplyCommandLine({"--set", "service.key=from-cli-456"});
    EXPECT_EQ(key.Get(), "") << "neither the command line nor the config file may carry a secret";
    EXPECT_TRUE(logs.Sink().Contains("[Settings] 'service.key' is secret and is not taken from the command line"));
    EXPECT_TRUE(logs.Sink().Contains("[Settings] 'service.key' is secret and is not taken from the config file"));

    Secrets::SetString("service.key", "from-secrets-789");
    EXPECT_EQ(key.Get(), "from-secrets-789");
    EXPECT_EQ(Settings::SourceOf("service.key"), SettingSource::SecretsStore);
    ::setenv("DVTEST_SERVICE_KEY", "from-env-000", 1);
    // The secrets store still has its own value, so the environment ranks above it.
    EXPECT_EQ(key.Get(), "from-env-000");

    const std::string described = Settings::Describe();
    // A secret is listed with its name and source, while its value is replaced by asterisks.
    EXPECT_NE(described.find("service.key = *** (environment)"), std::string::npos);
    for (const auto& entry : logs.Sink().Entries()) {
        for (const char* secret : {"from-file-123", "from-cli-456", "from-secrets-789", "from-env-000"}) {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
    EXPECT_EQ(described.find("from-env-000"), std::string::npos);
}

TEST_F(SettingsSources, AnUnreadableConfigFileIsReportedAndChangesNothing) {
    Setting<std::string> host("game.host", "build.example");
    WriteConfig(R"({"game.host": "file.example"})");
    std::ofstream(folder / "broken.json") << "{\"game.host\": ";
    ScopedLogCapture logs;
    EXPECT_FALSE(Settings::LoadConfigFile(folder / "broken.json"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Settings file " + (folder / "broken.json").string() + " is unreadable"));
    // The broken file failed to parse, and the values loaded earlier must stay in force.
    EXPECT_EQ(host.Get(), "file.example");
    // A config file that does not exist counts as success, unlike one that cannot be parsed.
    EXPECT_TRUE(Settings::LoadConfigFile(folder / "missing.json"));
}

}  // namespace
