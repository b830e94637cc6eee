// The authored localisation content: the table reads without a skipped row and holds every key the
// built screens and services use, in English and Spanish; services created on demand find it.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>
#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "src/core/server/ClientConstants.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/TextCase.h"
#include "src/ui/widgets/LookupKeys.h"
#include "tests/ui/localization/LocalizationTestSupport.h"

using DV::Utils::ClientConstants;
using DV::Utils::LanguageDynamicService;

namespace {

// Checks the shipped translation table against the keys that the content files, the fixtures and
// the source code really use. The fixture loads the localisation catalogue, from which the
// services are then created on first use. FindNamedKeys scans the source tree with regular
// expressions and returns whole keys and key prefixes; the tests look the keys up in each language
// and search the raw table for the prefixes. Other tests compare the settings' languages with the
// table's header, compose each task's description and try the built-in table on its own.
class LocalizationContentTest : public LocalizationTestSupport::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Starts from an empty catalogue, so the services can find only what is loaded here.
        Engine::Catalogue::Clear();
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/ui/localization/catalogue.json", &error))
            << error;
    }
    void TearDown() override {
        // The world goes first and the catalogue after it, in the reverse order of SetUp.
        World::TearDown();
        Engine::Catalogue::Clear();
    }
};

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an
    // empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every localisation key the authored content and the code name, with where it was seen. Content
// names keys in its key fields; the code in string literals of the key families, outside comments.
// A literal ending in "_", or a loading text's base key, is a prefix the code completes: the tile information's keys are completed
// here with every tile kind, the others (capo names, rarities) must start some key of the table.
struct NamedKeys {
    // Maps a key to the first place it was seen, since emplace leaves an existing entry alone. The
    // place serves only the failure messages.
    std::map<std::string, std::string> keys;
    std::map<std::string, std::string> prefixes;
};

// Collects from the content, then the fixtures, then the code, and sorts out the prefixes last,
// when all of them are known.
NamedKeys FindNamedKeys() {
    namespace fs = std::filesystem;
    NamedKeys named;
    const fs::path root(DV_SOURCE_DIR);
    // Group 1 is the field's name and group 2 its value. An empty value does not match, so a field
    // left blank asks for no key.
    const std::regex contentKey(R"re("(search|sentenceKey|baseTranslationKey)"\s*:\s*"([^"]+)")re");
    const std::regex taskKey(R"re("(Task_[A-Za-z0-9_]+)")re");
    const std::regex titleKey(R"re("(Title[123]_[0-9]+)")re");  // the profile's title lists
    for (const auto& entry : fs::recursive_directory_iterator(root / "content")) {
        // Only the last extension counts, so files such as settings.template.json are read too.
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string text = ReadFile(entry.path());
        const std::string where = fs::relative(entry.path(), root).string();
        // A base key goes to the prefixes and the other two fields to the whole keys. The
        // iterators point into text, which therefore has to be a named variable that outlives the
        // loop.
        for (std::sregex_iterator it(text.begin(), text.end(), contentKey), end; it != end; ++it)
            ((*it)[1] == "baseTranslationKey" ? named.prefixes : named.keys).emplace((*it)[2], where);
        // Title keys are taken from any quoted string of this form, whatever field it stands in.
        for (std::sregex_iterator it(text.begin(), text.end(), titleKey), end; it != end; ++it)
            named.keys.emplace((*it)[1], where);
        // Task keys are collected from this one file only; a similar string in other content is
        // ignored unless it stands in one of the key fields.
        if (entry.path().filename() == "TaskKeys.json")
            for (std::sregex_iterator it(text.begin(), text.end(), taskKey), end; it != end; ++it)
                named.keys.emplace((*it)[1], where);
    }
    // The player titles of the test states and the stand-in's answers are shown as they stand.
    const std::regex fixtureTitle(R"re("title[123]"\s*:\s*"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(root / "tests" / "fixtures")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string text = ReadFile(entry.path());
        const std::string where = fs::relative(entry.path(), root).string();
        for (std::sregex_iterator it(text.begin(), text.end(), fixtureTitle), end; it != end; ++it)
            named.keys.emplace((*it)[1], where);
    }
    // The quotes belong to the pattern, so the whole literal must be a key: "Btn_Retry" matches,
    // while a sentence that merely contains Btn_Retry does not. Braces are allowed so that format
    // strings are caught as well.
    const std::regex codeKey(
        R"re("((?:Btn|Txt|Tx|txt|TileDesc|TileTitle|Popup|ERR|WAR|Task|Tab|Battle|Cons|Desc|Loading|PlayerProfile|Dices|Capo|CapoRarity|CatchPhrase)_[A-Za-z0-9_{}]*)")re");
    // The tests folder is left out, so keys that tests invent are not demanded of the table.
    for (const char* folder : {"src", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            if (entry.path().stem() == "AudioIDs") continue;  // sound names, not keys
            if (entry.path().stem() == "TestClicker") continue;  // button object names, not keys
            std::istringstream lines(ReadFile(entry.path()));
            const std::string where = fs::relative(entry.path(), root).string();
            for (std::string line; std::getline(lines, line);) {
                // Cuts the line at the first "//", so a key quoted in a line comment is not
                // collected.
                const size_t comment = line.find("//");
                if (comment != std::string::npos) line.resize(comment);
                for (std::sregex_iterator it(line.begin(), line.end(), codeKey), end; it != end; ++it) {
                    std::string key = (*it)[1];
                    // A literal such as "TileDesc_" is no key by itself. Treated as one, it would
                    // fail the look-up in each language.
                    if (key.ends_with("_")) {
                        named.prefixes.emplace(key, where);
                    } else if (const size_t slot = key.find("{0}"); slot != std::string::npos) {
                        // Everything from the slot on is replaced by 0: a literal "Txt_Step_{0}"
                        // would be checked as Txt_Step_0.
                        named.keys.emplace(key.substr(0, slot) + "0", where);  // a format: its first key
                    } else {
                        named.keys.emplace(key, where);
                    }
                }
            }
        }
    }
    // Has to wait until the scans are over, because a prefix and the same string as a key may come
    // from different files in either order.
    for (const auto& [prefix, where] : named.prefixes) named.keys.erase(prefix);  // a base key's default in the code
    for (const std::string prefix : {"TileDesc_", "TileTitle_"}) {
        // erase returns 0 when nobody named the prefix, and then no tile keys are demanded.
        // Otherwise the prefix is replaced by its complete keys.
        if (!named.prefixes.erase(prefix)) continue;
        // Visits the enumerators of TileInfoType at compile time, so a new tile kind is demanded
        // of the table without a change here. A kind whose name in capitals is RAID gives
        // TileDesc_RAID.
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<TileInfoType>>([&](auto d) {
            named.keys.emplace(prefix + TextCase::ToUpper(d.name), "the tile information pop-up");
        });
    }
    return named;
}

}  // namespace

// The content and the code name no key the table lacks, in any of the three languages, and no key
// family whose keys are all missing.
TEST_F(LocalizationContentTest, EveryKeyTheContentAndTheCodeNameHasItsThreeTexts) {
    LanguageService* service = LanguageService::Instance();
    // Stops here if no table was installed, since the look-ups below would then test the wrong
    // source.
    ASSERT_TRUE(service->serviceReady());
    const NamedKeys named = FindNamedKeys();
    // With a wrong path or pattern the loops below would have nothing to check and would pass.
    // This lower limit and the sample keys after it rule that out.
    ASSERT_GT(named.keys.size(), 100u) << "the scan found the keys";
    EXPECT_TRUE(named.keys.contains("TileDesc_RAID"));
    EXPECT_TRUE(named.keys.contains("Popup_PlayerProfile_SocialMode"));
    EXPECT_TRUE(named.keys.contains("Title3_24"));
    // This name fits neither the numbered title pattern nor the code's key families; the titles in
    // the fixtures are one way it gets collected.
    EXPECT_TRUE(named.keys.contains("title_king"));
    for (Language language : {Language::English, Language::Spanish, Language::German}) {
        service->SetLanguage(language);
        for (const auto& [key, where] : named.keys) {
            const std::string text = service->GetMessageByKey(key);
            // An empty cell counts as a text for the service, so it is tested separately. The
            // start "E:" covers both a missing key ("E: KNF") and a missing translation
            // ("E:TNF!").
            EXPECT_FALSE(text.empty() || text.starts_with("E:")) << key << " (" << where << ") in " << LanguageName(language)
                                                                 << ": " << text;
        }
    }
    // The service answers only for whole keys, so prefixes are searched in the raw file. The
    // leading newline ties the match to the start of a row, where the key stands.
    const std::string table = ReadFile(std::string(DV_SOURCE_DIR) + "/content/ui/localization/Translations.tsv");
    for (const auto& [prefix, where] : named.prefixes)
        EXPECT_NE(std::string::npos, table.find("\n" + prefix)) << "no key starts with " << prefix << " (" << where << ")";
}

// The settings' language toggles offer exactly the languages of the table's header.
TEST_F(LocalizationContentTest, TheSettingsOfferTheTablesLanguages) {
    const std::string table = ReadFile(std::string(DV_SOURCE_DIR) + "/content/ui/localization/Translations.tsv");
    std::set<std::string> header;
    // Only the first line is split, at its tabs. Removing the caption of the key column leaves the
    // language names.
    std::istringstream cells(table.substr(0, table.find('\n')));
    for (std::string cell; std::getline(cells, cell, '\t');) header.insert(cell);
    header.erase("Key");
    const std::string settings = ReadFile(std::string(DV_SOURCE_DIR) + "/content/startup/settings/settings.template.json");
    const std::regex toggle(R"re("m_language"\s*:\s*"([^"]+)")re");
    // A set ignores order and repeats, so the comparison below fails only when a language is
    // missing on one side or the other.
    std::set<std::string> offered;
    for (std::sregex_iterator it(settings.begin(), settings.end(), toggle), end; it != end; ++it) offered.insert((*it)[1]);
    EXPECT_EQ(header, offered);
    EXPECT_NE(std::string::npos, settings.find("\"ToggleGroup\"")) << "one language marked at a time";
}

TEST_F(LocalizationContentTest, TheTableHoldsEveryKeyInEnglishAndSpanish) {
    LanguageService* service = LanguageService::Instance();
    // Read right after the service is created and before any look-up, so the errors counted are
    // those of starting up and reading the table.
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    ASSERT_TRUE(service->serviceReady());

    // Lists the constants themselves, so this check does not depend on the source scan and follows
    // a constant whose value changes. The literals at the end are numbered keys written out in
    // full.
    std::vector<std::string_view> keys = {
        ClientConstants::ERR_HEADER_MAINTENANCE, ClientConstants::ERR_CONTENT_MAINTENANCE,
        ClientConstants::ERR_HEADER_COMMUNICATION, ClientConstants::ERR_CONTENT_COMMUNICATION,
        ClientConstants::ERR_HEADER_OUTDATEDCLIENT, ClientConstants::ERR_CONTENT_OUTDATEDCLIENT,
        ClientConstants::ERR_HEADER_FATAL, ClientConstants::ERR_CONTENT_FATAL, ClientConstants::ERR_HEADER_SYNC,
        ClientConstants::ERR_CONTENT_SYNC, ClientConstants::ERR_HEADER_BANKALREADYFULL,
        ClientConstants::ERR_CONTENT_BANKALREADYFULL, ClientConstants::ERR_HEADER_UNKAUTH,
        ClientConstants::ERR_CONTENT_UNKAUTH, ClientConstants::WAR_HEADER_LOGOUT, ClientConstants::WAR_CONTENT_LOGOUT,
        ClientConstants::BTN_CLOSE, ClientConstants::BTN_CONTINUE, ClientConstants::BTN_RETRY,
        ClientConstants::BTN_GOTOSTORE, ClientConstants::BTN_CANCEL, ClientConstants::TXT_VERSION,
        LanguageDynamicService::KEY_UNKNOWNPLAYER, LanguageDynamicService::KEY_USER_TEAM,
        LanguageDynamicService::KEY_ENEMY_TEAM, LanguageDynamicService::KEY_CONS_NA,
        LanguageDynamicService::KEY_DESC_HOUSE, LanguageDynamicService::KEY_DESC_BSNS_MAX,
        LanguageDynamicService::KEY_DESC_BSNS_BROKEN, LanguageDynamicService::KEY_HEADER_HOUSE_REPAIR,
        LanguageDynamicService::KEY_DESC_BSNS, LanguageDynamicService::KEY_DESC_BSNS_NOTOWNED,
        LanguageDynamicService::KEY_HEADER_BSNS_NOTOWNED, LanguageDynamicService::KEY_HEADER_BANK_OPERATIONAL,
        LanguageDynamicService::KEY_DESC_BANK_NOTOWNED, LanguageDynamicService::KEY_HEADER_BANK_DESTROYED,
        LanguageDynamicService::KEY_TXT_UNLOCK_AT_LVL, LanguageDynamicService::KEY_TXT_MAX,
        LanguageDynamicService::KEY_TXT_MAX_LVL, LanguageDynamicService::KEY_TXT_MAX_LVL_DESC,
        LanguageDynamicService::KEY_TXT_LVL, LanguageDynamicService::KEY_TXT_UPGRADE,
        LanguageDynamicService::KEY_TXT_BATTLE, LanguageDynamicService::KEY_TXT_REPAIR,
        LanguageDynamicService::KEY_TXT_MANAGE, LanguageDynamicService::KEY_DEFEAT_MESSAGE,
        "Battle_Results_Victory_Message_0", "Loading_Txt_00", "Loading_Txt_04",
    };
    // German is checked along with the two languages in the test's name.
    for (Language language : {Language::English, Language::Spanish, Language::German}) {
        service->SetLanguage(language);
        for (std::string_view key : keys) {
            const std::string text = service->GetMessageByKey(key);
            EXPECT_FALSE(text.empty() || text.starts_with("E:")) << key << " in " << LanguageName(language) << ": " << text;
        }
    }
}

TEST_F(LocalizationContentTest, EveryTaskIdHasItsAuthoredKeys) {
    LanguageDynamicService* dynamic = LanguageDynamicService::Instance();
    ASSERT_EQ(13u, dynamic->m_TasksKeys.size());
    // Walks the ids by number from 0 up to and including upgradeBusiness, so the values must have
    // no gaps, and an id placed after upgradeBusiness would not be visited.
    for (int id = 0; id <= static_cast<int>(DV::Utils::TasksIds::upgradeBusiness); ++id) {
        const std::string name = DV::Model::EnumName(static_cast<DV::Utils::TasksIds>(id));
        // Goal 1 takes the singular key and goal 3 the plural, so both keys of each unit are
        // exercised.
        for (int goal : {1, 3}) {
            const std::string text = dynamic->GetTaskDescription(name, goal, "4");
            // "ERR" marks a task or unit that was not found and "E:" a failed look-up. An opening
            // brace would be a placeholder left unfilled, for instance one numbered beyond goal
            // and target.
            EXPECT_TRUE(text.find("ERR") == std::string::npos && text.find("E:") == std::string::npos &&
                        text.find('{') == std::string::npos)
                << name << "/" << goal << ": " << text;
        }
    }
    // One exact sentence shows that goal and target land in the right places: 3 is the count and 4
    // the level.
    EXPECT_EQ("Upgrade 3 housings to level 4", dynamic->GetTaskDescription("upgradeHousing", 3, "4"));
}

TEST_F(LocalizationContentTest, TheBuiltInTableAnswersBeforeAnyTable) {
    // Built by hand and inactive, because the parser mode and the built-in table must be set
    // before the service starts.
    auto* object = Engine::GameObject::Create("LanguageService", nullptr, false);
    auto* service = object->AddComponent<LanguageService>();
    // In this mode the table arrives through a separate call, which this test never makes. The
    // service therefore stays not ready, and the built-in texts have to answer.
    service->parserMode = ParserMode::Config;
    service->m_LocalLanguage = Engine::Catalogue::Data<LocalLanguage>("ui/localization/LocalLanguage");
    object->SetActive(true);
    EXPECT_FALSE(service->serviceReady());
    EXPECT_EQ("Retry", service->GetMessageByKey(ClientConstants::BTN_RETRY));
    EXPECT_EQ("Connection problem", service->GetMessageByKey(ClientConstants::ERR_HEADER_COMMUNICATION));
}
