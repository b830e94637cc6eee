#pragma once
// One entry of the localisation table: a key and its text per language.

#include <map>
#include <string>
#include <vector>

#include "src/ui/localization/Language.h"

struct TranslationPack {
    std::string sentenceKey;
    std::map<Language, std::string> translations;

    // Adds a language's text; the first text given for a language wins.
    void Add(Language language, std::string text) { translations.emplace(language, std::move(text)); }
    // The text in `language`, null when the entry has none.
    const std::string* Text(Language language) const {
        auto found = translations.find(language);
        return found == translations.end() ? nullptr : &found->second;
    }
};
