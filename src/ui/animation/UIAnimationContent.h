#pragma once
// Makes the UI animation components and data assets known to content by name: the player and its
// tracks, AnimSync, the animators and tweens; data sections "animSyncData" and "tweenSettings".
// Safe to call more than once.

namespace DV::UI {
void RegisterAnimationContent();
}
