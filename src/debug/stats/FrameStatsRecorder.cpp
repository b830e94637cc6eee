/*
 * Keeps the latest samples in a fixed ring, overwriting the oldest once full; with zero capacity
 * pushes are dropped and the reads give 0.
 */
#include "src/debug/stats/FrameStatsRecorder.h"

#include <algorithm>
#include <numeric>

namespace DV::DevDebug {

FrameStatsRecorder::FrameStatsRecorder(std::string category, std::string counterName, int capacity)
    : m_Category(std::move(category)), m_Name(std::move(counterName)), m_Slots(static_cast<size_t>(std::max(capacity, 0)), 0) {}

void FrameStatsRecorder::Push(int64_t value) {
    if (m_Slots.empty()) return;
    m_Slots[static_cast<size_t>(m_Next)] = value;
    m_Next = (m_Next + 1) % Capacity();
    m_Count = std::min(m_Count + 1, Capacity());
}

int64_t FrameStatsRecorder::LastValue() const {
    if (m_Count == 0) return 0;
    // m_Next is the slot to write next, so the newest sample is one behind it. With capacity 3 and
    // m_Next 0, (0 + 2) % 3 gives slot 2.
    return m_Slots[static_cast<size_t>((m_Next + Capacity() - 1) % Capacity())];
}

int64_t FrameStatsRecorder::Sum() const { return std::accumulate(m_Slots.begin(), m_Slots.end(), int64_t{0}); }

}  // namespace DV::DevDebug
