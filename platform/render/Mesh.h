#pragma once
// Mesh assets: vertex streams, triangle lists per sub-mesh and bounds; primitive builders.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Geometry.h"
#include "platform/render/Color.h"

namespace Engine {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string n) : name(std::move(n)) {}

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;
    std::vector<glm::vec2> uv;

    int vertexCount() const { return static_cast<int>(vertices.size()); }

    // Triangles of every sub-mesh in order, or of one sub-mesh. Out-of-range sub-mesh: empty.
    std::vector<int> triangles() const;
    const std::vector<int>& GetTriangles(int submesh) const;
    // Replaces all sub-meshes with one list. Indices must name existing vertices and come in threes;
    // otherwise nothing changes and false is returned.
    bool SetTriangles(std::vector<int> indices);
    bool SetTriangles(std::vector<int> indices, int submesh);
    int subMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    // Grows or shrinks the sub-mesh list (new sub-meshes are empty).
    void SetSubMeshCount(int count);

    const Bounds& bounds() const { return m_Bounds; }
    void SetBounds(const Bounds& b) { m_Bounds = b; }
    void RecalculateBounds();
    // Area-weighted face normals summed per vertex.
    void RecalculateNormals();
    void Clear();

    // A deep copy under another name ("Mesh_Tile (Copy)").
    std::shared_ptr<Mesh> Copy(std::string newName) const;

    // Counts changes, so a drawing back end uploads the mesh again only when it changed. The
    // mesh's own operations count themselves; code that writes the vertex streams directly calls
    // MarkModified afterwards.
    uint64_t revision() const { return m_Revision; }
    void MarkModified() { ++m_Revision; }

private:
    bool Valid(const std::vector<int>& indices) const;

    std::vector<std::vector<int>> m_SubMeshes;
    Bounds m_Bounds;
    uint64_t m_Revision = 1;
};

// The primitive shapes, centred on the origin: a unit cube, a 1 x 1 quad in the XY plane facing -Z,
// a cylinder along Y (radius 0.5, height 2 by default) and a UV sphere (radius 0.5).
class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Cube(float size = 1.0f);
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
};

}  // namespace Engine
