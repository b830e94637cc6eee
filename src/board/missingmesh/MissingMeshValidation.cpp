/*
 * Replaces null meshes with a shared dummy, which is taken from the authored field or fetched from
 * the catalogue on first need.
 */
#include "src/board/missingmesh/MissingMeshValidation.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"

void MissingMeshValidation::Start() {
    // Calling Dummy here does the lookup early and logs an error if no mesh was found.
    if (!Dummy()) Engine::Debug::LogError("ASSIGN A MESH IN SCENE FOR SYS-MISSING MESH VALIDATION");
}

const std::shared_ptr<Engine::Mesh>& MissingMeshValidation::Dummy() const {
    // The flag limits the lookup to one try, so a failed one is not repeated and the dummy stays
    // null.
    if (!meshOnMissing && !m_LookedUp) {
        m_LookedUp = true;
        const_cast<MissingMeshValidation*>(this)->meshOnMissing = Engine::Catalogue::Get<Engine::Mesh>(kDefaultMesh);
    }
    return meshOnMissing;
}

std::shared_ptr<Engine::Mesh> MissingMeshValidation::ProtectMeshWithDummy(std::shared_ptr<Engine::Mesh> mesh) const {
    return mesh ? mesh : Dummy();
}

std::vector<std::shared_ptr<Engine::Mesh>> MissingMeshValidation::ProtectMeshArrayWithDummies(
    const std::vector<std::shared_ptr<Engine::Mesh>>& meshes, int expectedElementCount) const {
    std::vector<std::shared_ptr<Engine::Mesh>> out;
    for (int i = 0; i < expectedElementCount; ++i) {
        // The size test comes first, so a short list is padded. Two meshes with an expected count
        // of 4 give two dummies at the end; entries beyond the count are dropped.
        const bool set = i < static_cast<int>(meshes.size()) && meshes[static_cast<size_t>(i)];
        out.push_back(set ? meshes[static_cast<size_t>(i)] : Dummy());
    }
    return out;
}
