#pragma once
// Lifting the player's figures in the arena with the primary pointer: a press casts a physics ray
// from the main camera and picks the figure it hits, the figure follows the pointer on the ground
// plane, and the release drops it. Off until an arena is staged. A press let go within the tap
// distance of where it began puts the figure back and counts as a tap on it.
//
// Every carry ends: on the release, when the pointer is found no longer held, when the game loses
// focus or when the pick is switched off (those three drop it as cancelled).

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/physics/Geometry.h"
#include "src/battle/figures/Capo3d.h"

class ArenaPick : public Engine::Component {
public:
    static constexpr float kLift = 0.05f;
    static constexpr float kTapDistance = 10.0f;  // pixels

    Engine::Ref<Capo3d> pickedCapo;
    Engine::Plane plane{glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f)};
    Engine::Ray ray{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};

    // Whether figures may be picked up now (the arena's switch and its other drags).
    std::function<bool()> m_CanPick;

    Engine::Event<Capo3d*> OnPick;
    Engine::Event<Capo3d*> OnDrop;
    // After a tapped figure went back.
    Engine::Event<Capo3d*> OnTap;

    bool Carrying() const { return pickedCapo.Get() != nullptr; }
    // The carry in progress ends without being placed where the pointer is.
    bool DropCancelled() const { return m_Cancelled; }
    glm::vec2 PointerPosition() const { return m_PointerPosition; }
    // Drops the carried figure as cancelled (nothing when none is carried).
    void CancelPick();
    // Lets go of the carried figure without a drop (the arena is cleaned).
    void Release() { pickedCapo = nullptr; }

protected:
    void Update() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

private:
    void Drop(bool cancelled);

    bool m_Cancelled = false;
    bool m_MovedAway = false;  // the carry left the tap distance
    glm::vec2 m_PressPosition{0.0f};
    glm::vec2 m_PointerPosition{0.0f};
};
