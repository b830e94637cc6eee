/*
 * Gives buildings their level meshes, material control and a queue that plays clips one after
 * another. TakeParts must run before the rest, because it gathers the meshes and makes sure there
 * is a material controller, which ShowLevelMesh uses unchecked. PlayClip adds to the queue and
 * RunQueue empties it, with m_Busy keeping a second runner from starting.
 */
#include "src/board/buildings/BuildingView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/routines/Wait.h"
#include "src/board/look/ChangeMaterials_Controller.h"

namespace DV::ViewController {

// With three meshes, index 5 gives 2 and index -1 gives 0. An empty list gives 0 as well, so
// callers must still check the bounds.
int ClampMeshIndex(int index, int count) { return count <= 0 ? 0 : std::clamp(index, 0, count - 1); }

std::string PresentationClip(std::string_view prefix, int draw) {
    if (draw < 1 || draw > 3) return {};
    return std::string(prefix) + std::to_string(draw);
}

int BuildingView::PlayPresentationClip(std::string_view prefix, int lowest) {
    // The lowest draw decides whether a clip is certain: from 1 up each clip number is valid,
    // while 0 allows a draw without a clip.
    const int draw = Engine::Random::Range(std::clamp(lowest, 0, 3), 4);
    if (const std::string clip = PresentationClip(prefix, draw); !clip.empty()) PlayClip(clip);
    return draw;
}

void BuildingView::TakeParts(std::string_view container) {
    containerMeshes = FindChild(this, container);
    levelMeshes.clear();
    if (containerMeshes) {
        // The order of the children is the order of the levels. A child without a renderer is
        // skipped and takes up no level.
        for (Engine::Transform* child : containerMeshes->GetTransform()->Children()) {
            if (auto* renderer = child->GetGameObject()->GetComponent<Engine::MeshRenderer>()) levelMeshes.push_back(renderer);
        }
    }
    materialController = GetComponent<BoardBuildingMaterialController>();
    if (!materialController) materialController = GetGameObject()->AddComponent<BoardBuildingMaterialController>();
    animationComp = GetComponent<Engine::Animation>();
}

bool BuildingView::PlayClip(const std::string& clip) {
    // False means that nothing was queued, which callers use to apply the end look themselves.
    if (!animationComp || !animationComp->GetState(clip)) return false;
    m_Clips.push_back(clip);
    if (!m_Busy) StartRoutine(RunQueue());
    return true;
}

Engine::Routine BuildingView::RunQueue() {
    m_Busy = true;
    while (!m_Clips.empty()) {
        const std::string clip = m_Clips.front();
        m_Clips.pop_front();
        // A clip that does not start is passed over, so that it cannot hold up those behind it.
        if (!animationComp || !animationComp->Play(clip)) continue;
        co_await Engine::Wait::Until([this] { return !animationComp || !animationComp->isPlaying(); });
    }
    m_Busy = false;
}

bool BuildingView::ReceiveAnimationEvent(const Engine::AnimationEvent& event) { return OnAnimationEvent(event.functionName); }

void BuildingView::ShowLevelMesh(int index) {
    // An index out of range becomes -1, which matches no mesh, so the loop below hides them all:
    // with three meshes, index 3 shows nothing.
    m_Shown = index >= 0 && index < static_cast<int>(levelMeshes.size()) ? index : -1;
    for (size_t i = 0; i < levelMeshes.size(); ++i) levelMeshes[i]->GetGameObject()->SetActive(static_cast<int>(i) == m_Shown);
    if (m_Shown < 0) return;
    Engine::MeshRenderer* shown = levelMeshes[static_cast<size_t>(m_Shown)];
    meshRenderer = shown;
    materialController->ChangeMeshRenderer(shown);
    ChangeMaterials_Controller::Instance()->SetColorsAndValuesAll(shown);
}

}  // namespace DV::ViewController
