#pragma once
// Every visible thing that stands on a board tile (the tile, the building on it) is a board element:
// created hidden, revealed when its tile is unlocked.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "src/core/model/Enums.h"

class BoardElementBase : public Engine::Component {
public:
    std::string tag;  // conditional tag of PresentSpecific
    bool hasVariations = false;
    std::shared_ptr<Engine::Mesh> meshToCreateCollider;
    Engine::MeshRenderer* meshRenderer = nullptr;
    std::vector<Engine::GameObject*> variations;
    int indexVariation = 0;

    bool isRevealed = false;
    bool isTile = false;
    int32_t TileIndex = 0;
    DV::Model::TileType TileType = DV::Model::TileType::Empty;

    virtual void Reveal() = 0;
    virtual void Hide() = 0;
    // Where its world pop-up hangs: the view's authored anchor, else the view itself.
    virtual Engine::Transform* PopUpPivot() const { return GetTransform(); }

    // Shows one of the alternative looks; an index out of range logs and shows none.
    void SelectVariation(int variation);
};

// A child object of a view by its path below the view (null when absent).
Engine::GameObject* FindChild(const Engine::Component* view, std::string_view path);
