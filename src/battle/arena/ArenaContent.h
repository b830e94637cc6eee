#pragma once
// The arena's components for authored content, and the arena object of the gameplay scene.

// Registers the slots', the figures' and the arena's components (once).
void RegisterArenaContent();

// The authored arena object.
inline constexpr const char* kArenaTemplate = "battle/CapoArena";
