/*
 * Owns the translation table, the current language and the list of bound text components. Awake
 * reads the settings, installs the tab-separated table in TSV mode, then picks and applies the
 * start language; in Config mode the table arrives later through InitializeWithConfig. Installing
 * a table rebinds every live subscriber to its entry, while changing the language only re-renders
 * the entries already bound. Lookups by key try the installed table first and the built-in one
 * second.
 */
#include "src/ui/localization/LanguageService.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "src/ui/localization/LanguageComp.h"

namespace {

// The authored values of a service created on demand.
struct LanguageServiceSettings {
    // TSV applies when the settings data names no mode, and ReadAuthoredSettings then copies it
    // over the component's own value.
    ParserMode parserMode = ParserMode::TSV;
    std::shared_ptr<Engine::TextAsset> File_TSV_Translations;
    std::shared_ptr<LocalLanguage> m_LocalLanguage;
};
BOOST_DESCRIBE_STRUCT(LanguageServiceSettings, (), (parserMode, File_TSV_Translations, m_LocalLanguage))

}  // namespace

void LanguageService::Awake() {
    SingletonAsComponent::Awake();
    // Either asset set on the component is enough to skip the settings data, so the two sources
    // are never mixed.
    if (!File_TSV_Translations && !m_LocalLanguage) ReadAuthoredSettings();

    if (parserMode == ParserMode::TSV) {
        if (File_TSV_Translations) {
            // The label handed to the parser is the file if known, else the asset's name, else a
            // general phrase.
            const std::string origin = !File_TSV_Translations->file.empty() ? File_TSV_Translations->file
                                       : File_TSV_Translations->name.empty() ? "the translations"
                                                                             : File_TSV_Translations->name;
            InstallTable(TsvTranslationParser::Parse(File_TSV_Translations->text, origin));
        } else {
            Engine::Debug::LogError("[Language] no tab-separated table is authored; texts come from the built-in table");
        }
    }

    Language start = Language::Unknown;
    if (Engine::Prefs::HasKey(KEY_LANGUAGE_PREFERENCE))
        start = ParseLanguage(Engine::Prefs::GetString(KEY_LANGUAGE_PREFERENCE));
    // Covers both a first start and a stored text that cannot be read. SetLanguage below saves the
    // result, so from then on the stored name wins over the device's language.
    if (start == Language::Unknown) start = LanguageForDevice(Engine::Application::GetSystemLanguage());
    m_PreferenceSaved = start;
    SetLanguage(start);
}

void LanguageService::ReadAuthoredSettings() {
    if (!Engine::Catalogue::HasData(AuthoredSettings)) return;
    std::string error;
    const boost::json::value* value = Engine::Catalogue::DataValue(AuthoredSettings, &error);
    LanguageServiceSettings settings;
    Engine::ContentDetail::ReadState state;
    state.file = std::string(AuthoredSettings);
    state.where = "LanguageService";
    // Nothing is taken over until the whole record has been read; a failure leaves the mode and
    // both assets as they were.
    if (!value || !Engine::ContentDetail::ReadDescribed(*value, settings, state, false)) {
        Engine::Debug::LogError("[Language] " + (value ? state.error : error));
        return;
    }
    parserMode = settings.parserMode;
    File_TSV_Translations = std::move(settings.File_TSV_Translations);
    if (File_TSV_Translations && File_TSV_Translations->name.empty())
        File_TSV_Translations->name = "\"" + std::string(AuthoredSettings) + "\" table";
    m_LocalLanguage = std::move(settings.m_LocalLanguage);
}

std::string LanguageService::GetMessageByKey(std::string_view key) const {
    if (m_ServiceReady) {
        // A key found here is final: if its entry lacks the current language, the error text is
        // returned and the built-in table is not asked. Only an unknown key, or a service without
        // a table yet, goes on to it.
        if (const TranslationPack* entry = m_Table.Find(key)) {
            const std::string* text = entry->Text(m_CurrentLanguage);
            return text ? *text : std::string(ERR_TEXT_NOTFOUND);
        }
    }
    if (m_LocalLanguage) {
        if (auto text = m_LocalLanguage->GetTranslation(key, m_CurrentLanguage)) return *std::move(text);
    }
    return std::string(ERR_KEY_NOTFOUND);
}

void LanguageService::SetLanguage(Language language) {
    // Set before the loop, because RefreshText reads the current language back from the service.
    m_CurrentLanguage = language;
    // A copy: a refresh may not change the list, but a component's owner might be torn down meanwhile.
    const std::vector<Engine::Ref<LanguageComp>> components = languageComps;
    for (const auto& component : components) {
        if (component) component->RefreshText();
    }
    // Comes after the bound texts, so listeners run when those already show the new language.
    OnRefreshLanguage.Invoke();
    // Stored by name, the form ParseLanguage reads back in Awake: Spanish is saved as "Spanish",
    // not as 2.
    Engine::Prefs::SetString(KEY_LANGUAGE_PREFERENCE, LanguageName(language));
}

void LanguageService::InitializeWithConfig(const DV::Model::RefList<DV::Model::TranslationConfig>& translations) {
    // In TSV mode the configuration's translations are ignored, so they cannot replace the table
    // installed in Awake.
    if (parserMode != ParserMode::Config) return;
    InstallTable(ConfigTranslationParser::Parse(translations));
    Engine::Debug::Log(fmt::format("[Language] {} translations installed from the configuration", m_Table.Size()));
}

void LanguageService::InstallTable(std::vector<TranslationPack> entries) {
    m_Table = TranslationTable(std::move(entries));
    // Must precede the loop: UpdateTraslations returns at once while the service is not ready, and
    // components subscribed before the first table would stay unbound.
    m_ServiceReady = true;
    const std::vector<Engine::Ref<LanguageComp>> components = languageComps;
    for (const auto& component : components) {
        if (component) UpdateTraslations(component.Get());
    }
}

void LanguageService::InitComponents() {
    // Components that are already initialised are bound again; the duplicate check in
    // SubscribeComponent keeps each in the list once.
    for (LanguageComp* component : Engine::Object::FindObjectsOfType<LanguageComp>()) component->Initialize();
}

void LanguageService::SubscribeComponent(LanguageComp* component) {
    if (!component) return;
    // Entries whose component is gone are dropped on each subscribe and unsubscribe, so the list
    // does not grow with dead references.
    std::erase_if(languageComps, [](const Engine::Ref<LanguageComp>& c) { return !c; });
    if (std::find(languageComps.begin(), languageComps.end(), component) == languageComps.end())
        languageComps.emplace_back(component);
}

void LanguageService::UnsubscribeComponent(LanguageComp* component) {
    std::erase_if(languageComps, [component](const Engine::Ref<LanguageComp>& c) { return !c || c == component; });
}

size_t LanguageService::SubscribedCount() const {
    // Counts live components only, so the result can be smaller than the list until the next
    // clean-up.
    return static_cast<size_t>(
        std::count_if(languageComps.begin(), languageComps.end(), [](const Engine::Ref<LanguageComp>& c) { return c.IsAlive(); }));
}

void LanguageService::UpdateTraslations(LanguageComp* component) {
    // Before the first table a component simply stays unbound; InstallTable comes back to it
    // through the list.
    if (!component || !m_ServiceReady) return;
    const TranslationPack* entry = m_Table.Find(component->Key());
    // A missing key still assigns an empty entry, so after a table change the component does not
    // go on using its entry from the old table.
    component->AssignTranslation(entry ? *entry : TranslationPack{});
}
