#pragma once
// The languages of the game's texts and the small enumerations of the localisation components.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/json/JsonRules.h"

enum class Language : int32_t {
    Unknown = 0,
    English = 1,
    Spanish = 2,
    Portuguese = 3,
    German = 4,
    French = 5,
    Italian = 6,
    Russian = 7,
    Hindi = 8,
    SpanishEUR = 9,
};
DV_ENUM(Language, Unknown, English, Spanish, Portuguese, German, French, Italian, Russian, Hindi, SpanishEUR)

// Where the service takes its table from.
enum class ParserMode : int32_t { Config = 0, TSV = 1 };
DV_ENUM(ParserMode, Config, TSV)

// Case applied to a bound text.
enum class StyleText : int32_t { None = 0, Uppers = 1, Lowers = 2 };
DV_ENUM(StyleText, None, Uppers, Lowers)

// Which text element a bound text goes to: the rich one (Rich) or the plain one (Text, RTL).
enum class TextType : int32_t { Text = 0, Rich = 1, RTL = 2 };
DV_ENUM(TextType, Text, Rich, RTL)

// The name of a language ("Spanish"); a value outside the list gives its number.
std::string LanguageName(Language language);
// A language name or number, blanks around it allowed; Unknown for anything else.
Language ParseLanguage(std::string_view text);
// The game language for the device's system language: German, French, Italian, Portuguese, Russian and
// Spanish map to themselves, every other language to English.
Language LanguageForDevice(Engine::SystemLanguage system);
