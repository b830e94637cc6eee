#pragma once
// Empty plots on the building places of tiles that are not unlocked yet; a plot goes once its tile is
// unlocked.

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"

namespace DV::ViewController {

class HollowComp : public Engine::Component {
public:
    std::vector<Engine::GameObject*> m_MeshesHollow;  // the variants: children "Mesh*" when not set
    int m_IdxMesh = 0;

    void SelectHollow(int idxMesh);

protected:
    void Awake() override;
};

class HollowController : public SingletonAsComponent<HollowController> {
public:
    std::vector<int32_t> m_tilesUnlocked;
    std::map<int32_t, Engine::Ref<HollowComp>> m_Hollows;
    // Picks the variant 0..4 of a new hollow (tests fix it).
    std::function<int()> randomVariant;

    void CreateHollows(const Data::BoardSkinData& skin, const Data::BoardLayoutData& layout);
    // After a landing: the hollows of newly unlocked tiles go.
    void UpdateHollows();
    void Clean();
};

}  // namespace DV::ViewController
