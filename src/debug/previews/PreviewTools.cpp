/*
 * Small preview-scene components that act on frame updates or on calls from outside. The light
 * watcher compares forward directions between samples. The effects stepper keeps its position in
 * currentIndex, which StartPlay sets and Next and Repeat then use. Its lookups go through Parent,
 * so an index outside the list gives null and the step does nothing. The camera switch and the
 * clip player work from their authored references.
 */
#include "src/debug/previews/PreviewTools.h"

#include <glm/gtx/norm.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace DV::DevDebug {

void BoardVisuals_DirLight::Start() { lastRot = GetTransform()->Forward(); }

void BoardVisuals_DirLight::Update() {
    if (Engine::Time::FrameCount() % kEvery == 0) Sample();
}

void BoardVisuals_DirLight::Sample() {
    const glm::vec3 forward = GetTransform()->Forward();
    // The squared distance avoids a square root: the tolerance of about 1e-10 stands for a move of
    // about 1e-5 between unit vectors.
    m_Changing = glm::length2(forward - lastRot) >= kTolerance;
    lastRot = forward;
}

const BoardToolLink* BoardToolLinker::GetLink(const std::string& boardID) const {
    for (const BoardToolLink& link : links)
        if (link.boardID == boardID) return &link;
    return nullptr;
}

Engine::GameObject* Tool_VFXTest::Parent(int index) const {
    if (index < 0 || index >= static_cast<int>(parents.size())) return nullptr;
    return parents[static_cast<size_t>(index)].Get();
}

void Tool_VFXTest::StartPlay() {
    currentIndex = startAt;
    if (startAt < 0 || startAt >= static_cast<int>(parents.size())) return;
    // Hides the other entries first, so the starting effect is alone on screen.
    for (int i = 0; i < static_cast<int>(parents.size()); ++i)
        if (i != startAt)
            if (Engine::GameObject* p = Parent(i)) p->SetActive(false);
    Play(Parent(startAt));
}

void Tool_VFXTest::Play(Engine::GameObject* object) {
    if (!object) return;
    object->SetActive(true);
    Engine::Transform* t = object->GetTransform();
    // Children are activated before their effect is asked to play. Deeper descendants are not
    // visited, and children without a particle system are just shown.
    for (int i = 0; i < t->ChildCount(); ++i) {
        Engine::GameObject* child = t->GetChild(i)->GetGameObject();
        child->SetActive(true);
        if (auto* effect = child->GetComponent<Engine::ParticleSystem>()) effect->Play();
    }
}

void Tool_VFXTest::Next() {
    // The old entry is hidden before the index moves. There is no wrap: with 3 parents, stepping
    // from 2 gives 3, where Parent returns null and nothing plays.
    DisableSpecific(currentIndex);
    ++currentIndex;
    Play(Parent(currentIndex));
}

void Tool_VFXTest::Repeat() { Play(Parent(currentIndex)); }

void Tool_VFXTest::DisableSpecific(int index) {
    if (Engine::GameObject* p = Parent(index)) p->SetActive(false);
}

void DEBUG_battleCameraSwitcher::SwitchFormation() {
    if (cameraFormation) cameraFormation->SetActive(true);
    if (canvasFormation) canvasFormation->SetActive(true);
    if (cameraBattle) cameraBattle->SetActive(false);
}

void DEBUG_battleCameraSwitcher::SwitchBattle() {
    if (cameraFormation) cameraFormation->SetActive(false);
    if (canvasFormation) canvasFormation->SetActive(false);
    if (cameraBattle) cameraBattle->SetActive(true);
}

bool TEMPTestPlayAnims::PlayAnimation() {
    // The index is authored data, so it is checked before the cast to size_t, which would turn -1
    // into a huge position.
    if (!m_Anim || m_TestIndex < 0 || m_TestIndex >= static_cast<int>(m_AnimNames.size())) {
        Engine::Debug::LogWarning("TEMPTestPlayAnims: no clip at index " + std::to_string(m_TestIndex));
        return false;
    }
    return m_Anim->Play(m_AnimNames[static_cast<size_t>(m_TestIndex)]);
}

}  // namespace DV::DevDebug
