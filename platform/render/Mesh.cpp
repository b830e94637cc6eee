/*
 * Stores and edits triangle meshes and builds the primitive shapes. Triangle lists pass through
 * Valid before they are stored, so the vertices an index names must be in place first. The
 * builders therefore fill the vertex streams, call SetTriangles and finish with RecalculateBounds.
 * Sub-meshes share one set of vertex streams, and the revision rises when the triangle lists or
 * normals are replaced or the mesh is cleared.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {
namespace {
// GetTriangles returns a reference, so its out-of-range answer needs an empty list that outlives
// the call.
const std::vector<int> kNoTriangles;
}

// Indices refer to the shared vertex streams, so the lists are joined without any offset.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : m_SubMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// The reference points into m_SubMeshes; setting triangles or resizing the sub-mesh list can
// invalidate it.
const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return kNoTriangles;
    return m_SubMeshes[static_cast<size_t>(submesh)];
}

// With 4 vertices, index 3 passes and 4 fails. An empty list also passes, which lets a caller
// empty a sub-mesh.
bool Mesh::Valid(const std::vector<int>& indices) const {
    if (indices.size() % 3 != 0) return false;
    const int n = vertexCount();
    return std::all_of(indices.begin(), indices.end(), [n](int i) { return i >= 0 && i < n; });
}

bool Mesh::SetTriangles(std::vector<int> indices) {
    if (!Valid(indices)) return false;
    m_SubMeshes.assign(1, std::move(indices));
    MarkModified();
    return true;
}

// Validation comes before growth, so a rejected list leaves the sub-mesh count alone. Setting
// sub-mesh 2 on a mesh that has one grows it to three, with sub-mesh 1 empty.
bool Mesh::SetTriangles(std::vector<int> indices, int submesh) {
    if (submesh < 0 || !Valid(indices)) return false;
    if (submesh >= subMeshCount()) SetSubMeshCount(submesh + 1);
    m_SubMeshes[static_cast<size_t>(submesh)] = std::move(indices);
    MarkModified();
    return true;
}

// A negative count acts as zero; shrinking drops lists from the end.
void Mesh::SetSubMeshCount(int count) {
    m_SubMeshes.resize(static_cast<size_t>(std::max(0, count)));
    MarkModified();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_Bounds = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 mn = vertices.front(), mx = vertices.front();
    for (const auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    m_Bounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (const auto& s : m_SubMeshes) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const glm::vec3& a = vertices[static_cast<size_t>(s[i])];
            const glm::vec3& b = vertices[static_cast<size_t>(s[i + 1])];
            const glm::vec3& c = vertices[static_cast<size_t>(s[i + 2])];
            // Left unnormalised on purpose: its length is twice the triangle's area, which gives
            // larger faces more weight in the sum.
            const glm::vec3 n = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[static_cast<size_t>(s[i + k])] += n;
        }
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by zero-area ones, has a zero sum; the test avoids
        // dividing by zero and leaves the normal zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f);
    }
    MarkModified();
}

// The name stays, and the revision moves on instead of restarting, so a holder of an older number
// still sees a change.
void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    m_SubMeshes.clear();
    m_Bounds = Bounds();
    MarkModified();
}

// The copy also takes over the current revision number, so two meshes can show the same revision;
// compare it per mesh only.
std::shared_ptr<Mesh> Mesh::Copy(std::string newName) const {
    auto copy = std::make_shared<Mesh>(*this);
    copy->name = std::move(newName);
    return copy;
}

// Faces are wound so that cross(b - a, c - a) points outwards.
std::shared_ptr<Mesh> MeshBuilder::Cube(float size) {
    auto mesh = std::make_shared<Mesh>("Cube");
    const float h = size * 0.5f;
    const glm::vec3 faceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> tris;
    for (const auto& n : faceNormals) {
        // v is an axis that is not parallel to n, and u completes the face's plane. For n =
        // (1,0,0), v is (0,1,0) and u is (0,0,1).
        const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 u = glm::cross(n, v);
        // Each face has four vertices of its own, 24 in all, so normals stay flat at the edges.
        // The third face starts at 8 and uses 8, 9, 10 and 8, 10, 11.
        const int base = mesh->vertexCount();
        const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            // For size 1, the +X face's first corner is (1,-1,-1) * 0.5 = (0.5,-0.5,-0.5).
            mesh->vertices.push_back((n + u * c.x + v * c.y) * h);
            mesh->normals.push_back(n);
            mesh->uv.push_back({(c.x + 1.0f) * 0.5f, (c.y + 1.0f) * 0.5f});
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    auto mesh = std::make_shared<Mesh>("Quad");
    const float hw = width * 0.5f, hh = height * 0.5f;
    mesh->vertices = {{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}};
    mesh->normals.assign(4, glm::vec3(0, 0, -1));
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // This order makes cross(b - a, c - a) point along -Z, matching the normals above.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    // Fewer than three segments would enclose no volume. The result has 4 * (segments + 1)
    // vertices: 100 for the default 24.
    segments = std::max(3, segments);
    auto mesh = std::make_shared<Mesh>("Cylinder");
    const float hh = height * 0.5f;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    std::vector<int> tris;
    // Side: two rings with a duplicated seam column so texture coordinates wrap cleanly.
    for (int i = 0; i <= segments; ++i) {
        const float a = step * static_cast<float>(i);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        mesh->vertices.push_back(dir * radius + glm::vec3(0, -hh, 0));
        mesh->normals.push_back(dir);
        mesh->uv.push_back({u, 0.0f});
        mesh->vertices.push_back(dir * radius + glm::vec3(0, hh, 0));
        mesh->normals.push_back(dir);
        mesh->uv.push_back({u, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        // Column i holds its bottom vertex at 2i and its top at 2i + 1. The last segment reaches
        // the seam column, so no wrap-around is needed here.
        const int b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        tris.insert(tris.end(), {b0, t0, t1, b0, t1, b1});
    }
    // Caps: a centre vertex and a ring of their own with flat normals.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? hh : -hh;
        const glm::vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        const int centre = mesh->vertexCount();
        mesh->vertices.push_back({0, y, 0});
        mesh->normals.push_back(n);
        mesh->uv.push_back({0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            const float a = step * static_cast<float>(i);
            mesh->vertices.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
            mesh->normals.push_back(n);
            mesh->uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i) {
            const int r0 = centre + 1 + i;
            // The cap ring has no seam column, so the last rim vertex joins the first: with 24
            // segments, i = 23 pairs centre + 24 with centre + 1.
            const int r1 = centre + 1 + (i + 1) % segments;
            // The rim runs from +X towards +Z, so the top cap takes its rim vertices in reverse to
            // face up, while the bottom takes them in order.
            if (cap == 0) tris.insert(tris.end(), {centre, r1, r0});
            else tris.insert(tris.end(), {centre, r0, r1});
        }
    }
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int longitude, int latitude) {
    // The minimums keep a closed shape: three columns around and one ring between the poles.
    longitude = std::max(3, longitude);
    latitude = std::max(2, latitude);
    auto mesh = std::make_shared<Mesh>("Sphere");
    const float pi = std::numbers::pi_v<float>;
    for (int j = 0; j <= latitude; ++j) {
        // theta runs from 0 at the +Y pole to pi at the -Y pole, so row 0 is the top and the
        // texture's v falls from 1 to 0.
        const float theta = pi * static_cast<float>(j) / static_cast<float>(latitude);
        for (int i = 0; i <= longitude; ++i) {
            const float phi = 2.0f * pi * static_cast<float>(i) / static_cast<float>(longitude);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            mesh->vertices.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->uv.push_back({static_cast<float>(i) / static_cast<float>(longitude),
                                1.0f - static_cast<float>(j) / static_cast<float>(latitude)});
        }
    }
    // Each row repeats its first column at u = 1, hence one vertex more than longitude. The
    // default 24 by 16 sphere has 25 * 17 = 425 vertices.
    const int row = longitude + 1;
    std::vector<int> tris;
    for (int j = 0; j < latitude; ++j) {
        for (int i = 0; i < longitude; ++i) {
            const int top0 = j * row + i, top1 = top0 + 1;
            const int bot0 = (j + 1) * row + i, bot1 = bot0 + 1;
            if (j > 0) tris.insert(tris.end(), {bot0, top0, top1});               // skip the north pole's slivers
            if (j < latitude - 1) tris.insert(tris.end(), {bot0, top1, bot1});    // and the south pole's
        }
    }
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Engine
