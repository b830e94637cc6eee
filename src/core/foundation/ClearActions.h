#pragma once
// Empties callback variables: multicast events (no, one or two arguments) and single callbacks.
// Each takes the variable itself, so the caller's variable ends empty; an empty one stays empty.

#include <functional>

#include "platform/core/Event.h"

class ClearActions {
public:
    static void ClearAction(Engine::Event<>& action) { action.Clear(); }
    template <class A>
    static void ClearAction(Engine::Event<A>& action) {
        action.Clear();
    }
    template <class A, class B>
    static void ClearAction(Engine::Event<A, B>& action) {
        action.Clear();
    }

    static void ClearAction(std::function<void()>& action) { action = nullptr; }
    template <class A>
    static void ClearAction(std::function<void(A)>& action) {
        action = nullptr;
    }
    template <class A, class B>
    static void ClearAction(std::function<void(A, B)>& action) {
        action = nullptr;
    }

    // Function variables with one type parameter (the result) or two (argument and result).
    template <class R>
    static void ClearFunc(std::function<R()>& func) {
        func = nullptr;
    }
    template <class A, class R>
    static void ClearFunc(std::function<R(A)>& func) {
        func = nullptr;
    }
};
