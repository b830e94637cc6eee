/*
 * Scans the built-in packs in order and stops at the first match, so a caller can tell an unknown
 * key from one that merely lacks the language.
 */
#include "src/ui/localization/LocalLanguage.h"

#include "src/ui/localization/LanguageService.h"

std::optional<std::string> LocalLanguage::GetTranslation(std::string_view key, Language language) const {
    for (const LocalTranslationPack& pack : m_TranslationPack) {
        if (pack.sentenceKey != key) continue;
        for (const TranslationData& item : pack.data) {
            if (item.lang == language) return item.content;
        }
        return std::string(LanguageService::ERR_TEXT_NOTFOUND);
    }
    return std::nullopt;
}
