#pragma once
// The localisation service: answers a key with its text in the current language, keeps the chosen
// language in the device preferences ("KeyLanguagePref") and re-renders the bound text components
// when the language or the table changes. A scene singleton kept across scene loads.
//
// The table comes from the authored tab-separated text, read when the service is created (TSV, the
// default), or from the configuration package's translation list once it is handed over (Config). A key
// the table lacks (or any key before a table is there) is looked up in the built-in table. Answers:
// the text; "E:TNF!" when the entry has no text in the language; "E: KNF" when no table has the key.
//
// Authored values: a service placed in a scene has them set in content; one created on demand reads
// them from the data asset "ui/localization/LanguageService":
//   { "parserMode": "TSV", "File_TSV_Translations": "ui/localization/Translations",
//     "m_LocalLanguage": "ui/localization/LocalLanguage" }
// The start language is the stored preference when it names a language, else the device's language.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/configs/TranslationConfig.h"
#include "src/core/server/ServerComSeams.h"
#include "src/ui/localization/Language.h"
#include "src/ui/localization/LocalLanguage.h"
#include "src/ui/localization/TranslationTable.h"

class LanguageComp;

class LanguageService : public SingletonAsComponent<LanguageService>, public DV::ServerCom::ILocalisation {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    // Notification-bus names: the settings post the first (with the start language) when first opened,
    // a language toggle the second after it has set a new language.
    static constexpr std::string_view ON_DEFAULT_LANGUAGE = "OnDeFaultLanguage";
    static constexpr std::string_view ON_CHANGED_LANGUAGE = "OnChangedLanguage";
    static constexpr std::string_view KEY_LANGUAGE_PREFERENCE = "KeyLanguagePref";
    static constexpr std::string_view ERR_KEY_NOTFOUND = "E: KNF";
    static constexpr std::string_view ERR_TEXT_NOTFOUND = "E:TNF!";
    static constexpr std::string_view AuthoredSettings = "ui/localization/LanguageService";

    // --- Authored ---
    std::shared_ptr<Engine::TextAsset> File_TSV_Translations;
    std::shared_ptr<LocalLanguage> m_LocalLanguage;
    ParserMode parserMode = ParserMode::TSV;

    // Raised after every language change.
    Engine::Event<> OnRefreshLanguage;

    Language CurrentLanguage() const { return m_CurrentLanguage; }
    // The language chosen when the service was created.
    Language preferenceSaved() const { return m_PreferenceSaved; }
    // A table is installed.
    bool serviceReady() const { return m_ServiceReady; }
    size_t EntryCount() const { return m_Table.Size(); }

    std::string GetMessageByKey(std::string_view key) const override;
    // Re-renders the bound components, raises OnRefreshLanguage and stores the language's name.
    void SetLanguage(Language language);
    // In Config mode, builds the table from the package's translation list; ignored in TSV mode.
    void InitializeWithConfig(const DV::Model::RefList<DV::Model::TranslationConfig>& translations);
    // Initialises every active LanguageComp of the loaded scenes.
    void InitComponents();

    // A component stands in the list at most once.
    void SubscribeComponent(LanguageComp* component);
    void UnsubscribeComponent(LanguageComp* component);
    // Binds the component to its key's entry (an empty entry when the table lacks the key) and refreshes
    // it; nothing while no table is installed.
    void UpdateTraslations(LanguageComp* component);
    size_t SubscribedCount() const;

    // Developer test operations.
    void SetSpanish() { SetLanguage(Language::Spanish); }
    void SetEnglish() { SetLanguage(Language::English); }
    void SetFrench() { SetLanguage(Language::French); }
    void SetGerman() { SetLanguage(Language::German); }
    void SetPortuguese() { SetLanguage(Language::Portuguese); }

protected:
    void Awake() override;

private:
    void ReadAuthoredSettings();
    // Orders and stores the entries, then binds and refreshes every registered component again.
    void InstallTable(std::vector<TranslationPack> entries);

    std::vector<Engine::Ref<LanguageComp>> languageComps;
    Language m_CurrentLanguage = Language::Unknown;
    Language m_PreferenceSaved = Language::Unknown;
    TranslationTable m_Table;
    bool m_ServiceReady = false;
};
DV_RECORD(LanguageService, File_TSV_Translations, m_LocalLanguage, parserMode)
