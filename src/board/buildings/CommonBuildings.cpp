/*
 * Looks up the parts of the simple buildings, shows and hides them, and keeps the list of those on
 * the board. AddBuilding must give a building its tile type before Reveal, which reads it to
 * choose the range of the clip draw. Clean destroys the listed buildings that still exist and
 * empties the list.
 */
#include "src/board/buildings/CommonBuildings.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "src/board/look/ChangeMaterials_Controller.h"

namespace {

Engine::Transform* ChildTransform(const Engine::Component* view, std::string_view name) {
    Engine::GameObject* child = FindChild(view, name);
    return child ? child->GetTransform() : nullptr;
}

}  // namespace

void SpecialBuilding::Awake() {
    TakeParts("Mesh");
    pivotWorldIcon = ChildTransform(this, "PivotWorldIcon");
}

void HQ::Awake() {
    // The base step must be called as well: it finds the mesh container and the common pivot,
    // which this override would otherwise skip.
    SpecialBuilding::Awake();
    pivotWorldIconHq = ChildTransform(this, "PivotWorldIconHq");
}

void PUB::Awake() {
    SpecialBuilding::Awake();
    pivotWorldIconPub = ChildTransform(this, "PivotWorldIconPub");
}

void SpecialBuilding::Reveal() {
    isRevealed = true;
    if (containerMeshes) containerMeshes->SetActive(true);
    // Headquarters and pub may draw no new clip: they replay the one they last showed (or their
    // authored default); support buildings always draw one.
    const bool headquartersOrPub = TileType == DV::Model::TileType::HQ || TileType == DV::Model::TileType::Pub;
    const int draw = PlayPresentationClip("clipPresent_delay", headquartersOrPub ? 0 : 1);
    // A draw of 2 stores the clip name ending in 2, and a later draw of 0 queues that name again.
    // Before any such draw, a 0 falls through to the component's default clip, played outside the
    // queue.
    if (draw >= 1) {
        m_LastPresentation = DV::ViewController::PresentationClip("clipPresent_delay", draw);
    } else if (!m_LastPresentation.empty()) {
        PlayClip(m_LastPresentation);
    } else if (animationComp && animationComp->clip) {
        animationComp->Play();
    }
    if (auto* renderer = containerMeshes ? containerMeshes->GetComponent<Engine::MeshRenderer>() : nullptr) {
        ChangeMaterials_Controller::Instance()->SetColorsAndValuesAll(renderer);
    }
}

void SpecialBuilding::Hide() {
    isRevealed = false;
    if (containerMeshes) containerMeshes->SetActive(false);
}

void CommonBuildingController::AddBuilding(DV::ViewController::BuildingView* building, int tileIndex,
                                           DV::Model::TileType tileType) {
    if (!building) return;
    building->TileIndex = tileIndex;
    building->TileType = tileType;
    boardElements.emplace_back(building);
}

void CommonBuildingController::Clean() {
    for (auto& entry : boardElements) {
        if (auto* view = entry.Get()) Engine::Object::Destroy(view->GetGameObject());
    }
    boardElements.clear();
}
