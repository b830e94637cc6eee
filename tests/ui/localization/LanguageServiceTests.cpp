// The localisation service: look-ups with every fall-back, the start language, and the language change
// re-rendering the bound texts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/configs/TranslationConfig.h"
#include "src/ui/localization/LanguageComp.h"
#include "src/ui/localization/LanguageRefreshComp.h"
#include "tests/ui/localization/LocalizationTestSupport.h"

namespace {

const char* const kTable =
    "key\tEnglish\tGerman\tSpanish\n"
    "Aardvark\tAardvark\tErdferkel\tCerdo hormiguero\n"
    "Btn_Retry\tRetry\tWiederholen\tReintentar\n"
    "OnlyEnglish\tJust English\t\t\n"
    "Zulu\tLast\tLetzte\tÚltimo\n";

std::shared_ptr<LocalLanguage> BuiltIn() {
    auto local = std::make_shared<LocalLanguage>();
    local->m_TranslationPack = {
        {"Builtin_Only", {{Language::English, "From the built-in table"}, {Language::Spanish, "De la tabla interna"}}},
        {"Btn_Retry", {{Language::English, "Shadowed"}}},
        {"Builtin_NoFrench", {{Language::English, "English only"}}},
        {"Builtin_Only", {{Language::English, "second pack never used"}}},
    };
    return local;
}

class TaskHudFake : public ITaskHud {
public:
    void RefreshTasks() override { ++refreshes; }
    int refreshes = 0;
};

using LocalizationTestSupport::World;
using LanguageServiceTest = World;

// A bound text element: the LanguageComp is added while the object is inactive so it can be set up.
LanguageComp* Bind(const std::string& name, const std::string& key, TextType type = TextType::Rich) {
    auto* object = Engine::GameObject::Create(name, nullptr, false);
    if (type == TextType::Rich) object->AddComponent<Engine::RichText>();
    else object->AddComponent<Engine::Text>();
    auto* comp = object->AddComponent<LanguageComp>();
    comp->search = key;
    comp->m_TypeText = type;
    return comp;
}

std::string Shown(const LanguageComp* comp) {
    if (auto* rich = comp->GetComponent<Engine::RichText>()) return rich->GetText();
    return comp->GetComponent<Engine::Text>()->GetText();
}

}  // namespace

TEST_F(LanguageServiceTest, LooksUpWithEveryFallBack) {
    LanguageService* service = MakeService(kTable, ParserMode::TSV, BuiltIn());
    struct Case {
        Language language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {Language::English, "Btn_Retry", "Retry"},
        {Language::German, "Btn_Retry", "Wiederholen"},
        {Language::French, "Btn_Retry", "E:TNF!"},           // no French column: no further fall-back
        {Language::English, "Aardvark", "Aardvark"},         // first key
        {Language::Spanish, "Zulu", "Último"},               // last key
        {Language::German, "OnlyEnglish", ""},               // an empty cell is a text
        {Language::Spanish, "Builtin_Only", "De la tabla interna"},  // not in the table: built-in
        {Language::French, "Builtin_Only", "E:TNF!"},
        {Language::English, "Builtin_NoFrench", "English only"},
        {Language::English, "Nowhere", "E: KNF"},
        {Language::English, "", "E: KNF"},
        {Language::English, "btn_retry", "E: KNF"},          // keys match letter for letter
    };
    for (const Case& c : cases) {
        service->SetLanguage(c.language);
        EXPECT_EQ(c.expected, service->GetMessageByKey(c.key)) << c.key << " in " << LanguageName(c.language);
    }
}

TEST_F(LanguageServiceTest, WithoutATableEveryTextComesFromTheBuiltInTable) {
    LanguageService* service = MakeService("", ParserMode::Config, BuiltIn());
    EXPECT_FALSE(service->serviceReady());
    EXPECT_EQ("Shadowed", service->GetMessageByKey("Btn_Retry"));
    EXPECT_EQ("From the built-in table", service->GetMessageByKey("Builtin_Only"));
    EXPECT_EQ("E: KNF", service->GetMessageByKey("Aardvark"));

    // A TSV-mode service ignores the configuration's list.
    DV::Model::RefList<DV::Model::TranslationConfig> list = std::vector<std::shared_ptr<DV::Model::TranslationConfig>>{
        std::make_shared<DV::Model::TranslationConfig>(DV::Model::TranslationConfig{"Aardvark", std::vector<std::string>{"x"}})};
    LanguageService* tsv = service;
    tsv->parserMode = ParserMode::TSV;
    tsv->InitializeWithConfig(list);
    EXPECT_FALSE(tsv->serviceReady());
}

TEST_F(LanguageServiceTest, StartLanguageComesFromThePreferenceElseTheDevice) {
    struct Case {
        const char* stored;  // null: no preference
        Engine::SystemLanguage device;
        Language expected;
    };
    const Case cases[] = {
        {"Spanish", Engine::SystemLanguage::German, Language::Spanish},
        {"SpanishEUR", Engine::SystemLanguage::English, Language::SpanishEUR},
        {"4", Engine::SystemLanguage::English, Language::German},   // a number names a language too
        {"Unknown", Engine::SystemLanguage::French, Language::French},
        {"Klingon", Engine::SystemLanguage::Italian, Language::Italian},
        {nullptr, Engine::SystemLanguage::Portuguese, Language::Portuguese},
        {nullptr, Engine::SystemLanguage::Russian, Language::Russian},
        {nullptr, Engine::SystemLanguage::Spanish, Language::Spanish},
        {nullptr, Engine::SystemLanguage::German, Language::German},
        {nullptr, Engine::SystemLanguage::Hindi, Language::English},  // never chosen from the device
        {nullptr, Engine::SystemLanguage::Japanese, Language::English},
        {nullptr, Engine::SystemLanguage::Unknown, Language::English},
    };
    for (const Case& c : cases) {
        player.reset();
        Engine::Prefs::Use(nullptr);
        if (c.stored) Engine::Prefs::SetString(LanguageService::KEY_LANGUAGE_PREFERENCE, c.stored);
        Engine::Application::SetSystemLanguage(c.device);
        player = std::make_unique<Engine::Player>();
        LanguageService* service = MakeService(kTable);
        EXPECT_EQ(c.expected, service->CurrentLanguage()) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(c.expected, service->preferenceSaved());
        // Written at every start.
        EXPECT_EQ(LanguageName(c.expected), Engine::Prefs::GetString(LanguageService::KEY_LANGUAGE_PREFERENCE));
    }
}

// The whole language change: bound texts re-render (a keepLanguage one stays), the refresh components
// run after them, the task HUD rebuilds, the preference holds the last language.
TEST_F(LanguageServiceTest, ChangingLanguageReRendersBoundTextsAndPersists) {
    TaskHudFake tasks;
    LanguageRefreshTask::SetTaskHud(&tasks);
    LanguageService* service = MakeService(kTable);

    LanguageComp* retry = Bind("Retry", "Btn_Retry");
    LanguageComp* first = Bind("First", "Aardvark", TextType::Text);
    LanguageComp* kept = Bind("Kept", "Btn_Retry");
    kept->keepLanguage = true;
    kept->defaultLanguage = Language::German;
    LanguageComp* upper = Bind("Upper", "Zulu");
    upper->m_StyleText = StyleText::Uppers;
    LanguageComp* missing = Bind("Missing", "Nowhere");
    for (LanguageComp* comp : {retry, first, kept, upper, missing}) comp->GetGameObject()->SetActive(true);
    auto* refresher = Engine::GameObject::Create("Tasks", nullptr, false);
    refresher->AddComponent<Engine::Text>();
    refresher->AddComponent<LanguageRefreshTask>();
    refresher->SetActive(true);

    EXPECT_EQ("Retry", Shown(retry));
    EXPECT_EQ("Aardvark", Shown(first));
    EXPECT_EQ("Wiederholen", Shown(kept));
    EXPECT_EQ("LAST", Shown(upper));
    EXPECT_EQ("Last", upper->wordTrasnlatedString());
    EXPECT_EQ("E:TNF!", Shown(missing));  // bound to an empty entry
    EXPECT_EQ(5u, service->SubscribedCount());

    std::vector<std::string> seenAtEvent;
    service->OnRefreshLanguage.Add([&] { seenAtEvent.push_back(Shown(retry)); });

    service->SetLanguage(Language::Spanish);
    EXPECT_EQ("Reintentar", Shown(retry));
    EXPECT_EQ("Cerdo hormiguero", Shown(first));
    EXPECT_EQ("Wiederholen", Shown(kept));
    EXPECT_EQ("ÚLTIMO", Shown(upper));
    EXPECT_EQ(std::vector<std::string>{"Reintentar"}, seenAtEvent);
    EXPECT_EQ(1, tasks.refreshes);

    service->SetLanguage(Language::German);
    EXPECT_EQ("Wiederholen", Shown(retry));
    EXPECT_EQ("German", Engine::Prefs::GetString(LanguageService::KEY_LANGUAGE_PREFERENCE));
    EXPECT_EQ(2, tasks.refreshes);

    // A destroyed component leaves the list; the change still reaches the others.
    Engine::Object::DestroyImmediate(first->GetGameObject());
    EXPECT_EQ(4u, service->SubscribedCount());
    service->SetLanguage(Language::English);
    EXPECT_EQ("Retry", Shown(retry));
    LanguageRefreshTask::SetTaskHud(nullptr);
}

// Config mode: texts asked for before the configuration come from the built-in table, components show
// what they had, and everything re-renders once the table is installed.
TEST_F(LanguageServiceTest, ConfigModeRendersBoundTextsWhenTheTableArrives) {
    LanguageService* service = MakeService("", ParserMode::Config, BuiltIn());
    service->SetLanguage(Language::Spanish);
    LanguageComp* retry = Bind("Retry", "Btn_Retry");
    retry->GetComponent<Engine::RichText>()->SetText("authored");
    logs.Sink().Clear();
    retry->GetGameObject()->SetActive(true);
    EXPECT_EQ("authored", Shown(retry));
    EXPECT_EQ("De la tabla interna", service->GetMessageByKey("Builtin_Only"));

    // Rendering without a bound entry is a logged failure that keeps the text.
    service->SetLanguage(Language::Spanish);
    EXPECT_TRUE(logs.Sink().Contains("[TextComp] [Retry] Exception: no translation is bound to the key \"Btn_Retry\" yet"));
    EXPECT_EQ("authored", Shown(retry));

    auto entry = [](std::string key, std::vector<std::string> values) {
        return std::make_shared<DV::Model::TranslationConfig>(DV::Model::TranslationConfig{std::move(key), std::move(values)});
    };
    DV::Model::RefList<DV::Model::TranslationConfig> list = std::vector<std::shared_ptr<DV::Model::TranslationConfig>>{
        entry("Zulu", {"Last", "Último"}), entry("Btn_Retry", {"Retry", "Reintentar"})};
    service->InitializeWithConfig(list);
    EXPECT_TRUE(service->serviceReady());
    EXPECT_EQ(2u, service->EntryCount());
    EXPECT_EQ("Reintentar", Shown(retry));
    EXPECT_EQ("Último", service->GetMessageByKey("Zulu"));
    EXPECT_EQ("De la tabla interna", service->GetMessageByKey("Builtin_Only"));
}

// InitComponents initialises active components of the loaded scenes once; a component never stands in
// the list twice.
TEST_F(LanguageServiceTest, InitComponentsBindsActiveComponentsOnce) {
    LanguageService* service = MakeService(kTable);
    LanguageComp* active = Bind("Active", "Btn_Retry");
    active->SetEnabled(false);  // enabled later: not initialised by its enabling
    active->GetGameObject()->SetActive(true);
    LanguageComp* inactive = Bind("Inactive", "Zulu");
    EXPECT_FALSE(active->IsInitialized());

    service->InitComponents();
    service->InitComponents();
    EXPECT_TRUE(active->IsInitialized());
    EXPECT_FALSE(inactive->IsInitialized());
    EXPECT_EQ(1u, service->SubscribedCount());
    EXPECT_EQ("Retry", Shown(active));

    // A copy made by Instantiate registers itself on its own enabling.
    LanguageComp* copy = Engine::Object::Instantiate(active);
    copy->SetEnabled(true);
    EXPECT_TRUE(copy->IsInitialized());
    EXPECT_EQ(2u, service->SubscribedCount());
}
