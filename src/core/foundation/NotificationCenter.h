#pragma once
// The string-keyed notification bus: a sender posts a name with an array of arguments and every
// handler subscribed under that name runs at once, in subscription order, on the sender's thread.
// Only the creation of the bus is locked; subscribing, removing and posting happen on the main thread.

#include <any>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/json/JsonRules.h"

// The arguments of one notification ("an array of objects").
using NotificationArgs = std::vector<std::any>;

// A handler of the bus. Its identity is its target object and its method: two handlers made from
// the same object and the same member function are equal, so a handler can be removed by making it
// again. Handlers made from a plain callable have no target; each such handler is its own identity
// (its copies are equal to it, nothing else is).
class NotifyDelegate {
public:
    NotifyDelegate() = default;

    // A member function of `target` (declared in its class or a base of it).
    template <class C, class M>
        requires std::is_base_of_v<M, C>
    NotifyDelegate(C* target, void (M::*method)(const NotificationArgs&))
        : m_Target(Identity(target)), m_MethodType(&MethodTag<decltype(method)>) {
        M* object = target;
        m_Invoke = [object, method](const NotificationArgs& args) { (object->*method)(args); };
        StoreMethod(method);
    }
    template <class C, class M>
        requires std::is_base_of_v<M, C>
    NotifyDelegate(const C* target, void (M::*method)(const NotificationArgs&) const)
        : m_Target(Identity(target)), m_MethodType(&MethodTag<decltype(method)>) {
        const M* object = target;
        m_Invoke = [object, method](const NotificationArgs& args) { (object->*method)(args); };
        StoreMethod(method);
    }
    // A free function: no target, the function is the method.
    NotifyDelegate(void (*function)(const NotificationArgs&));
    // Any callable; identified by this handler object (and its copies).
    static NotifyDelegate FromCallable(std::function<void(const NotificationArgs&)> callable);

    void operator()(const NotificationArgs& args) const {
        if (m_Invoke) m_Invoke(args);
    }
    explicit operator bool() const { return static_cast<bool>(m_Invoke); }
    const void* Target() const { return m_Target; }

    friend bool operator==(const NotifyDelegate& a, const NotifyDelegate& b) {
        return a.m_Target == b.m_Target && a.m_MethodType == b.m_MethodType && a.m_CallableId == b.m_CallableId &&
               std::memcmp(a.m_Method, b.m_Method, sizeof a.m_Method) == 0;
    }

private:
    template <class M>
    static inline const char MethodTag = 0;

    // The address of the whole object, whichever base it is seen through.
    template <class C>
    static const void* Identity(const C* target) {
        if constexpr (std::is_polymorphic_v<C>) {
            return target ? dynamic_cast<const void*>(target) : nullptr;
        } else {
            return target;
        }
    }

    template <class M>
    void StoreMethod(M method) {
        static_assert(sizeof(M) <= sizeof(m_Method) && std::is_trivially_copyable_v<M>);
        std::memcpy(m_Method, &method, sizeof(M));
    }

    const void* m_Target = nullptr;
    const void* m_MethodType = nullptr;  // the type of the stored method pointer
    unsigned char m_Method[2 * sizeof(void*)] = {};
    uint64_t m_CallableId = 0;
    std::function<void(const NotificationArgs&)> m_Invoke;
};

class NotificationCenter {
public:
    // The bus, made on first use (under the lock, tested again once held) and never replaced.
    static NotificationCenter& Instance();

    // Appends `del` to the name's list (creating the entry first); the same handler may be added twice.
    void Subscribe(const std::string& name, const NotifyDelegate& del);
    // Removes the last occurrence of `del` from the name's list; nothing when the name has no entry.
    void Unsubscribe(const std::string& name, const NotifyDelegate& del);
    // Calls every handler of the name in order with `args`; a name without an entry is ignored.
    // The list is taken as it was when the post began: handlers added or removed meanwhile take
    // effect for later posts.
    void Notify(const std::string& name, const NotificationArgs& args = {});
    // Removes every name's entry.
    void ClearAllSubscriptions();
    // Adds the entry {do-nothing handler} when the name has none.
    void CreateNotificationDelegate(const std::string& name);

    // The handlers of a name, the do-nothing one included (0 when the name has no entry).
    size_t HandlerCount(const std::string& name) const;
    // The do-nothing handler every entry starts with.
    static const NotifyDelegate& DefaultHandler();

private:
    NotificationCenter() = default;
    static void DefaultNotification(const NotificationArgs& args);

    using HandlerList = std::vector<NotifyDelegate>;
    static std::atomic<NotificationCenter*> instance;
    static std::mutex syncRoot;
    // Each list is replaced, never changed in place, so a post in progress keeps its own list.
    std::map<std::string, std::shared_ptr<const HandlerList>, std::less<>> notifyDelegates;
};

// Names of the HUD buttons that post on the bus.
enum class ButtonNotificationType {
    None = 0,
    CurrencyPressed = 1,
    MenuPressed = 2,
    SettingsPressed = 3,
    ProfilePressed = 4,
    DicePressed = 5,
    TaskInfoPressed = 6,
    TaskClaimPressed = 7,
    CardsPressed = 8,
};
DV_ENUM(ButtonNotificationType, None, CurrencyPressed, MenuPressed, SettingsPressed, ProfilePressed, DicePressed,
        TaskInfoPressed, TaskClaimPressed, CardsPressed)

// The bus name of a button type ("CurrencyPressed", ...; "None" for None and unknown values).
const char* ButtonNotificationName(ButtonNotificationType type);
