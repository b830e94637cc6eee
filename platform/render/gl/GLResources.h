#pragma once
// GPU copies of meshes and textures, uploaded on first use and again only when the asset's revision
// changes. Entries of assets that are gone are dropped by Collect().

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/GL.h"

namespace Engine {
class Mesh;
class Texture2D;
class Font;
}  // namespace Engine

namespace Engine::GLBackend {

// The vertex layout shared by every draw: position, normal, uv, colour (12 floats).
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};
void SetVertexLayout();

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    struct Range { GLsizei first = 0, count = 0; };
    std::vector<Range> submeshes;
};

class GLResources {
public:
    ~GLResources();
    void Release();
    const GpuMesh& MeshFor(const std::shared_ptr<Mesh>& mesh);
    // The texture's GL name: white for none or a sized-only one, the missing-texture checkerboard for one
    // whose file gave no pixels.
    GLuint TextureFor(const Texture2D* texture, const std::shared_ptr<Texture2D>* owner = nullptr);
    GLuint TextureFor(const std::shared_ptr<Texture2D>& texture) { return TextureFor(texture.get(), &texture); }
    GLuint AtlasFor(const Font& font);
    GLuint White();
    GLuint MissingPattern();
    // Drops the GPU copies of assets no one holds any more.
    void Collect();
    size_t Uploads() const { return m_Uploads; }

private:
    struct MeshEntry { std::weak_ptr<Mesh> owner; uint64_t revision = 0; GpuMesh gpu; };
    struct TextureEntry { std::weak_ptr<Texture2D> owner; uint64_t revision = 0; GLuint id = 0; bool held = false; };
    std::unordered_map<const Mesh*, MeshEntry> m_Meshes;
    std::unordered_map<const Texture2D*, TextureEntry> m_Textures;
    std::unordered_map<const Font*, GLuint> m_Atlases;
    GLuint m_White = 0, m_MissingPattern = 0;
    size_t m_Uploads = 0;
    std::vector<Vertex> m_Scratch;
    std::vector<GLuint> m_Indices;
};

}  // namespace Engine::GLBackend
