#pragma once
// The simple buildings: headquarters, pub and the special and support buildings of the other tiles.

#include <string>
#include <vector>

#include "src/board/buildings/BuildingView.h"
#include "src/core/foundation/SingletonAsComponent.h"

class SpecialBuilding : public DV::ViewController::BuildingView {
public:
    void Reveal() override;
    void Hide() override;

protected:
    void Awake() override { TakeParts("Mesh"); }

private:
    std::string m_LastPresentation;
};

class HQ : public SpecialBuilding {};
class PUB : public SpecialBuilding {};

class CommonBuildingController : public SingletonAsComponent<CommonBuildingController> {
public:
    std::vector<Engine::Ref<DV::ViewController::BuildingView>> boardElements;

    void AddBuilding(DV::ViewController::BuildingView* building, int tileIndex, DV::Model::TileType tileType);
    void AddHQ(HQ* hq, int tileIndex) { AddBuilding(hq, tileIndex, DV::Model::TileType::HQ); }
    void AddPUB(PUB* pub, int tileIndex) { AddBuilding(pub, tileIndex, DV::Model::TileType::Pub); }
    void Clean();
};
