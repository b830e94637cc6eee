// The two table readers and the ordered table: well-formed tables read exactly, malformed rows are
// dropped whole, never shifted onto other keys or languages.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/ui/localization/TextCase.h"
#include "src/ui/localization/TranslationTable.h"

namespace {

// "key:Language=text|Language=text" per entry, in order; makes failures readable.
std::string Describe(const std::vector<TranslationPack>& entries) {
    // Entries are joined with "; " and texts with "|", so two rows read as "K:English=Hello;
    // L:English=Bye". An empty list gives an empty string, which is how the header-only and
    // empty-text cases are expected.
    std::string out;
    for (const TranslationPack& entry : entries) {
        if (!out.empty()) out += "; ";
        out += entry.sentenceKey + ":";
        bool first = true;
        // Languages come out in the order the pack holds them, not in column order: a header of 4
        // then 1 is expected as English before German, and Unknown comes before English. Expected
        // strings have to follow that order.
        for (const auto& [language, text] : entry.translations) {
            out += (first ? "" : "|") + LanguageName(language) + "=" + text;
            first = false;
        }
    }
    return out;
}

}  // namespace

// The error count is part of the expectation. A skipped row costs two errors, one naming the row
// and one summing up the table, so a table with one bad row expects 2. A line feed at the very end
// is no row and costs nothing, while a blank line between rows is a row with too few cells.
TEST(TsvTranslationParser, ReadsWellFormedAndTolerantTables) {
    struct Case {
        const char* name;
        std::string text;
        std::string entries;
        size_t errors;
    };
    const Case cases[] = {
        {"two rows", "key\tEnglish\tSpanish\nK\tHello\tHola", "K:English=Hello|Spanish=Hola", 0},
        {"CRLF line ends", "key\tEnglish\tSpanish\r\nK\tHello\tHola\r\nL\tBye\tAdios\r\n",
         "K:English=Hello|Spanish=Hola; L:English=Bye|Spanish=Adios", 0},
        {"trailing line feed", "key\tEnglish\nK\tHello\n", "K:English=Hello", 0},
        {"header by numbers", "key\t4\t1\nK\tHallo\tHello", "K:English=Hello|German=Hallo", 0},
        {"duplicate language columns: the leftmost wins", "key\tEnglish\tEnglish\tGerman\nK\tfirst\tsecond\tHallo",
         "K:English=first|German=Hallo", 0},
        {"unknown header cell", "key\tEnglish\tKlingon\nK\tHello\tnuqneH", "K:Unknown=nuqneH|English=Hello", 0},
        {"short row skipped", "key\tEnglish\tSpanish\nK\tHello\nL\tBye\tAdios", "L:English=Bye|Spanish=Adios", 2},
        {"long row skipped", "key\tEnglish\nK\tHello\tHola\nL\tBye", "L:English=Bye", 2},
        {"blank line inside skipped", "key\tEnglish\nK\tHello\n\nL\tBye", "K:English=Hello; L:English=Bye", 2},
        {"empty cells are texts", "key\tEnglish\tSpanish\nK\t\tHola", "K:English=|Spanish=Hola", 0},
        {"header only", "key\tEnglish", "", 0},
        {"empty text", "", "", 0},
    };
    for (const Case& c : cases) {
        // The capture lives for one case only, so the errors of an earlier table do not count
        // towards the next one.
        Engine::ScopedLogCapture logs;
        EXPECT_EQ(c.entries, Describe(TsvTranslationParser::Parse(c.text, "table"))) << c.name;
        EXPECT_EQ(c.errors, logs.Sink().Count(Engine::LogLevel::Error)) << c.name;
    }
}

TEST(TsvTranslationParser, ASkippedRowIsNamedInTheLog) {
    Engine::ScopedLogCapture logs;
    TsvTranslationParser::Parse("key\tEnglish\tSpanish\nK\tHello\tHola\nL\tBye", "Translations");
    EXPECT_TRUE(logs.Sink().Contains(
        "[Language] Translations line 3: 2 cell(s) where the header has 3; the row is skipped"));
    EXPECT_TRUE(logs.Sink().Contains("[Language] Translations: 1 of 2 row(s) skipped"));
}

// A byte that is not UTF-8 shows as U+FFFD and is said once with the line of the first; a first row
// that names no language (the header row is missing) is said too.
TEST(TsvTranslationParser, BadBytesAndAMissingHeaderAreReported) {
    {
        Engine::ScopedLogCapture logs;
        // The five bad bytes are FF, then C3 because "(" cannot continue it, then ED A0 80, which
        // encodes a surrogate and is replaced byte by byte. A hex escape in a literal runs on
        // through any following hex digit, so the character after one must not be 0-9 or a-f; "l",
        // "(" and "o" are fine here.
        const auto entries = TsvTranslationParser::Parse("key\tEnglish\nK\tHel\xFFlo\nL\t\xC3\x28\xED\xA0\x80ok\n", "t.tsv");
        EXPECT_EQ("K:English=Hel\xEF\xBF\xBDlo; L:English=\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDok", Describe(entries));
        // Bad bytes on two lines still give a single error, and both rows are kept because their
        // cell counts match the header.
        EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
        EXPECT_TRUE(logs.Sink().Contains("[Language] t.tsv: 5 byte(s) that are not UTF-8 (the first on line 2); shown as U+FFFD"));
    }
    {
        Engine::ScopedLogCapture logs;
        // The first row is always taken as the header, so K never becomes an entry. Hello and Hola
        // name no language, both columns turn Unknown, and only the left text of row L survives.
        const auto entries = TsvTranslationParser::Parse("K\tHello\tHola\nL\tBye\tAdios\n", "t.tsv");
        EXPECT_EQ("L:Unknown=Bye", Describe(entries));  // the leftmost of two unknown columns
        EXPECT_TRUE(logs.Sink().Contains(
            "[Language] t.tsv: the first row names no language (is the header row missing?); its texts are not shown in any language"));
    }
}

// With values Hello, Hola, Olá, index 0 goes to language 1 (English), index 1 to 2 (Spanish) and
// index 2 to 3 (Portuguese).
TEST(ConfigTranslationParser, ValueIndexIsTheLanguageNumberMinusOne) {
    using DV::Model::TranslationConfig;
    auto item = [](DV::Model::Text key, DV::Model::List<std::string> values) {
        auto config = std::make_shared<TranslationConfig>();
        config->key = std::move(key);
        config->values = std::move(values);
        return config;
    };
    // Of the four items, the null one and the one without a key are dropped. E has a key but no
    // values and stays as an entry without texts, hence the bare "E:" at the end of the expected
    // string.
    DV::Model::RefList<TranslationConfig> list = std::vector<std::shared_ptr<TranslationConfig>>{
        item("K", std::vector<std::string>{"Hello", "Hola", "Olá"}),
        nullptr,
        item(std::nullopt, std::vector<std::string>{"lost"}),
        item("E", std::nullopt),
    };
    Engine::ScopedLogCapture logs;
    EXPECT_EQ("K:English=Hello|Spanish=Hola|Portuguese=Olá; E:", Describe(ConfigTranslationParser::Parse(list)));
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));
    // An absent list reads as an empty table. This call comes after the error count, so anything
    // it logs does not change that check.
    EXPECT_TRUE(ConfigTranslationParser::Parse(std::nullopt).empty());
}

// Keys are ordered byte by byte; every key is found, the first and last included, and a duplicated key
// answers with its first entry in file order.
TEST(TranslationTable, FindsEveryKeyByOneOrderingAndTheFirstOfDuplicates) {
    std::vector<TranslationPack> entries;
    // In byte order these are B, Zed, _x, a, "a b", ab, b, dup, dup, Ä. The first byte of Ä is C3,
    // which is last only when bytes compare as unsigned; as signed values it would come first.
    const std::vector<std::string> keys = {"b", "Zed", "a", "_x", "Ä", "ab", "B", "dup", "a b", "dup"};
    for (size_t i = 0; i < keys.size(); ++i) {
        TranslationPack entry;
        entry.sentenceKey = keys[i];
        // The text carries the position in the file, so the two dup entries can be told apart as
        // dup#7 and dup#9.
        entry.Add(Language::English, keys[i] + "#" + std::to_string(i));
        entries.push_back(entry);
    }
    const TranslationTable table(entries);
    // Duplicates stay in the table; they only lose the lookup.
    ASSERT_EQ(keys.size(), table.Size());
    EXPECT_EQ("B", table.Entries().front().sentenceKey);   // uppercase sorts first
    EXPECT_EQ("Ä", table.Entries().back().sentenceKey);    // multi-byte last
    for (size_t i = 0; i < keys.size(); ++i) {
        const TranslationPack* found = table.Find(keys[i]);
        ASSERT_NE(nullptr, found) << keys[i];
        EXPECT_EQ(keys[i], found->sentenceKey);
    }
    // The loop above compares keys only and would accept either dup. This line is what pins the
    // answer to the earlier entry, so the sort must not swap equal keys.
    EXPECT_EQ("dup#7", *table.Find("dup")->Text(Language::English));
    // These probes fall where a search by position could return a neighbour: "" and "A" before the
    // first key, "c" between b and dup, "dupe" and "Zed " just past a key they begin with.
    for (const char* missing : {"", "A", "c", "dupe", "Zed "}) EXPECT_EQ(nullptr, table.Find(missing)) << missing;
    EXPECT_EQ(nullptr, TranslationTable().Find("a"));
}

TEST(TextCase, UpperAndLowerInTheGamesLanguages) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // A byte that is not UTF-8 must pass through both directions unchanged, and so must letters
    // without a single-letter counterpart.
    const Case cases[] = {
        {"Retry", "RETRY", "retry"},
        {"Último dólar", "ÚLTIMO DÓLAR", "último dólar"},
        {"Straße", "STRAßE", "straße"},                    // ß has no single upper letter
        {"Ça coûte", "ÇA COÛTE", "ça coûte"},
        {"Деньги ёж", "ДЕНЬГИ ЁЖ", "деньги ёж"},
        {"बैंक", "बैंक", "बैंक"},                             // Devanagari has no case
        {"<b>tag</b>", "<B>TAG</B>", "<b>tag</b>"},         // tags are matched without case
        {"bad \xff byte", "BAD \xff BYTE", "bad \xff byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.upper, TextCase::ToUpper(c.text)) << c.text;
        // The input is the expected upper text, not the original one, so the lower column is the
        // way back: "Retry" goes to "RETRY" and then to "retry".
        EXPECT_EQ(c.lower, TextCase::ToLower(c.upper)) << c.text;
    }
}
