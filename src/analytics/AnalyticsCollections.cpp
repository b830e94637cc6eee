/*
 * Makes the dictionary keep the first value of each key: Put scans the list and appends only when
 * the key is not there yet.
 */
#include "src/analytics/AnalyticsCollections.h"

#include <algorithm>

namespace DV::Analytics {

bool AnalyticsParams_Dictionary::Contains(std::string_view key) const {
    return std::any_of(m_Params.begin(), m_Params.end(), [key](const auto& p) { return p.key == key; });
}

void AnalyticsParams_Dictionary::Put(std::string_view key, Engine::Analytics::Value value) {
    if (Contains(key)) return;
    m_Params.push_back({std::string(key), std::move(value)});
}

}  // namespace DV::Analytics
