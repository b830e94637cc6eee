/*
 * Converts languages to and from text through the model's shared enum helpers, and maps a device's
 * system language to a game language.
 */
#include "src/ui/localization/Language.h"

#include "src/core/model/Enums.h"

std::string LanguageName(Language language) { return DV::Model::EnumName(language); }

Language ParseLanguage(std::string_view text) {
    // Blanks around a name are allowed too, as they are around a number.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Unreadable text and the name "Unknown" give the same result, so a caller cannot tell them
    // apart; LanguageService::Awake treats both as no preference and asks the device.
    return DV::Model::ParseEnum<Language>(text).value_or(Language::Unknown);
}

Language LanguageForDevice(Engine::SystemLanguage system) {
    switch (system) {
        case Engine::SystemLanguage::German: return Language::German;
        case Engine::SystemLanguage::French: return Language::French;
        case Engine::SystemLanguage::Italian: return Language::Italian;
        case Engine::SystemLanguage::Portuguese: return Language::Portuguese;
        case Engine::SystemLanguage::Russian: return Language::Russian;
        case Engine::SystemLanguage::Spanish: return Language::Spanish;
        // Hindi and SpanishEUR are not reachable from here; they need a stored preference or a
        // direct SetLanguage.
        default: return Language::English;
    }
}
