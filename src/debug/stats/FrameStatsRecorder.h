#pragma once
// One frame-statistics counter with the last few samples: a ring of `capacity` slots, the newest
// last. Empty slots count as 0 in the sum.

#include <cstdint>
#include <string>
#include <vector>

namespace DV::DevDebug {

class FrameStatsRecorder {
public:
    FrameStatsRecorder(std::string category, std::string counterName, int capacity);

    const std::string& Category() const { return m_Category; }
    const std::string& CounterName() const { return m_Name; }
    int Capacity() const { return static_cast<int>(m_Slots.size()); }
    int Count() const { return m_Count; }

    void Push(int64_t value);
    // The newest sample (0 when there is none).
    int64_t LastValue() const;
    int64_t Sum() const;

private:
    std::string m_Category, m_Name;
    std::vector<int64_t> m_Slots;
    int m_Next = 0, m_Count = 0;
};

}  // namespace DV::DevDebug
