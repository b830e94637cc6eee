#pragma once
// The localisation table and the two readers that build it.
//
// The table holds its entries ordered by key, byte by byte (one ordering for the sort and for every
// search). A key that occurs more than once is answered by its first entry in the order given.
//
// The tab-separated reader takes an authored UTF-8 text with no quoting or escaping: rows end with a
// line feed, cells are separated by tabs. Row 0 is the header: each cell from column 1 names the
// language of its column (a `Language` name or number; anything else counts as Unknown; when two
// columns name one language the leftmost wins). Every further row is one entry: its key in column 0,
// then one text per column. Lines may end with a carriage return and the text may end with a line
// feed. A row whose cell count differs from the header's is logged and skipped, so its texts never land
// on other keys or languages.
//
// The configuration reader takes the package's translation list: entry i of an item's values is the
// text of the language numbered i + 1 (English first).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/TranslationConfig.h"
#include "src/ui/localization/TranslationPack.h"

class TranslationTable {
public:
    TranslationTable() = default;
    explicit TranslationTable(std::vector<TranslationPack> entries);

    // The first entry with this key, null when there is none.
    const TranslationPack* Find(std::string_view key) const;
    size_t Size() const { return m_Entries.size(); }
    const std::vector<TranslationPack>& Entries() const { return m_Entries; }

private:
    std::vector<TranslationPack> m_Entries;
};

class TsvTranslationParser {
public:
    // The entries of the text, in file order. `origin` names the text in the logs.
    static std::vector<TranslationPack> Parse(std::string_view text, std::string_view origin);
};

class ConfigTranslationParser {
public:
    // The entries of the package's list, in list order; items without a key are logged and skipped.
    static std::vector<TranslationPack> Parse(const DV::Model::RefList<DV::Model::TranslationConfig>& items);
};
