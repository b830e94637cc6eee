/*
 * Puts a hollow on each layout place whose tile is still locked and takes it away after the
 * unlock. CreateHollows instantiates the skin's template, chooses a mesh variant through
 * SelectHollow and files the component in m_Hollows under the place's index. UpdateHollows
 * compares the current unlocked list with the one kept in m_tilesUnlocked, and Clean drops both
 * records before another board is built.
 */
#include "src/board/tiles/HollowController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/look/ChangeMaterials_Controller.h"

namespace DV::ViewController {

// A list already set in the template is kept. Otherwise the order of the children decides which
// variant number each mesh gets.
void HollowComp::Awake() {
    if (!m_MeshesHollow.empty()) return;
    for (Engine::Transform* child : GetTransform()->Children()) {
        if (child->GetGameObject()->GetName().rfind("Mesh", 0) == 0) m_MeshesHollow.push_back(child->GetGameObject());
    }
}

// An index that matches no entry leaves every variant switched off. Null entries are skipped but
// still use up their number.
void HollowComp::SelectHollow(int idxMesh) {
    m_IdxMesh = idxMesh;
    Engine::Debug::LogVerbose("Change Hollow Materials " + GetGameObject()->GetName());
    for (size_t i = 0; i < m_MeshesHollow.size(); ++i) {
        Engine::GameObject* variant = m_MeshesHollow[i];
        if (!variant) continue;
        variant->SetActive(static_cast<int>(i) == idxMesh);
        for (auto* renderer : variant->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            ChangeMaterials_Controller::Instance()->SetColorsAndValuesAll(renderer);
        }
    }
}

namespace {
// A null pointer and an empty optional both give an empty list, so with no state every place
// counts as locked.
std::vector<int32_t> Unlocked() {
    const auto* list = BoardStateSource::UnlockedTiles();
    return list && list->has_value() ? **list : std::vector<int32_t>{};
}
}  // namespace

void HollowController::CreateHollows(const Data::BoardSkinData& skin, const Data::BoardLayoutData& layout) {
    m_tilesUnlocked = Unlocked();
    Engine::GameObject* prefab = skin.prefab_Hollow.Get();
    if (!prefab) {
        Engine::Debug::LogError("[hollow] the skin has no hollow template \"" + skin.prefab_Hollow.name + "\"");
        return;
    }
    for (size_t k = 0; k < layout.m_BuildingsPositions.size(); ++k) {
        const auto index = static_cast<int32_t>(k);
        if (std::find(m_tilesUnlocked.begin(), m_tilesUnlocked.end(), index) != m_tilesUnlocked.end()) continue;
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        auto* hollow = instance->GetComponent<HollowComp>();
        if (!hollow) hollow = instance->AddComponent<HollowComp>();
        // one of five variants; a template with fewer draws among those it has
        const int variants = std::max(1, std::min(5, static_cast<int>(hollow->m_MeshesHollow.size())));
        // The test hook's value is used as it is; the limit above applies only to the random draw.
        // A list of 3 meshes gives 3, one of 7 gives 5, and an empty one gives 1.
        hollow->SelectHollow(randomVariant ? randomVariant() : Engine::Random::Range(0, variants));
        instance->GetTransform()->SetPosition(layout.m_BuildingsPositions[k].position);
        instance->GetTransform()->SetEulerAngles(layout.m_BuildingsPositions[k].rotation);
        m_Hollows[index] = hollow;
    }
}

// With {0, 1} stored and {0, 1, 4} current, 0 and 1 are skipped and only the hollow of 4 is
// destroyed.
void HollowController::UpdateHollows() {
    const std::vector<int32_t> current = Unlocked();
    if (current.size() != m_tilesUnlocked.size()) {
        for (int32_t index : current) {
            if (std::find(m_tilesUnlocked.begin(), m_tilesUnlocked.end(), index) != m_tilesUnlocked.end()) continue;
            auto found = m_Hollows.find(index);
            if (found == m_Hollows.end()) continue;
            // The object may already be gone; its map entry is erased either way.
            if (HollowComp* hollow = found->second.Get()) Engine::Object::Destroy(hollow->GetGameObject());
            m_Hollows.erase(found);
        }
    }
    m_tilesUnlocked = current;
}

// Call this before creating hollows again: CreateHollows overwrites map entries without destroying
// the objects they referred to.
void HollowController::Clean() {
    for (auto& [index, hollow] : m_Hollows) {
        if (HollowComp* comp = hollow.Get()) Engine::Object::Destroy(comp->GetGameObject());
    }
    m_Hollows.clear();
    m_tilesUnlocked.clear();
}

}  // namespace DV::ViewController
