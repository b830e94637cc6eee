/*
 * Gives the simple buildings one shared way to reveal, hide and anchor a pop-up, with the two
 * derived types adding an anchor of their own. An anchor falls back to the building's own
 * transform when its child is missing, so PopUpPivot does not depend on the template having it.
 * The controller marks a building with its tile and type as it is added, and Clean later destroys
 * what the list holds.
 */
#pragma once
// The simple buildings: headquarters, pub and the special and support buildings of the other tiles.

#include <string>
#include <vector>

#include "src/board/buildings/BuildingView.h"
#include "src/core/foundation/SingletonAsComponent.h"

class SpecialBuilding : public DV::ViewController::BuildingView {
public:
    Engine::Transform* pivotWorldIcon = nullptr;  // "PivotWorldIcon": the anchor of its world pop-up

    void Reveal() override;
    void Hide() override;
    Engine::Transform* GetIconPivot() const { return pivotWorldIcon ? pivotWorldIcon : GetTransform(); }
    Engine::Transform* PopUpPivot() const override { return GetIconPivot(); }

protected:
    void Awake() override;

private:
    // Name of the last clip drawn, replayed when a headquarters or pub draws 0; empty until the
    // first draw of 1 or more.
    std::string m_LastPresentation;
};

class HQ : public SpecialBuilding {
public:
    Engine::Transform* pivotWorldIconHq = nullptr;  // "PivotWorldIconHq"
    Engine::Transform* GetHQPivot() const { return pivotWorldIconHq ? pivotWorldIconHq : GetTransform(); }
    Engine::Transform* PopUpPivot() const override { return GetHQPivot(); }

protected:
    void Awake() override;
};

class PUB : public SpecialBuilding {
public:
    Engine::Transform* pivotWorldIconPub = nullptr;  // "PivotWorldIconPub"
    Engine::Transform* GetPubPivot() const { return pivotWorldIconPub ? pivotWorldIconPub : GetTransform(); }
    Engine::Transform* PopUpPivot() const override { return GetPubPivot(); }

protected:
    void Awake() override;
};

class CommonBuildingController : public SingletonAsComponent<CommonBuildingController> {
public:
    // An entry may refer to a building that is already destroyed, so test it before use.
    std::vector<Engine::Ref<DV::ViewController::BuildingView>> boardElements;

    void AddBuilding(DV::ViewController::BuildingView* building, int tileIndex, DV::Model::TileType tileType);
    void AddHQ(HQ* hq, int tileIndex) { AddBuilding(hq, tileIndex, DV::Model::TileType::HQ); }
    void AddPUB(PUB* pub, int tileIndex) { AddBuilding(pub, tileIndex, DV::Model::TileType::Pub); }
    void Clean();
};
