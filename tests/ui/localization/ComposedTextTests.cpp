// Composed texts: task descriptions by goal and kind, catch phrases and the title line.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "src/core/model/SharedRecords.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "tests/ui/localization/LocalizationTestSupport.h"

using DV::Utils::LanguageDynamicService;

namespace {

// Checks sentences that are put together from table texts and run-time values. The fixture feeds
// this small tab-separated table to the language service and gives the dynamic service a list that
// maps task ids to singular and plural keys. A task description picks one of the two keys by its
// goal, looks it up in the current language and fills in goal and target. Catch phrases and title
// lines use the same look-up, so a missing key appears as the service's error text inside the
// result.
const char* const kTable =
    "key\tEnglish\tSpanish\n"
    "T_Sc\tCollect {0} coin\tConsigue {0} moneda\n"
    "T_Sc_P\tCollect {0} coins\tConsigue {0} monedas\n"
    "T_House\tUpgrade a housing to level {1}\tMejora una vivienda al nivel {1}\n"
    "T_House_P\tUpgrade {0} housings to level {1}\tMejora {0} viviendas al nivel {1}\n"
    "T_Odd\t{2} {0} {{0}} {x\t-\n"
    "CatchPhrase_capo001\tYou talking to me?\t¿Me hablas a mí?\n"
    "none\tnobody\tnadie\n"
    "title_boss\tThe Boss\tEl Jefe\n"
    "title_of\tof\tde\n"
    "title_town\tthe Town\tla Ciudad\n";

class ComposedTextTest : public LocalizationTestSupport::World {
protected:
    void SetUp() override {
        World::SetUp();
        MakeService(kTable);
        // Created inactive, so the task list is in place before SetActive(true) lets the component
        // start.
        auto* object = Engine::GameObject::Create("LanguageDynamicService", nullptr, false);
        dynamic = object->AddComponent<LanguageDynamicService>();
        auto unit = [](const char* id, std::vector<std::string> keys) {
            return DV::Utils::LanguageUnit{std::string(id), std::move(keys)};
        };
        // In each unit the singular key comes first and the plural second. The repeated collectSc
        // shows that the first match wins, and ownedBusiness lacks its plural on purpose. MAX must
        // stay at index 3, because a test below erases it by position.
        dynamic->m_TasksKeys = {unit("collectSc", {"T_Sc", "T_Sc_P"}),
                                unit("upgradeHousing", {"T_House", "T_House_P"}),
                                unit("makeDiceRoll", {"T_Odd", "T_Odd"}),
                                unit("MAX", {"T_Sc", "T_Sc_P"}),
                                unit("collectSc", {"never", "used"}),
                                unit("ownedBusiness", {"T_Sc"})};
        object->SetActive(true);
    }
    LanguageDynamicService* dynamic = nullptr;
};

}  // namespace

TEST_F(ComposedTextTest, TaskDescriptionsByGoalKindAndId) {
    struct Case {
        const char* taskId;
        int goal;
        const char* target;
        const char* expected;
    };
    // {0} is the goal and {1} the target: upgradeHousing with 3 and "7" takes T_House_P and gives
    // "Upgrade 3 housings to level 7". Doubled braces come out as single ones, so {{0}} becomes
    // {0} and is not filled. INV KEY means the id names no task; UNIT NFND means it does but has
    // no usable unit.
    const Case cases[] = {
        {"collectSc", 0, "", "Collect 0 coin"},      // goal 0 is singular too
        {"collectSc", 1, "", "Collect 1 coin"},
        {"collectSc", 2, "", "Collect 2 coins"},
        {"1", 250, "", "ERR: UNIT NFND 1"},           // a number is a task id, but units are matched by name
        {"upgradeHousing", 1, "5", "Upgrade a housing to level 5"},
        {"upgradeHousing", 3, "7", "Upgrade 3 housings to level 7"},
        {"makeDiceRoll", 4, "", "{2} 4 {0} {x"},      // placeholders beyond the values stay as written
        {"MAX", 1, "", "ERR: INV TASK MAX"},
        {"13", 1, "", "ERR: UNIT NFND 13"},
        {"upgradeBank", 1, "2", "ERR: UNIT NFND upgradeBank"},
        {"ownedBusiness", 2, "", "ERR: UNIT NFND ownedBusiness"},  // no plural key authored
        {"flyToTheMoon", 1, "", "ERR: INV KEY flyToTheMoon"},
        {"", 1, "", "ERR: INV KEY "},
        {"{0}", 1, "", "ERR: INV KEY {0}"},           // outside text is a value, never a format
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, dynamic->GetTaskDescription(c.taskId, c.goal, c.target)) << c.taskId << "/" << c.goal;

    // The text is looked up at each call, so the same request answers in Spanish without setting
    // up the component again.
    LanguageService::Instance()->SetLanguage(Language::Spanish);
    EXPECT_EQ("Mejora 3 viviendas al nivel 7", dynamic->GetTaskDescription("upgradeHousing", 3, "7"));
}

TEST_F(ComposedTextTest, MaxWithoutAUnitIsAMissingUnit) {
    // With its unit gone, MAX reports a missing unit instead of an invalid task, so the search for
    // the unit comes before the check for MAX.
    dynamic->m_TasksKeys.erase(dynamic->m_TasksKeys.begin() + 3);
    EXPECT_EQ("ERR: UNIT NFND MAX", dynamic->GetTaskDescription("MAX", 1, ""));
}

TEST_F(ComposedTextTest, CatchPhrasesAndTitleLines) {
    // The id is completed to the table key CatchPhrase_capo001.
    EXPECT_EQ("You talking to me?", dynamic->GetCapoCatchPhrase("capo001"));
    EXPECT_EQ("E: KNF", dynamic->GetCapoCatchPhrase("capo999"));

    using DV::Model::PlayerProfile;
    struct Case {
        DV::Model::Text t1, t2, t3;
        const char* expected;
    };
    // Only three times "none" gives an empty line. Otherwise each part is looked up and joined
    // with spaces, and a missing key leaves its error text in place without dropping the other
    // parts.
    const Case cases[] = {
        {"title_boss", "title_of", "title_town", "The Boss of the Town"},
        {"none", "none", "none", ""},
        {"none", "none", "title_boss", "nobody nobody The Boss"},  // "none" among others is a key like any
        {"title_boss", "missing", "none", "The Boss E: KNF nobody"},
    };
    for (const Case& c : cases) {
        const PlayerProfile profile(std::nullopt, c.t1, c.t2, c.t3);
        EXPECT_EQ(c.expected, dynamic->GetProfileName(&profile));
    }
    EXPECT_EQ("", dynamic->GetProfileName(nullptr));
}
