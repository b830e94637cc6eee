#pragma once
// The built-in table: a few texts that must show before (or without) the real table, authored as a
// data asset (content/ui/localization/catalogue.json, "ui/localization/LocalLanguage"):
//   { "m_TranslationPack": [ {"sentenceKey": "Btn_Retry",
//                             "data": [ {"lang": "English", "content": "Retry"}, ... ]}, ... ] }

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/ui/localization/Language.h"

struct TranslationData {
    Language lang = Language::Unknown;
    std::string content;
};
DV_RECORD(TranslationData, lang, content)

struct LocalTranslationPack {
    std::string sentenceKey;
    std::vector<TranslationData> data;
};
DV_RECORD(LocalTranslationPack, sentenceKey, data)

struct LocalLanguage {
    std::vector<LocalTranslationPack> m_TranslationPack;

    // The first pack whose key equals `key` letter for letter: its first text in `language`, or
    // "E:TNF!" when it has none. None when no pack has the key.
    std::optional<std::string> GetTranslation(std::string_view key, Language language) const;
};
DV_RECORD(LocalLanguage, m_TranslationPack)
