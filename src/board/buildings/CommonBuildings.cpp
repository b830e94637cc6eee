#include "src/board/buildings/CommonBuildings.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "src/board/look/ChangeMaterials_Controller.h"

void SpecialBuilding::Reveal() {
    isRevealed = true;
    if (containerMeshes) containerMeshes->SetActive(true);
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
