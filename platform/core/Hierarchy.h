#pragma once
// A number that moves on whenever any object changes parent or gains or loses a component, so that
// what is looked up along a hierarchy (a parent's component, say) can be kept until it changes.

#include <cstdint>

namespace Engine {

uint64_t HierarchyVersion();

}  // namespace Engine
