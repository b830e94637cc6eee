/*
 * Remembers a renderer's bones at start, then swaps in variant meshes by reordering those bones.
 * Initialize must have run before ApplySkinnedMeshData, which checks the whole index list before
 * it touches the renderer.
 */
#include "src/board/look/SkinnedMeshSwapperComponent.h"

#include "platform/core/Debug.h"

namespace SkinnedCharacterSwapper {

void SkinnedMeshSwapperComponent::Start() { Initialize(); }

void SkinnedMeshSwapperComponent::Initialize() {
    if (!m_SkinnedMeshRenderer) m_SkinnedMeshRenderer = GetComponent<Engine::SkinnedMeshRenderer>();
    if (!m_SkinnedMeshRenderer) return;
    // This order is the reference for every later swap, so it must be read before the first one.
    m_OriginalBones = m_SkinnedMeshRenderer->bones;
    m_BoneCount = static_cast<int>(m_OriginalBones.size());
    m_TempBones.assign(m_OriginalBones.size(), nullptr);
}

bool SkinnedMeshSwapperComponent::ApplySkinnedMeshData(const SkinnedMeshData& data) {
    if (!m_SkinnedMeshRenderer) return false;
    // A longer list is accepted; the extra indices are ignored.
    if (static_cast<int>(data.m_BoneIndices.size()) < m_BoneCount) {
        Engine::Debug::LogError("SkinnedMeshSwapper: the variant names fewer bones than the renderer has");
        return false;
    }
    for (int i = 0; i < m_BoneCount; ++i) {
        const int index = data.m_BoneIndices[static_cast<size_t>(i)];
        if (index < 0 || index >= m_BoneCount) {
            Engine::Debug::LogError("SkinnedMeshSwapper: bone index " + std::to_string(index) + " outside the " +
                                    std::to_string(m_BoneCount) + " bones");
            return false;
        }
    }
    // Mapping from the original bones keeps successive swaps independent. With bones A, B, C and
    // indices 2, 0, 1 the renderer gets C, A, B.
    for (int i = 0; i < m_BoneCount; ++i) m_TempBones[static_cast<size_t>(i)] = m_OriginalBones[static_cast<size_t>(data.m_BoneIndices[static_cast<size_t>(i)])];
    m_SkinnedMeshRenderer->sharedMesh = data.m_SharedMesh;
    m_SkinnedMeshRenderer->bones = m_TempBones;
    return true;
}

}  // namespace SkinnedCharacterSwapper
