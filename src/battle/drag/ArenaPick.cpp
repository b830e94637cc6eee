/*
 * Runs the carry as a two-state machine in Update, with pickedCapo as the state: empty waits for a
 * press, set follows the pointer. Both the endings found in Update and CancelPick go through Drop,
 * so listeners of OnDrop read DropCancelled to tell a placement from a return.
 */
#include "src/battle/drag/ArenaPick.h"

#include <glm/geometric.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "src/ui/audio/AudioManager.h"

namespace {
// Climbs from the hit collider through its parents to the nearest Capo3d, so a collider on a child
// part still picks the whole figure.
Capo3d* FigureOf(Engine::Collider* collider) {
    for (Engine::Transform* t = collider ? collider->GetTransform() : nullptr; t; t = t->GetParent()) {
        if (Capo3d* figure = t->GetGameObject()->GetComponent<Capo3d>()) return figure;
    }
    return nullptr;
}
}  // namespace

void ArenaPick::Update() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!Carrying()) {
        if (!Engine::Input::PrimaryPressedThisFrame() || !camera) return;
        if (m_CanPick && !m_CanPick()) return;
        m_PointerPosition = Engine::Input::PrimaryPosition();
        ray = camera->ScreenPointToRay(m_PointerPosition);
        Engine::RaycastHit hit;
        if (!Engine::Physics::Raycast(ray, hit)) return;
        Capo3d* figure = FigureOf(hit.collider);
        if (!figure) return;
        pickedCapo = figure;
        m_PressPosition = m_PointerPosition;
        m_MovedAway = false;
        if (QRV::Audio::AudioManager::IsAlive())
            QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::BATTLE_PREP_CAPOSELECT_START);
        OnPick.Invoke(figure);
        return;
    }
    m_PointerPosition = Engine::Input::PrimaryPosition();
    // Once set, this stays set for the carry: a pointer that moves 15 pixels away and comes back
    // to 3 still ends as a drop, not a tap.
    if (glm::distance(m_PointerPosition, m_PressPosition) > kTapDistance) m_MovedAway = true;
    if (Engine::Input::PrimaryReleasedThisFrame()) {
        if (m_MovedAway) {
            Drop(false);
            return;
        }
        // Drop empties pickedCapo, so the figure is remembered here, as a reference that is
        // checked again after the OnDrop listeners ran.
        Engine::Ref<Capo3d> tapped = pickedCapo;
        Drop(true);
        if (Capo3d* figure = tapped.Get()) OnTap.Invoke(figure);
        return;
    }
    if (!Engine::Input::PrimaryHeld()) {
        // The release went unseen (outside the window): the figure goes back.
        Drop(true);
        return;
    }
    if (!camera) return;
    ray = camera->ScreenPointToRay(m_PointerPosition);
    float enter = 0.0f;
    if (plane.Raycast(ray, enter)) {
        pickedCapo->GetTransform()->SetPosition(ray.GetPoint(enter) + glm::vec3(0.0f, kLift, 0.0f));
    }
}

void ArenaPick::Drop(bool cancelled) {
    Capo3d* figure = pickedCapo.Get();
    // Cleared before the event, so a listener that calls CancelPick finds nothing to drop;
    // m_Cancelled holds its value only while OnDrop runs.
    pickedCapo = nullptr;
    if (!figure) return;
    m_Cancelled = cancelled;
    OnDrop.Invoke(figure);
    m_Cancelled = false;
}

void ArenaPick::CancelPick() { Drop(true); }

void ArenaPick::OnDisable() { CancelPick(); }

void ArenaPick::OnApplicationFocus(bool focused) {
    if (!focused) CancelPick();
}
