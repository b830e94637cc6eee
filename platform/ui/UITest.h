#pragma once
// Test helpers that press widgets the way a finger would: find the widget, take the centre of its
// rectangle on screen and route a press and release there through the event system. Whatever is
// drawn on top of that point (a blocker, a pop-up) takes the press, exactly as on a device.

#include <string_view>

#include <glm/vec2.hpp>

namespace Engine {

class Component;
class GameObject;
class Player;

namespace UITest {

struct ClickResult {
    GameObject* target = nullptr;   // the widget asked for (null when not found)
    GameObject* hit = nullptr;      // the topmost ray-cast target at its centre
    GameObject* clicked = nullptr;  // the object that took the click (null when none did)
    // An enabled click handler there ran, and was interactable (a button or toggle that is not
    // interactable, itself or through a canvas group, takes the click and does nothing).
    bool handled = false;
    // The click reached the widget (or an object inside it) and was handled there.
    bool ReachedTarget() const;
};

// An object by path from a scene root ("Canvas/Panel/Ok"), or by name anywhere in the loaded scenes
// and among the objects kept across loads (the first active one in hierarchy order, loaded scenes
// first). Under `root` the path is relative to it.
GameObject* Find(std::string_view pathOrName);
GameObject* Find(GameObject* root, std::string_view pathOrName);

// Centre of the object's rectangle in screen pixels (layouts brought up to date first); on a
// world-space canvas, where its event camera shows that centre.
glm::vec2 ScreenCentre(GameObject* object);

ClickResult Click(GameObject* target);
ClickResult Click(const Component* target);
ClickResult Click(std::string_view pathOrName);
ClickResult Click(GameObject* root, std::string_view pathOrName);

// A finger (`fingerId`) put down at `from`, moved to `to` in `moves` equal steps and lifted there,
// through the input of the frame loop: one frame of `dt` for the press, one per move, one for the
// lift (moves + 2 frames in all). Drag handlers see the moves over time, so swipes, inertia and
// snapping behave as on a device.
void Swipe(Player& player, glm::vec2 from, glm::vec2 to, int moves, double dt = 1.0 / 60.0, int fingerId = 0);

}  // namespace UITest
}  // namespace Engine
