#pragma once
// A component member that a copy of the component starts without (pools, subscriptions): the copy
// makes its own in its Awake.

#include <utility>

namespace DV::ViewController {

template <class T>
struct CopiedEmpty {
    T value{};
    CopiedEmpty() = default;
    CopiedEmpty(const CopiedEmpty&) {}
    CopiedEmpty& operator=(const CopiedEmpty&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace DV::ViewController
