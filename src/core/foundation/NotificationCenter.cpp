/*
 * Implements the bus as a map from names to immutable handler lists. Subscribe and Unsubscribe
 * copy a list, change the copy and swap it in, while Notify walks the list it picked up at the
 * start. Handler equality decides what Unsubscribe removes.
 */
#include "src/core/foundation/NotificationCenter.h"

#include <algorithm>

namespace {
uint64_t NextCallableId() {
    // Counting starts at 1, which leaves 0 to handlers made from functions and methods; a callable
    // can therefore never equal one of those.
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

NotifyDelegate::NotifyDelegate(void (*function)(const NotificationArgs&))
    : m_MethodType(&MethodTag<decltype(function)>), m_Invoke(function) {
    StoreMethod(function);
}

NotifyDelegate NotifyDelegate::FromCallable(std::function<void(const NotificationArgs&)> callable) {
    NotifyDelegate handler;
    handler.m_CallableId = NextCallableId();
    handler.m_Invoke = std::move(callable);
    return handler;
}

std::atomic<NotificationCenter*> NotificationCenter::instance{nullptr};
std::mutex NotificationCenter::syncRoot;

NotificationCenter& NotificationCenter::Instance() {
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished object. Under the lock a relaxed load is enough.
    NotificationCenter* bus = instance.load(std::memory_order_acquire);
    if (bus == nullptr) {
        std::lock_guard<std::mutex> lock(syncRoot);
        bus = instance.load(std::memory_order_relaxed);
        if (bus == nullptr) {
            // Lives as long as the program.
            bus = new NotificationCenter();
            instance.store(bus, std::memory_order_release);
        }
    }
    return *bus;
}

void NotificationCenter::DefaultNotification(const NotificationArgs&) {}

const NotifyDelegate& NotificationCenter::DefaultHandler() {
    static const NotifyDelegate handler(&NotificationCenter::DefaultNotification);
    return handler;
}

void NotificationCenter::CreateNotificationDelegate(const std::string& name) {
    if (notifyDelegates.find(name) != notifyDelegates.end()) return;
    notifyDelegates.emplace(name, std::make_shared<const HandlerList>(HandlerList{DefaultHandler()}));
}

void NotificationCenter::Subscribe(const std::string& name, const NotifyDelegate& del) {
    CreateNotificationDelegate(name);
    auto& entry = notifyDelegates.find(name)->second;
    auto list = std::make_shared<HandlerList>(*entry);
    list->push_back(del);
    entry = std::move(list);
}

void NotificationCenter::Unsubscribe(const std::string& name, const NotifyDelegate& del) {
    auto found = notifyDelegates.find(name);
    if (found == notifyDelegates.end()) return;
    const HandlerList& current = *found->second;
    auto last = std::find(current.rbegin(), current.rend(), del);
    if (last == current.rend()) return;
    auto list = std::make_shared<HandlerList>(current);
    // Turns the reverse position into an index: in {default, a, b, a}, removing a gives a distance
    // of 4, so index 3 goes and the earlier a stays.
    list->erase(list->begin() + (std::distance(last, current.rend()) - 1));
    found->second = std::move(list);
}

void NotificationCenter::Notify(const std::string& name, const NotificationArgs& args) {
    auto found = notifyDelegates.find(name);
    if (found == notifyDelegates.end()) return;
    // This copy of the shared pointer keeps the list alive even if a handler unsubscribes or
    // clears the whole bus.
    const std::shared_ptr<const HandlerList> list = found->second;
    for (const NotifyDelegate& handler : *list) handler(args);
}

void NotificationCenter::ClearAllSubscriptions() { notifyDelegates.clear(); }

size_t NotificationCenter::HandlerCount(const std::string& name) const {
    auto found = notifyDelegates.find(name);
    return found == notifyDelegates.end() ? 0 : found->second->size();
}

const char* ButtonNotificationName(ButtonNotificationType type) {
    return boost::describe::enum_to_string(type, "None");
}
