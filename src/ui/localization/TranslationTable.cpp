/*
 * Builds translation entries from tab-separated text or from the package's list, and answers keys
 * from a sorted array. The parsers hold no state and keep the input's order; the table's
 * constructor then sorts by key, which the binary search in Find depends on. Damaged text does not
 * stop the reader: bad bytes are replaced and rows of the wrong width dropped, with a log entry
 * for each kind.
 */
#include "src/ui/localization/TranslationTable.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"

namespace {

bool KeyLess(const TranslationPack& a, const TranslationPack& b) { return a.sentenceKey < b.sentenceKey; }

// Splits on one separator; "" gives one empty cell.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The parts are views into `text`, so its buffer must outlive them. Neighbouring separators
    // give an empty part, which keeps later cells in their columns: "a\t\tb" gives "a", "" and
    // "b".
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

// The length of the valid UTF-8 sequence at `at` (0: not valid there).
size_t ValidSequence(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    // C0 and C1 are refused because they could start only overlong forms, and bytes from F5 up
    // because they would pass U+10FFFF. A continuation byte (80 to BF) cannot lead either.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // This test must come before the reads below, which would otherwise run past the end on a
    // truncated sequence.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// `text` with each byte that is not part of valid UTF-8 replaced by U+FFFD; the count replaced.
size_t MendUtf8(std::string_view text, std::string& mended) {
    mended.clear();
    mended.reserve(text.size());
    size_t replaced = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = ValidSequence(text, at);
        if (length == 0) {
            mended += "\xEF\xBF\xBD";
            ++replaced;
            // Moving on by a single byte keeps whatever valid text follows: E2 82 before an "x"
            // gives two replacements and then the "x".
            ++at;
            continue;
        }
        mended.append(text.substr(at, length));
        at += length;
    }
    return replaced;
}

}  // namespace

TranslationTable::TranslationTable(std::vector<TranslationPack> entries) : m_Entries(std::move(entries)) {
    // The sort has to be stable: entries with equal keys keep their given order, so the lower
    // bound in Find lands on the first of them.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), KeyLess);
}

const TranslationPack* TranslationTable::Find(std::string_view key) const {
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                  [](const TranslationPack& entry, std::string_view k) { return entry.sentenceKey < k; });
    // The lower bound is merely the first key not less than the one sought, so it may be a greater
    // key and needs the equality test.
    if (found == m_Entries.end() || found->sentenceKey != key) return nullptr;
    return &*found;
}

std::vector<TranslationPack> TsvTranslationParser::Parse(std::string_view authored, std::string_view origin) {
    // Bytes that are not UTF-8 show as U+FFFD, said once with the first line that has one.
    std::string mended;
    const size_t replaced = MendUtf8(authored, mended);
    if (replaced > 0) {
        const size_t firstBad = [&] {
            for (size_t at = 0; at < authored.size();) {
                const size_t length = ValidSequence(authored, at);
                if (length == 0) return static_cast<size_t>(std::count(authored.begin(), authored.begin() + at, '\n')) + 1;
                at += length;
            }
            return size_t{0};
        }();
        Engine::Debug::LogError(fmt::format("[Language] {}: {} byte(s) that are not UTF-8 (the first on line {}); shown as U+FFFD",
                                            origin, replaced, firstBad));
    }
    // The views cut from here on point into `mended` or `authored`; the entries copy their cells
    // into strings, so nothing returned depends on either buffer.
    const std::string_view text = replaced > 0 ? std::string_view(mended) : authored;
    std::vector<std::string_view> lines = Split(text, '\n');
    for (std::string_view& line : lines) {
        // Done before the cells are split, or the last cell of each row, the header's included,
        // would carry the carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    // Just one empty last line is dropped. The size test keeps a line for lines.front() when the
    // text is empty, which then yields no entries.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // the text ends with a line feed

    const std::vector<std::string_view> header = Split(lines.front(), '\t');
    // Column 0 holds the keys, so it stays Unknown and the loop below starts at 1.
    std::vector<Language> languages(header.size(), Language::Unknown);
    for (size_t c = 1; c < header.size(); ++c) languages[c] = ParseLanguage(header[c]);
    if (header.size() > 1 && std::none_of(languages.begin(), languages.end(), [](Language l) { return l != Language::Unknown; }))
        Engine::Debug::LogError(fmt::format("[Language] {}: the first row names no language (is the header row missing?); "
                                            "its texts are not shown in any language",
                                            origin));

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
        // An empty cell is stored as an empty text, so Text() finds it instead of answering null.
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
        // Counted before the skip, so the logged number is the item's position in the list,
        // starting at 1.
        ++index;
        if (!item || !item->key) {
            Engine::Debug::LogError(fmt::format("[Language] translation {} of the configuration has no key; it is skipped", index));
            continue;
        }
        TranslationPack& entry = entries.emplace_back();
        entry.sentenceKey = *item->key;
        // The entry has already been added, so a key without values is still found in the table,
        // just with no text in any language.
        if (!item->values) continue;
        for (size_t i = 0; i < item->values->size(); ++i)
            entry.Add(static_cast<Language>(static_cast<int32_t>(i) + 1), (*item->values)[i]);
    }
    return entries;
}
