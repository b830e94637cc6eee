#pragma once
// Stands a dummy mesh in for board meshes that the content lacks, so a board with a missing mesh
// still builds and shows where the hole is.

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "src/core/foundation/SingletonAsComponent.h"

class MissingMeshValidation : public SingletonAsComponent<MissingMeshValidation> {
public:
    // The authored dummy; a validator made on demand takes the catalogue mesh kDefaultMesh.
    std::shared_ptr<Engine::Mesh> meshOnMissing;
    static constexpr const char* kDefaultMesh = "art/mesh/missing";

    // The mesh, or the dummy when it is missing.
    std::shared_ptr<Engine::Mesh> ProtectMeshWithDummy(std::shared_ptr<Engine::Mesh> mesh) const;
    // `expectedElementCount` entries: each given mesh that is set, the dummy elsewhere.
    std::vector<std::shared_ptr<Engine::Mesh>> ProtectMeshArrayWithDummies(
        const std::vector<std::shared_ptr<Engine::Mesh>>& meshes, int expectedElementCount) const;

protected:
    void Start() override;

private:
    const std::shared_ptr<Engine::Mesh>& Dummy() const;
    mutable bool m_LookedUp = false;
};
