#pragma once
// What the building views share: their level meshes found under a container by name, the skin
// colours, the colour-flash controller and the clips they play when the template carries them.

#include <deque>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/routines/Routine.h"
#include "platform/render/Renderer.h"
#include "src/board/elements/BoardElementBase.h"
#include "src/board/look/BoardMaterialControllers.h"

namespace DV::ViewController {

// The index of the mesh that a level shows: `index` limited to 0 .. count - 1 (0 when there are none).
int ClampMeshIndex(int index, int count);
// The presentation clip of a reveal's draw: `prefix` followed by 1, 2 or 3; empty for any other draw.
std::string PresentationClip(std::string_view prefix, int draw);

class BuildingView : public BoardElementBase, public Engine::AnimationEventReceiver {
public:
    std::vector<Engine::MeshRenderer*> levelMeshes;  // children of the level container, in order
    Engine::GameObject* containerMeshes = nullptr;
    BoardBuildingMaterialController* materialController = nullptr;
    Engine::Animation* animationComp = nullptr;

    // Queues the named clip when the template has it (false otherwise): clips play one after another,
    // each once the one before has stopped. Their events reach the view's AnimEvent_ handlers.
    bool PlayClip(const std::string& clip);
    bool BusyWithAnimation() const { return m_Busy; }
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
    // Only mesh `index` on (none for an index outside the list), with the skin colours.
    void ShowLevelMesh(int index);
    int ShownMesh() const { return m_Shown; }
    // Draws uniformly from `lowest` to 3 and queues that presentation clip (a draw of 0 queues none);
    // returns the draw.
    int PlayPresentationClip(std::string_view prefix, int lowest);

protected:
    // Finds the level meshes under `container`.
    void TakeParts(std::string_view container);
    // The view's clip event handlers by name (false when it has none of that name).
    virtual bool OnAnimationEvent(const std::string& name) { return false; }

private:
    Engine::Routine RunQueue();
    int m_Shown = -1;
    std::deque<std::string> m_Clips;
    bool m_Busy = false;
};

}  // namespace DV::ViewController
