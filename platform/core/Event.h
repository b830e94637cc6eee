#pragma once
// Multicast event: listeners run in the order they were added.
//
// During a raise:
// - a listener removed before its turn is not called (one removed after its turn was already called);
// - a listener added is not called by the raise in progress, only by later ones;
// - raising again from a listener (nested raise) calls the listeners present at that moment.
// A listener may be bound to an engine object: once the object is destroyed it is skipped and dropped.
// Copying an event copies no listeners (they usually capture the original's owner). A raise calls the
// stored listeners in place: nothing is copied or allocated per raise. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace Engine {

using EventToken = uint64_t;  // 0 is never a valid token

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    EventToken Add(Listener listener) { return AddEntry(std::move(listener), RefBase(), false); }
    // Skipped and dropped once `owner` is destroyed.
    EventToken Add(const Object* owner, Listener listener) { return AddEntry(std::move(listener), RefBase(owner), true); }
    // True if the token named a listener still present.
    bool Remove(EventToken token) {
        for (auto& entry : m_Entries) {
            if (entry->token == token && !entry->removed) {
                entry->removed = true;
                ++m_Removed;
                Compact();
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& entry : m_Entries) entry->removed = true;
        m_Removed = m_Entries.size();
        Compact();
    }
    size_t Count() const {
        size_t count = 0;
        for (const auto& entry : m_Entries) count += entry->removed || (entry->bound && !entry->owner.IsAlive()) ? 0 : 1;
        return count;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        const size_t end = m_Entries.size();
        ++m_Depth;
        for (size_t i = 0; i < end; ++i) {
            // Entries stay where they are while a raise runs: one added meanwhile may move the
            // list, never an entry, and removed ones are only marked until the outermost raise ends.
            Entry& entry = *m_Entries[i];
            if (entry.removed) continue;
            if (entry.bound && !entry.owner.IsAlive()) {
                entry.removed = true;
                ++m_Removed;
                continue;
            }
            entry.listener(args...);
        }
        --m_Depth;
        Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventToken token;
        Listener listener;
        RefBase owner;
        bool bound;
        bool removed;
    };
    EventToken AddEntry(Listener listener, RefBase owner, bool bound) {
        const EventToken token = ++m_NextToken;
        m_Entries.push_back(std::make_unique<Entry>(Entry{token, std::move(listener), std::move(owner), bound, false}));
        return token;
    }
    void Compact() {
        if (m_Depth > 0 || m_Removed == 0) return;
        std::erase_if(m_Entries, [](const std::unique_ptr<Entry>& entry) { return entry->removed; });
        m_Removed = 0;
    }

    std::vector<std::unique_ptr<Entry>> m_Entries;
    EventToken m_NextToken = 0;
    size_t m_Removed = 0;
    int m_Depth = 0;
};

}  // namespace Engine
