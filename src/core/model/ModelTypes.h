#pragma once
// The shapes every protocol record uses for values that may be absent on the wire.
//
// Absent is not empty: a text that the server sent as null stays absent and is written back as
// null, an absent list is not an empty list, and nested records have reference semantics (several
// holders may share one record, as views and the state do).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DV::Model {

// A text that may be absent (JSON null).
using Text = std::optional<std::string>;
// A nested record, shared between its holders; null when absent.
template <class T>
using Ref = std::shared_ptr<T>;
// A list or array of plain values that may be absent.
template <class T>
using List = std::optional<std::vector<T>>;
// A list or array of records that may be absent; its entries are shared records and may be null.
template <class T>
using RefList = std::optional<std::vector<std::shared_ptr<T>>>;

// A sum or product computed in 64 bits, kept inside the 32-bit range (the client's rule for every
// number derived from server values).
constexpr int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// True when the text is absent or empty.
inline bool IsNullOrEmpty(const Text& text) { return !text || text->empty(); }
// The text, or an empty text when absent (for display and formats).
inline std::string_view TextOrEmpty(const Text& text) { return text ? std::string_view(*text) : std::string_view(); }
// True when both are present and equal, letter for letter.
inline bool TextEquals(const Text& text, std::string_view other) { return text && *text == other; }

// A new list of new records, each cloned from the source's entry with T::Clone; an absent list stays
// absent and a null entry stays null.
template <class T>
RefList<T> CloneRefList(const RefList<T>& source) {
    if (!source) return std::nullopt;
    std::vector<std::shared_ptr<T>> copy;
    copy.reserve(source->size());
    for (const auto& entry : *source) {
        if (!entry) {
            copy.push_back(nullptr);
            continue;
        }
        auto item = std::make_shared<T>();
        item->Clone(entry.get());
        copy.push_back(std::move(item));
    }
    return copy;
}

// As CloneRefList, but an absent source gives an empty list.
template <class T>
RefList<T> CloneRefListOrEmpty(const RefList<T>& source) {
    if (!source) return std::vector<std::shared_ptr<T>>{};
    return CloneRefList(source);
}

// A new record cloned from the source with T::Clone, or null when the source is absent.
template <class T>
Ref<T> CloneRef(const Ref<T>& source) {
    if (!source) return nullptr;
    auto item = std::make_shared<T>();
    item->Clone(source.get());
    return item;
}

// Reports a copy or conversion that was handed an absent record (logged as an error; the flow goes on).
void ReportAbsent(std::string_view operation);

}  // namespace DV::Model
