/*
 * Mirrors each bus subscription in a map, so the owner's handlers can be removed without naming
 * them again.
 */
#include "src/core/foundation/Notifier.h"

#include "platform/core/Debug.h"

Notifier::~Notifier() { UnsubcribeAll(); }

bool Notifier::Subscribe(const std::string& name, const NotifyDelegate& slot) {
    if (!subscriptions.emplace(name, slot).second) {
        Engine::Debug::LogError("Notifier: the name " + name + " is already subscribed by this notifier");
        return false;
    }
    NotificationCenter::Instance().Subscribe(name, slot);
    return true;
}

void Notifier::Notify(const std::string& name, const NotificationArgs& args) {
    NotificationCenter::Instance().Notify(name, args);
}

void Notifier::UnsubcribeAll() {
    NotificationCenter& bus = NotificationCenter::Instance();
    // A recorded copy equals the one on the bus, even for a plain callable, because copies keep
    // its id.
    for (const auto& [name, slot] : subscriptions) bus.Unsubscribe(name, slot);
    subscriptions.clear();
}
