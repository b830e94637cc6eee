#pragma once
// What the two screen queues share: a waiting item held weakly when it is an engine object, the choice
// of the next item (highest priority first, oldest first among equals) and a done callback that ends a
// turn once.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "src/ui/queue/IContextDequeue.h"

namespace QueueTurn {

// A queued item; `object` tracks it when it is an engine object (null once destroyed).
template <class Item>
struct Entry {
    Item* item = nullptr;
    Engine::RefBase object;
    bool tracked = false;

    explicit Entry(Item* i) : item(i) {
        if (auto* engineObject = dynamic_cast<Engine::Object*>(i)) {
            object = Engine::RefBase(engineObject);
            tracked = true;
        }
    }
    bool Alive() const { return item && (!tracked || object.IsAlive()); }
};

// Takes the next item: the highest priority, the oldest among equals. Destroyed items are dropped
// (each reported to `dropped`). False when nothing is left.
template <class Item>
bool TakeNext(std::deque<Entry<Item>>& queue, Entry<Item>& taken, const std::function<void()>& dropped) {
    std::erase_if(queue, [&](const Entry<Item>& entry) {
        if (entry.Alive()) return false;
        dropped();
        return true;
    });
    if (queue.empty()) return false;
    auto best = queue.begin();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (static_cast<int>(it->item->GetDeployPriority()) > static_cast<int>(best->item->GetDeployPriority())) best = it;
    }
    taken = *best;
    queue.erase(best);
    return true;
}

// A done callback for one turn: the first call runs `finish`, later ones run `again` (a log).
inline std::function<void()> OnceDone(std::function<void()> finish, std::function<void()> again) {
    auto called = std::make_shared<bool>(false);
    return [called, finish = std::move(finish), again = std::move(again)] {
        if (*called) {
            if (again) again();
            return;
        }
        *called = true;
        finish();
    };
}

}  // namespace QueueTurn
