/*
 * Keeps GPU copies of meshes, textures and font atlases in maps keyed by the asset's address,
 * filling an entry the first time it is looked up. A mesh or texture lookup is a hit only if
 * revision and owner still match; otherwise the data is uploaded again into the same entry. Meshes
 * go through the scratch vectors, which turn separate attribute arrays into one interleaved
 * stream. Collect drops entries whose owner has expired, and Release deletes everything. Lookups
 * that upload also change the texture, vertex array or buffer bindings, and every GL call here
 * needs the context current.
 */
#include "platform/render/gl/GLResources.h"

#include <cstddef>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace Engine::GLBackend {
namespace {

// Expects w * h * 4 tightly packed bytes. Both filters are set because GL's default minifying
// filter wants mipmaps, and with level 0 alone the texture would be incomplete. The new texture
// stays bound on the active unit.
GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool nearest) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

// Records the layout in the bound vertex array and ties it to the bound GL_ARRAY_BUFFER, so both
// must be bound first. With 4-byte floats the offsets are 0, 12, 24 and 32 in a 48-byte stride;
// the attribute numbers match the layout locations in the vertex shaders.
void SetVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
}

GLResources::~GLResources() { Release(); }

// May be called more than once: the maps are emptied and the two built-in names zeroed, so a
// second call deletes nothing and a later lookup creates its copy afresh.
void GLResources::Release() {
    for (auto& [key, e] : m_Meshes) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vbo);
        glDeleteBuffers(1, &e.gpu.ebo);
    }
    m_Meshes.clear();
    for (auto& [key, e] : m_Textures) glDeleteTextures(1, &e.id);
    m_Textures.clear();
    for (auto& [key, id] : m_Atlases) glDeleteTextures(1, &id);
    m_Atlases.clear();
    if (m_White) glDeleteTextures(1, &m_White);
    if (m_MissingPattern) glDeleteTextures(1, &m_MissingPattern);
    m_White = m_MissingPattern = 0;
}

// The returned reference stays valid while other meshes are added, since unordered_map does not
// move its elements, but ends when Collect or Release removes the entry.
const GpuMesh& GLResources::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    MeshEntry& e = m_Meshes[mesh.get()];
    // The owner is compared as well as the address: a new mesh can be allocated where a dead one
    // was and carry the same revision, and would otherwise be drawn with the old data.
    if (e.gpu.vao && e.revision == mesh->revision() && e.owner.lock() == mesh) return e.gpu;
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ebo);
    }
    e.owner = mesh;
    e.revision = mesh->revision();
    ++m_Uploads;
    const size_t n = mesh->vertices.size();
    m_Scratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& p = mesh->vertices[i];
        // Attribute arrays may be shorter than the positions. Missing values become a normal along
        // -z, uv (0, 0) and white, which leaves the material colour unchanged.
        const glm::vec3 nrm = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 0, -1);
        const glm::vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : glm::vec2(0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color{1, 1, 1, 1};
        m_Scratch[i] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    }
    m_Indices.clear();
    e.gpu.submeshes.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->GetTriangles(s);
        // Ranges count indices, not bytes, into the one shared index buffer: sub-meshes of 6 and 3
        // indices give {0, 6} and {6, 3}.
        e.gpu.submeshes.push_back({static_cast<GLsizei>(m_Indices.size()), static_cast<GLsizei>(tris.size())});
        for (int index : tris) m_Indices.push_back(static_cast<GLuint>(index));
    }
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), m_Scratch.data(), GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array, so it must be made while that array is
    // bound. Unbinding the array afterwards keeps later index buffer binds from altering this
    // mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Indices.size() * sizeof(GLuint)), m_Indices.data(),
                 GL_STATIC_DRAW);
    SetVertexLayout();
    glBindVertexArray(0);
    return e.gpu;
}

GLuint GLResources::White() {
    if (!m_White) {
        const uint8_t white[4] = {255, 255, 255, 255};
        m_White = MakeTexture(1, 1, white, true);
    }
    return m_White;
}

GLuint GLResources::MissingPattern() {
    if (!m_MissingPattern) {
        // Magenta and dark grey squares: a texture that is missing shows, it never crashes.
        uint8_t pixels[8 * 8 * 4];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = pixels + (y * 8 + x) * 4;
                // Squares are 4 pixels wide: x=5, y=2 gives 1+0, odd, so grey; x=5, y=6 gives 1+1,
                // even, so magenta.
                const bool on = ((x / 4) + (y / 4)) % 2 == 0;
                p[0] = on ? 255 : 40;
                p[1] = on ? 0 : 40;
                p[2] = on ? 255 : 40;
                p[3] = 255;
            }
        m_MissingPattern = MakeTexture(8, 8, pixels, true);
    }
    return m_MissingPattern;
}

GLuint GLResources::TextureFor(const Texture2D* texture, const std::shared_ptr<Texture2D>* owner) {
    if (!texture) return White();
    // Sized only (it stands for authored content): plain white, so the material's colour shows.
    // A file that gave no pixels: the missing-texture checkerboard.
    if (texture->pixels.empty() || texture->width <= 0 || texture->height <= 0)
        return texture->file.empty() ? White() : MissingPattern();
    TextureEntry& e = m_Textures[texture];
    // Without an owner there is nothing to watch, so the entry is marked held and Collect leaves
    // it alone. Going from held to owned, or back, counts as a mismatch and uploads again.
    const bool sameOwner = owner ? e.owner.lock() == *owner : e.held;
    if (e.id && e.revision == texture->revision() && sameOwner) return e.id;
    // A new upload gets a new texture name, so a name returned earlier for this texture must not
    // be kept across a revision change.
    if (e.id) glDeleteTextures(1, &e.id);
    e.id = MakeTexture(texture->width, texture->height, texture->pixels.data(), false);
    e.revision = texture->revision();
    if (owner) e.owner = *owner;
    e.held = owner == nullptr;
    ++m_Uploads;
    return e.id;
}

GLuint GLResources::AtlasFor(const Font& font) {
    auto it = m_Atlases.find(&font);
    if (it != m_Atlases.end()) return it->second;
    const FontAtlas& atlas = font.Atlas();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // One byte per texel makes row lengths arbitrary: at the default alignment of 4, a row 5
    // texels wide would be read as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha.data());
    for (size_t level = 0; level < atlas.levels.size(); ++level) {
        // The full-size image is level 0, so levels[0] is mip level 1, at half the width and
        // height.
        const int n = static_cast<int>(level) + 1;
        glTexImage2D(GL_TEXTURE_2D, n, GL_R8, atlas.width >> n, atlas.height >> n, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.levels[level].data());
    }
    // GL expects a chain down to 1x1 unless told where it ends; without this a shorter chain would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(atlas.levels.size()));
    // A half level sharper than the plain choice: small text stays crisp, strokes keep their ink.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -0.5f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, atlas.levels.empty() ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_Atlases.emplace(&font, id);
    ++m_Uploads;
    return id;
}

void GLResources::Collect() {
    for (auto it = m_Meshes.begin(); it != m_Meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.gpu.vao);
            glDeleteBuffers(1, &it->second.gpu.vbo);
            glDeleteBuffers(1, &it->second.gpu.ebo);
            it = m_Meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Textures.begin(); it != m_Textures.end();) {
        if (!it->second.held && it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = m_Textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::GLBackend
