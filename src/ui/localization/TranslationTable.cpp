#include "src/ui/localization/TranslationTable.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"

namespace {

bool KeyLess(const TranslationPack& a, const TranslationPack& b) { return a.sentenceKey < b.sentenceKey; }

// Splits on one separator; "" gives one empty cell.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

TranslationTable::TranslationTable(std::vector<TranslationPack> entries) : m_Entries(std::move(entries)) {
    std::stable_sort(m_Entries.begin(), m_Entries.end(), KeyLess);
}

const TranslationPack* TranslationTable::Find(std::string_view key) const {
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                  [](const TranslationPack& entry, std::string_view k) { return entry.sentenceKey < k; });
    if (found == m_Entries.end() || found->sentenceKey != key) return nullptr;
    return &*found;
}

std::vector<TranslationPack> TsvTranslationParser::Parse(std::string_view text, std::string_view origin) {
    std::vector<std::string_view> lines = Split(text, '\n');
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // the text ends with a line feed

    const std::vector<std::string_view> header = Split(lines.front(), '\t');
    std::vector<Language> languages(header.size(), Language::Unknown);
    for (size_t c = 1; c < header.size(); ++c) languages[c] = ParseLanguage(header[c]);

    std::vector<TranslationPack> entries;
    entries.reserve(lines.size() - 1);
    size_t skipped = 0;
    for (size_t r = 1; r < lines.size(); ++r) {
        const std::vector<std::string_view> cells = Split(lines[r], '\t');
        if (cells.size() != header.size()) {
            ++skipped;
            Engine::Debug::LogError(fmt::format("[Language] {} line {}: {} cell(s) where the header has {}; the row is skipped",
                                                origin, r + 1, cells.size(), header.size()));
            continue;
        }
        TranslationPack& entry = entries.emplace_back();
        entry.sentenceKey = std::string(cells[0]);
        for (size_t c = 1; c < cells.size(); ++c) entry.Add(languages[c], std::string(cells[c]));
    }
    if (skipped > 0)
        Engine::Debug::LogError(fmt::format("[Language] {}: {} of {} row(s) skipped", origin, skipped, lines.size() - 1));
    return entries;
}

std::vector<TranslationPack> ConfigTranslationParser::Parse(const DV::Model::RefList<DV::Model::TranslationConfig>& items) {
    std::vector<TranslationPack> entries;
    if (!items) return entries;
    entries.reserve(items->size());
    size_t index = 0;
    for (const auto& item : *items) {
        ++index;
        if (!item || !item->key) {
            Engine::Debug::LogError(fmt::format("[Language] translation {} of the configuration has no key; it is skipped", index));
            continue;
        }
        TranslationPack& entry = entries.emplace_back();
        entry.sentenceKey = *item->key;
        if (!item->values) continue;
        for (size_t i = 0; i < item->values->size(); ++i)
            entry.Add(static_cast<Language>(static_cast<int32_t>(i) + 1), (*item->values)[i]);
    }
    return entries;
}
