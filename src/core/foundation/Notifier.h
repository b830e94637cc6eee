#pragma once
// A per-owner companion of the notification bus: posts through the bus and remembers the one handler
// its owner subscribed under each name, so that all of them can be removed together.
// Owners subscribe each name once and call UnsubcribeAll before subscribing again.

#include <map>
#include <string>

#include "src/core/foundation/NotificationCenter.h"

class Notifier {
public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    // Removes its owner's handlers from the bus.
    ~Notifier();

    // Records `slot` under `name`, then subscribes it at the bus. A name this notifier already holds
    // is a caller error: it is logged, false is returned and the bus is left unchanged.
    bool Subscribe(const std::string& name, const NotifyDelegate& slot);
    // Posts at the bus.
    void Notify(const std::string& name, const NotificationArgs& args = {});
    // Unsubscribes every recorded handler at the bus under its name, then forgets them.
    void UnsubcribeAll();

    size_t SubscriptionCount() const { return subscriptions.size(); }

private:
    std::map<std::string, NotifyDelegate> subscriptions;
};
