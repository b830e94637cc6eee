#pragma once
// Swaps the mesh of a skinned renderer for a variant that reuses the renderer's bones in another
// order. A variant whose bone indices do not fit the renderer's bones is refused.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace SkinnedCharacterSwapper {

struct SkinnedMeshData {
    std::shared_ptr<Engine::Mesh> m_SharedMesh;
    std::vector<int> m_BoneIndices;
};

class SkinnedMeshSwapperComponent : public Engine::Component {
public:
    Engine::SkinnedMeshRenderer* m_SkinnedMeshRenderer = nullptr;
    std::shared_ptr<SkinnedMeshData> m_SkinnedMeshData;

    void Initialize();
    // False (error log, nothing changed) when an index is missing or outside the original bones.
    bool ApplySkinnedMeshData(const SkinnedMeshData& data);

protected:
    void Start() override;

private:
    int m_BoneCount = 0;
    std::vector<Engine::Ref<Engine::Transform>> m_OriginalBones;
    std::vector<Engine::Ref<Engine::Transform>> m_TempBones;
};

}  // namespace SkinnedCharacterSwapper
