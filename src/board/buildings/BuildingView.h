#pragma once
// What the building views share: their level meshes found under a container by name, the skin
// colours, the colour-flash controller and the clips they play when the template carries them.

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/render/Renderer.h"
#include "src/board/elements/BoardElementBase.h"
#include "src/board/look/BoardMaterialControllers.h"

namespace DV::ViewController {

// The index of the mesh that a level shows: `index` limited to 0 .. count - 1 (0 when there are none).
int ClampMeshIndex(int index, int count);

class BuildingView : public BoardElementBase {
public:
    std::vector<Engine::MeshRenderer*> levelMeshes;  // children of the level container, in order
    Engine::GameObject* containerMeshes = nullptr;
    BoardBuildingMaterialController* materialController = nullptr;
    Engine::Animation* animationComp = nullptr;

    // Plays the named clip when the template has it (false otherwise).
    bool PlayClip(const std::string& clip);
    // Only mesh `index` on (none for an index outside the list), with the skin colours.
    void ShowLevelMesh(int index);
    int ShownMesh() const { return m_Shown; }

protected:
    // Finds the level meshes under `container`.
    void TakeParts(std::string_view container);

private:
    int m_Shown = -1;
};

}  // namespace DV::ViewController
